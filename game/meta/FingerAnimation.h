#pragma once
// A finger sliding back and forth between two marks, easing out at each end.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class FieldTable;
class RectTransform;
}  // namespace engine

namespace zorby {

class FingerAnimation : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "FingerAnimation";
    static void DeclareFields(engine::FieldTable& t);

    std::vector<engine::Ref<engine::RectTransform>> destinations;  // the two marks
    float speed = 100.0f;  // units per second
    engine::Ref<engine::RectTransform> rect;  // its own node
    bool movingLeft = false;

    void Start() override;
    void OnDestroy() override;

private:
    void Move();
    engine::Tween mTween;
};

}  // namespace zorby
