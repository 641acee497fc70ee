#pragma once
// Turns a clip recipe into samples.
#include <vector>

#include "tools/soundgen/ClipRecipe.h"

namespace zorby::tools {

// Mono samples in -1..1 at `sampleRate`, peaking exactly at the clip's volume, with no DC
// offset. Looping kinds wrap every note tail that passes the end round to the start, so the
// last sample runs on into the first; effects fade in and out over a few milliseconds. Empty
// (and a logged error) when the recipe renders silence.
std::vector<float> RenderClip(const ClipRecipe& clip, int sampleRate);

}  // namespace zorby::tools
