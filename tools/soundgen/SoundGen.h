#pragma once
// The sound generator: every clip of a clip list written as a WAV file.
#include <filesystem>

#include "tools/soundgen/ClipRecipe.h"

namespace zorby::tools {

// Writes `<contentDir>/Resources/<path>.wav` for every clip; the number of clips that could
// not be rendered or written (each one logged).
int WriteClips(const ClipList& list, const std::filesystem::path& contentDir);

// Reads the clip list file and writes its clips. 0 when everything was written; 1 when an
// entry was skipped or a file failed (the rest is still written), or the list is unreadable.
int RunSoundGen(const std::filesystem::path& clipsFile, const std::filesystem::path& contentDir);

}  // namespace zorby::tools
