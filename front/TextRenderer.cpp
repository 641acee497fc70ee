/*
 * Turns strings into white images with SDL_ttf and keeps them as OpenGL textures, one per mix of
 * size, wrap width, alignment and text. Get stamps an entry with the frame last given to
 * BeginFrame, and Evict deletes those left unused. A GL context must be current for a Get that
 * misses the cache, for Evict and for the destructor.
 */
#include "front/TextRenderer.h"

#include <algorithm>

#include <GL/glew.h>
#include <SDL2/SDL_ttf.h>

#include "engine/core/Log.h"

namespace front {

TextRenderer::TextRenderer(std::string fontPath) : mPath(std::move(fontPath)) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        engine::Log::Error("text: SDL_ttf did not start: {}", TTF_GetError());
        return;
    }
    // Opens one size as a trial. If that fails, Get returns the empty image from then on.
    mOk = Font(24) != nullptr;
}

TextRenderer::~TextRenderer() {
    // Textures go while the context is still there, and fonts are closed before SDL_ttf shuts
    // down.
    for (auto& [key, e] : mCache) glDeleteTextures(1, &e.image.texture);
    for (auto& [size, f] : mFonts) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
}

_TTF_Font* TextRenderer::Font(int size) {
    // Sizes outside 6 to 256 share the font at the limit: 300 gets the 256 one.
    size = std::max(6, std::min(size, 256));
    if (auto it = mFonts.find(size); it != mFonts.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(mPath.c_str(), size);
    if (!f) engine::Log::Error("text: cannot open font {}: {}", mPath, TTF_GetError());
    // A failure is stored as null too, so each size tries the file and logs the error once.
    mFonts[size] = f;
    return f;
}

const TextImage& TextRenderer::Get(const std::string& text, int pixelSize, int wrapWidth, int lineAlign) {
    // Static because Get returns a reference, which must outlive the call.
    static const TextImage kNone;
    if (text.empty() || !mOk) return kNone;
    // Alignment has no effect on unwrapped text, so it is set to 0 and such requests share one
    // entry. The clamp also keeps the table index below in range.
    lineAlign = wrapWidth > 0 ? std::clamp(lineAlign, 0, 2) : 0;
    // The text comes last: the numbers before it hold no bar, so a bar in the text cannot make two
    // keys equal.
    std::string key = std::to_string(pixelSize) + "|" + std::to_string(wrapWidth) + "|" + std::to_string(lineAlign) +
                      "|" + text;
    if (auto it = mCache.find(key); it != mCache.end()) {
        it->second.lastFrame = mFrame;
        return it->second.image;
    }
    TTF_Font* font = Font(pixelSize);
    if (!font) return kNone;
    SDL_Color white{255, 255, 255, 255};
    static constexpr int kWrappedAlign[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER, TTF_WRAPPED_ALIGN_RIGHT};
    // Alignment is stored in the font, which other requests share, so it is set before each
    // rendering.
    TTF_SetFontWrappedAlign(font, kWrappedAlign[lineAlign]);
    SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, wrapWidth)
                                   : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!s) return kNone;
    // On little-endian machines this format lies in memory as R, G, B, A bytes, as the upload
    // below expects.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    if (!rgba) return kNone;
    Entry e;
    e.image.width = rgba->w;
    e.image.height = rgba->h;
    e.lastFrame = mFrame;
    glGenTextures(1, &e.image.texture);
    glBindTexture(GL_TEXTURE_2D, e.image.texture);
    // Rows may be padded, and GL wants the row length in pixels: a pitch of 128 bytes is 32 pixels
    // even if the image is 30 wide. It is set back to 0 so that later uploads are not affected.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    SDL_FreeSurface(rgba);
    // The reference points into the cache and holds until Evict drops the entry; adding others
    // does not move it.
    return mCache.emplace(key, e).first->second.image;
}

void TextRenderer::Evict(uint64_t frame) {
    for (auto it = mCache.begin(); it != mCache.end();) {
        // The difference is unsigned, so frame must not be behind the stamps, or it wraps to a
        // huge number and fresh images go.
        if (frame - it->second.lastFrame > 120) {
            glDeleteTextures(1, &it->second.image.texture);
            it = mCache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace front
