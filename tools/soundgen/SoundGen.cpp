/*
 * Parses a clip list, renders each clip in it and saves the encoded result, carrying on past
 * failed clips and folding them into one exit code.
 */
#include "tools/soundgen/SoundGen.h"

#include "engine/core/Log.h"
#include "tools/common/ToolIo.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/Wav.h"

namespace zorby::tools {

int WriteClips(const ClipList& list, const std::filesystem::path& contentDir) {
    int failures = 0;
    for (const ClipRecipe& clip : list.clips) {
        const std::vector<float> samples = RenderClip(clip, list.sampleRate);
        const std::filesystem::path file = contentDir / "Resources" / (clip.path + ".wav");
        // Empty samples mean a silent recipe; the short circuit then skips the write, so no file
        // is written for it.
        if (samples.empty() || !WriteFile(file, EncodeWav(samples, list.sampleRate))) ++failures;
    }
    return failures;
}

int RunSoundGen(const std::filesystem::path& clipsFile, const std::filesystem::path& contentDir) {
    const auto text = ReadFile(clipsFile);
    if (!text) return 1;
    const auto list = ParseClipList(*text, clipsFile.filename().string());
    if (!list) return 1;
    const int failures = WriteClips(*list, contentDir);
    // Entries the parser skipped count towards the total: 10 clips, 1 failure and 2 errors log as
    // 9 of 12.
    engine::Log::Info("soundgen: {} of {} clips written to {}", list->clips.size() - failures,
                      list->clips.size() + list->errors, (contentDir / "Resources").string());
    return failures == 0 && list->errors == 0 ? 0 : 1;
}

}  // namespace zorby::tools
