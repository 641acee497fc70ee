#pragma once
// Walks the live scenes and fills a FrameDraw: the main camera, fog, meshes with their
// materials and planar shadows, particles, text meshes and the UI canvases.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "front/DrawList.h"

namespace engine {
class Engine;
class Mesh;
struct Texture2D;
}  // namespace engine

namespace front {

class SceneCollector {
public:
    // `width`/`height`: the drawable size in pixels.
    void Collect(engine::Engine& engine, int width, int height, FrameDraw& out);

private:
    const MeshData* Geometry(const engine::Mesh& mesh);
    void CollectUI(engine::Engine& engine, int width, int height, FrameDraw& out);

    struct Cached {
        MeshData data;
        uint64_t lastFrame = 0;
    };
    std::unordered_map<int, Cached> mMeshes;  // by mesh instance id
    // Textures are plain data shared by sprites; each live one gets a serial for the GPU cache.
    struct TextureSlot {
        std::weak_ptr<const engine::Texture2D> texture;
        uint64_t serial = 0;
    };
    uint64_t TextureKey(const std::shared_ptr<const engine::Texture2D>& t);
    std::unordered_map<const engine::Texture2D*, TextureSlot> mTextures;
    uint64_t mNextTexture = 1;
    uint64_t mFrame = 0;
};

}  // namespace front
