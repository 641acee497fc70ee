#pragma once
// The engine's sample scene until the game's own scenes exist: a tap anywhere spins the
// crate faster, plays a click and counts on the label. It shows meshes, shadows, particles,
// a text mesh, a canvas with an atlas image and outlined text, and looping music.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldTable;
class Text;
class Transform;
}  // namespace engine

namespace zorby {

class SampleDemo : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SampleDemo";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Transform> crate;
    engine::Ref<engine::Text> label;
    float spin = 30.0f;  // degrees per second, raised by every tap

    void Update() override;

private:
    int mTaps = 0;
};

void RegisterSampleComponents();

}  // namespace zorby
