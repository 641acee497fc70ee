#pragma once
// Draws a FrameDraw with OpenGL 3.3 (shaders kept GLES 3.0 compatible).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "front/DrawList.h"

namespace front {

class TextRenderer;

class Renderer {
public:
    // Needs a current GL context; false (logged) when shaders do not build.
    Renderer();
    bool Init(const std::string& fontPath);
    ~Renderer();
    void Draw(const FrameDraw& frame, int width, int height);
    // RGBA rows, top row first, of what was drawn last.
    std::vector<uint8_t> ReadPixels(int width, int height) const;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int count = 0;
        uint64_t version = 0;
        uint64_t lastFrame = 0;
    };
    struct GpuTexture {
        unsigned id = 0;
        uint64_t lastFrame = 0;
    };
    GpuMesh& Upload(const MeshData& mesh);
    unsigned Texture(const TextureData& tex);
    void DrawMeshes(const FrameDraw& frame);
    void DrawParticles(const FrameDraw& frame);
    void DrawWorldTexts(const FrameDraw& frame);
    void DrawLines(const FrameDraw& frame);
    void DrawUI(const FrameDraw& frame, int width, int height);
    void DrawQuad2D(const Vector2 corners[4], Vector2 uvMin, Vector2 uvMax, Color color, unsigned texture, bool grey,
                    int width, int height);
    void DrawText2D(const UIItem& item, int width, int height);
    void Evict();

    unsigned mMeshProgram = 0, mUiProgram = 0;
    unsigned mQuadVao = 0, mQuadVbo = 0;
    unsigned mDynVao = 0, mDynVbo = 0;
    uint64_t mFrame = 0;
    std::unordered_map<uint64_t, GpuMesh> mMeshes;
    std::unordered_map<uint64_t, GpuTexture> mTextures;
    std::unique_ptr<TextRenderer> mText;
};

}  // namespace front
