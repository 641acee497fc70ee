#pragma once
// The tutorial overlay on the battle screen: a hand that drags from one cell to another, or a
// ring pulsing around a button. It goes away on the first HIDE_GUIDE.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animation;
class FieldTable;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace zorby {

class GuideController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "GuideController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/GuideCanvas";
    static constexpr const char* kHandClip = "GuideCanvasHandAni";
    static constexpr float kMoveTime = 1.2f;
    static constexpr float kHandFadeTime = 0.1f;
    static constexpr float kRestTime = 1.0f;
    static constexpr float kCircleScale = 1.2f;
    static constexpr float kCircleTime = 0.5f;
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Image> bg;             // the backdrop
    engine::Ref<engine::RectTransform> hand;   // its second child holds the hand image
    engine::Ref<engine::RectTransform> circle; // the pulsing ring
    engine::Ref<engine::Transform> circleParent;
    engine::Ref<engine::Animation> mAnimation;  // holds the hand's press clip

    // A drag hint from pos to destPos (overlay coordinates), repeated until the guide goes.
    void ShowHandMove(engine::Vector3 pos, engine::Vector3 destPos);
    // A ring pulsing at (pos.x, pos.y) without end.
    void ShowCircleScale(engine::Vector3 pos);
    // Hides everything and removes the overlay.
    void DestroyGuide();

    // The hand's image (the second child of `hand`), or null.
    engine::Image* handImage() const;

    void Awake() override;
    void OnDestroy() override;

private:
    void StartHandCycle();
    void PlayHandClip();
    float HandClipLength() const;

    engine::Vector3 mHandFrom, mHandTo;
    engine::Sequence mHandSequence;
    engine::Tween mCircleTween;
    bool mSubscribed = false;
};

}  // namespace zorby
