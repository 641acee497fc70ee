#pragma once
// Decoded RGBA pixels kept for the front end to upload; nothing here draws.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct Texture2D {
    std::string name;
    int width = 0;
    int height = 0;
    // 4 bytes per pixel, rows from the top of the image down, as in the file.
    std::vector<uint8_t> pixels;

    // x from the left, y from the top; a point outside reads as clear.
    Color32 GetPixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

// Decodes a PNG (or another format the image reader knows) into RGBA; on failure returns
// false with the reason in `error`.
bool DecodeImage(const std::string& bytes, Texture2D& out, std::string& error);

}  // namespace engine
