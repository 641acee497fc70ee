#pragma once
// PNG encoding of the atlas.
#include <cstdint>
#include <string>
#include <vector>

namespace zorby::tools {

// A PNG of 8-bit RGBA rows, top row first; empty when the encoder fails.
std::string EncodePng(const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace zorby::tools
