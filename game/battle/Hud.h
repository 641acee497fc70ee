#pragma once
// The floating HP bar over a damaged unit: two quads of a small vertex-coloured mesh, grey
// for the part lost and red (enemy) or green (own side) for what is left.
#include <array>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class MeshFilter;
class TextMesh;
class Transform;
}  // namespace engine

namespace zorby {

class Hud {
public:
    static constexpr const char* mGoName = "hpBar";
    static constexpr const char* kMaterialPath = "Materials/Vertx";  // unlit vertex colours

    // Builds the bar under `parent`, offsetHeight above its origin, showing `percent`.
    Hud(float percent, engine::Transform* parent, float offsetHeight, bool isEnemy);
    ~Hud();

    engine::Transform* transform() const;
    // Shows or hides the bar object (only when that changes it).
    void ShowHp();
    void HideHp();
    // v is the HP fraction; the split point moves so the coloured part shows what is left.
    void UpdateHud(float v);
    // Half a turn about the vertical axis.
    void FlipHpBar();
    // Lets go of the bar object (its owner destroys it).
    void Clear();
    engine::GameObject* gameObject() const { return hud.get(); }
    // The split point between the grey and the coloured quad (tests read it).
    float SplitX() const { return vertices[1].x; }

    engine::Ref<engine::GameObject> hud;
    engine::Ref<engine::TextMesh> font;
    engine::Ref<engine::MeshFilter> filter;
    std::array<engine::Vector3, 8> vertices{};
    std::array<engine::Color, 8> colors{};
    std::array<int, 12> triangles{};
    float x = 0.5f, y = 0.1f, z = 0.0f;
    float mPercent = 1.0f;
    bool mIsEnemy = false;
};

}  // namespace zorby
