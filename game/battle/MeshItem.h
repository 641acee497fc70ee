#pragma once
// One bar of a three-layer life bar: a quad whose right edge marks the fraction shown. The
// edge jumps (SetBarRate) or glides over half of timeTakenDuringLerp (StartLerping).
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class FieldTable;
class Material;
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace zorby {

class MeshItem : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MeshItem";
    static void DeclareFields(engine::FieldTable& t);

    // ---- designer fields ----
    std::shared_ptr<engine::Material> mat;
    float vertexX = 1.0f;              // half width
    float vertexY = 0.1f;              // half height
    float timeTakenDuringLerp = 1.0f;  // a glide takes half of this

    void Awake() override;
    void Update() override;

    // Builds the quad at full length.
    void Init();
    void SetBarRate(float rate);
    void StartLerping(float rate);

    // The x of the right edge; the left edge stays at -vertexX.
    float RightEdge() const { return vertes[2].x; }
    bool IsLerping() const { return _isLerping; }
    engine::Mesh* mesh() const { return mh.get(); }

private:
    void TakeMesh();
    void SetRightEdge(float x);

    std::shared_ptr<engine::Mesh> mh;
    engine::Ref<engine::MeshRenderer> rd;
    int barIndex = 0;
    std::array<engine::Vector3, 4> vertes{};
    float barLength = 0.0f;
    bool _isLerping = false;
    float _timeStartedLerping = 0.0f;
    float fromValue = 0.0f;
    float toValue = 0.0f;
};

}  // namespace zorby
