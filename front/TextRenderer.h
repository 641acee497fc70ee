#pragma once
// Text through SDL_ttf: white glyph images cached as textures, tinted when drawn.
#include <cstdint>
#include <string>
#include <unordered_map>

struct _TTF_Font;

namespace front {

struct TextImage {
    unsigned texture = 0;
    int width = 0, height = 0;
};

class TextRenderer {
public:
    explicit TextRenderer(std::string fontPath);
    ~TextRenderer();
    bool ok() const { return mOk; }
    // Wrapped at `wrapWidth` pixels when above 0, its lines aligned left (0), centred (1) or
    // right (2) within the image. Empty image for empty text.
    const TextImage& Get(const std::string& text, int pixelSize, int wrapWidth, int lineAlign = 0);
    // Forgets images unused for a while.
    void Evict(uint64_t frame);
    void BeginFrame(uint64_t frame) { mFrame = frame; }

private:
    struct Entry {
        TextImage image;
        uint64_t lastFrame = 0;
    };
    _TTF_Font* Font(int size);
    std::string mPath;
    bool mOk = false;
    uint64_t mFrame = 0;
    std::unordered_map<int, _TTF_Font*> mFonts;
    std::unordered_map<std::string, Entry> mCache;
};

}  // namespace front
