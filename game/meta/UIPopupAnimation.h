#pragma once
// The pop-in every panel plays when it opens: a quick fade with a slight overshoot in size.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class CanvasGroup;
class FieldTable;
class Transform;
}  // namespace engine

namespace zorby {

class UIPopupAnimation : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "UIPopupAnimation";
    static void DeclareFields(engine::FieldTable& t);
    static constexpr float kStartScale = 0.9f;
    static constexpr float kOvershootScale = 1.1f;
    static constexpr float kGrowTime = 0.1f;
    static constexpr float kSettleTime = 0.05f;

    engine::Ref<engine::Transform> pointTrans;  // the node that scales; this object when unset

    engine::CanvasGroup* canvasGroup() const { return mCanvasGroup.get(); }
    void Awake() override;

private:
    engine::Ref<engine::CanvasGroup> mCanvasGroup;
    engine::Sequence mSequence;
};

}  // namespace zorby
