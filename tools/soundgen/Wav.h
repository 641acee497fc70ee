#pragma once
// The WAV container the game loads its clips from.
#include <string>
#include <vector>

namespace zorby::tools {

// A RIFF/WAVE file of 16-bit PCM mono samples; input in -1..1, rounded to the nearest step.
std::string EncodeWav(const std::vector<float>& samples, int sampleRate);

}  // namespace zorby::tools
