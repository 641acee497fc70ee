/*
 * Drives two independent hints. ShowHandMove stores both ends of a drag and starts a sequence that
 * restarts itself through StartHandCycle; ShowCircleScale runs one endless tween. Neither stops by
 * itself, so DestroyGuide and OnDestroy both kill them.
 */
#include "game/meta/GuideController.h"

#include "engine/anim/Animation.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"

namespace zorby {
using brisko::EventBus;


void GuideController::DeclareFields(engine::FieldTable& t) {
    t.Field("bg", &GuideController::bg)
        .Field("hand", &GuideController::hand)
        .Field("circle", &GuideController::circle)
        .Field("circleParent", &GuideController::circleParent)
        .Field("mAnimation", &GuideController::mAnimation);
}

void GuideController::Awake() {
    EventBus::MarkPermanent(MsgType::HIDE_GUIDE);
    EventBus::Subscribe(MsgType::HIDE_GUIDE, this, &GuideController::DestroyGuide);
    mSubscribed = true;
    // Both hints start hidden; the Show methods turn on the one they need.
    if (hand) hand->gameObject()->SetActive(false);
    if (circle) circle->gameObject()->SetActive(false);
}

void GuideController::OnDestroy() {
    if (mSubscribed) EventBus::Unsubscribe(MsgType::HIDE_GUIDE, this, &GuideController::DestroyGuide);
    mSubscribed = false;
    mHandSequence.Kill();
    mCircleTween.Kill();
}

engine::Image* GuideController::handImage() const {
    // GetChild(1) needs at least two children, so a smaller hand gives null, which callers have to
    // check.
    if (!hand || hand->transform()->childCount() < 2) return nullptr;
    return hand->transform()->GetChild(1)->GetComponent<engine::Image>();
}

// Without the clip the length is 0, so the sequence goes straight to the drag instead of failing.
float GuideController::HandClipLength() const {
    const engine::AnimationClip* clip = mAnimation ? mAnimation->GetClip(kHandClip) : nullptr;
    return clip ? clip->length : 0.0f;
}

void GuideController::PlayHandClip() {
    if (!mAnimation || !mAnimation->Play(kHandClip))
        engine::Log::Warning(std::string("GuideController: no clip ") + kHandClip + " to press the hand with");
}

void GuideController::ShowHandMove(engine::Vector3 pos, engine::Vector3 destPos) {
    if (!hand) {
        engine::Log::Error("GuideController.ShowHandMove: the guide has no hand");
        return;
    }
    if (!handImage()) engine::Log::Warning("GuideController.ShowHandMove: the hand has no image as its second child");
    // Makes the backdrop fully transparent for the drag hint; the circle hint leaves it as it is.
    if (bg) bg->color.a = 0.0f;
    mHandFrom = pos;
    mHandTo = destPos;
    hand->gameObject()->SetActive(true);
    StartHandCycle();
}

// One pass of the drag hint: press, drag, let go, rest; then again from the start.
void GuideController::StartHandCycle() {
    // Stops a pass still running when ShowHandMove is called again, so two sequences never move
    // the hand at once.
    mHandSequence.Kill();
    hand->set_anchoredPosition(engine::Vector2(mHandFrom.x, mHandFrom.y));
    // The last pass faded the image to alpha 0, so without this the hand would stay invisible from
    // the second pass on.
    if (engine::Image* img = handImage()) img->color = engine::Color(1, 1, 1, 1);
    engine::Tween move = engine::Tweens::LocalMove(hand->transform(), mHandTo, kMoveTime)
                             .SetEase(engine::Ease::Linear)
                             .OnComplete([this] {
                                 // The image is looked up again when the move ends. The fade is
                                 // not part of the sequence: it takes the first 0.1 s of the 1 s
                                 // rest, leaving about 0.9 s without a hand.
                                 if (engine::Image* img = handImage())
                                     engine::UITweens::ToColor(img, engine::Color(1, 1, 1, 0), kHandFadeTime);
                             });
    mHandSequence = engine::Sequence::Create();
    // The first interval leaves time for the press clip started in OnStart. With a clip of 0.5 s a
    // pass lasts 0.5 + 1.2 + 1.0 = 2.7 s. OnComplete builds a new pass instead of looping this
    // one, so position and alpha are reset each time.
    mHandSequence.AppendInterval(HandClipLength())
        .Append(move)
        .AppendInterval(kRestTime)
        .SetTarget(this)
        .OnStart([this] { PlayHandClip(); })
        .OnComplete([this] { StartHandCycle(); });
}

void GuideController::ShowCircleScale(engine::Vector3 pos) {
    if (!circle) {
        engine::Log::Error("GuideController.ShowCircleScale: the guide has no circle");
        return;
    }
    circle->gameObject()->SetActive(true);
    circle->set_anchoredPosition(engine::Vector2(pos.x, pos.y));
    // A second call would otherwise leave two tweens pulling at the same scale.
    mCircleTween.Kill();
    // Yoyo runs 0.5 s out to 1.2 and 0.5 s back, so a full pulse takes one second.
    mCircleTween = engine::Tweens::Scale(circle->transform(), kCircleScale, kCircleTime)
                       .SetEase(engine::Ease::Linear)
                       .SetLoops(-1, engine::LoopType::Yoyo);
}

void GuideController::DestroyGuide() {
    if (hand) hand->gameObject()->SetActive(false);
    if (circle) circle->gameObject()->SetActive(false);
    // Killed before the object is destroyed, since the sequence's callbacks hold `this` and would
    // start another pass.
    mHandSequence.Kill();
    mCircleTween.Kill();
    Destroy(gameObject());
}

}  // namespace zorby
