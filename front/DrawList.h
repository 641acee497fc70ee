#pragma once
// What one frame draws, gathered from the scene graph and independent of GL. The scene
// walker fills it; the renderer only reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"

namespace front {

using engine::Color;
using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

// Geometry shared by draws; `key` and `version` let the renderer keep it on the GPU.
struct MeshData {
    uint64_t key = 0;
    uint64_t version = 0;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // may be empty: flat normals are derived per face
    std::vector<engine::Color32> colors;  // may be empty: white
    std::vector<uint32_t> indices;
};

struct MeshDraw {
    const MeshData* mesh = nullptr;
    Matrix4x4 model;
    Color color = Color::white();
    bool unlit = false;        // vertex colour only ("Vertx")
    bool shadow = false;       // planar shadow onto the ground plane
    Vector3 lightDir = Vector3(0.3f, -1.0f, 0.4f);
    Color shadowColor = Color(0, 0, 0, 0.35f);
    float groundHeight = 0.0f;
};

struct Billboard {
    Vector3 position;
    float size = 0.1f;
    Color color = Color::white();
};

// RGBA pixels with the first row at the top.
struct TextureData {
    uint64_t key = 0;
    int width = 0, height = 0;
    const std::vector<uint8_t>* pixels = nullptr;
};

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// A text laid out in a rectangle: screen pixels for the UI, world units for text meshes.
struct TextDraw {
    std::string text;
    int fontSize = 24;
    Color color = Color::black();
    TextAlign align = TextAlign::MiddleCenter;
    bool outline = false;
    Color outlineColor = Color::black();
    Vector2 outlineDistance = Vector2(1, -1);
};

// One UI element in draw order; coordinates in screen pixels, origin bottom-left.
struct UIItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    Vector2 corners[4];  // bottom-left, top-left, top-right, bottom-right
    Color color = Color::white();
    TextureData texture;            // none when pixels is null
    Vector2 uvMin{0, 0}, uvMax{1, 1};  // uv with v measured from the top of the texture
    bool grey = false;
    float fill = 1.0f;              // horizontal fill for sliders and bars
    TextDraw text;
};

struct WorldText {
    TextDraw text;
    Matrix4x4 model;  // places a 1 x 1 unit quad per "characterSize" line height
    float height = 1.0f;
};

struct LineDraw {
    Vector3 start, end;
    Color color = Color::white();
    bool depthTest = true;
};

struct Fog {
    bool enabled = false;
    Color color = Color::gray();
    float density = 0.01f;
};

struct FrameDraw {
    Color clearColor = Color(0.19f, 0.30f, 0.47f, 1.0f);
    Matrix4x4 view;
    Matrix4x4 projection;
    Vector3 cameraPosition;
    bool hasCamera = false;
    Fog fog;
    std::vector<MeshDraw> meshes;
    std::vector<Billboard> particles;
    std::vector<WorldText> texts;
    std::vector<LineDraw> lines;  // debug lines
    std::vector<UIItem> ui;
    // Simulated ad SDK overlays.
    bool bannerShown = false;
    bool bannerAtTop = false;
    int bannerHeight = 0;      // pixels; 0 picks a height from the window
    std::string fullScreenAd;  // text of the full-screen placeholder; empty when none
};

}  // namespace front
