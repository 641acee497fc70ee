// The one place the image reader is compiled.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include <limits>

#include "engine/ui/Texture2D.h"

namespace engine {

// Decodes an image held in memory into RGBA pixels. On failure it sets error and leaves out
// untouched.
bool DecodeImage(const std::string& bytes, Texture2D& out, std::string& error) {
    if (bytes.empty()) {
        error = "the file is empty";
        return false;
    }
    // The decoder takes the length as an int, so larger sizes would not survive the cast.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
        error = "the file is too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "not an image";
        return false;
    }
    out.width = w;
    out.height = h;
    // Four bytes per pixel whatever the source had: 3 by 2 pixels take 24 bytes. Copied before the
    // decoder's buffer is freed.
    out.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return true;
}

}  // namespace engine
