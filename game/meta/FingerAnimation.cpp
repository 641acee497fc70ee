/*
 * Slides a node between two marks for as long as it exists. Start looks up the node's rectangle
 * and calls Move, which tweens to one mark; on completion the direction flips and Move runs again
 * for the way back.
 */
#include "game/meta/FingerAnimation.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace zorby {

void FingerAnimation::DeclareFields(engine::FieldTable& t) {
    t.Field("destinations", &FingerAnimation::destinations)
        .Field("speed", &FingerAnimation::speed)
        .Field("movingLeft", &FingerAnimation::movingLeft);
}

void FingerAnimation::Start() {
    rect = GetComponent<engine::RectTransform>();
    Move();
}

void FingerAnimation::Move() {
    // Checked on every leg, so a mark that has gone missing ends the motion with a warning.
    if (!rect || destinations.size() < 2 || !destinations[0] || !destinations[1]) {
        engine::Log::Warning("FingerAnimation on '" + gameObject()->name() + "' needs a rect and two destinations");
        return;
    }
    float distance = (destinations[0]->anchoredPosition() - destinations[1]->anchoredPosition()).magnitude();
    if (speed <= 0.0f || distance <= 0.0f) {
        // A zero-length trip would turn round every frame without ever moving.
        engine::Log::Warning("FingerAnimation on '" + gameObject()->name() + "' has no speed or no distance to cover");
        return;
    }
    float targetX = destinations[movingLeft ? 1 : 0]->anchoredPosition().x;
    // The time comes from the distance between the marks, so 300 units at speed 100 take 3 s. The
    // first leg gets that full time too, wherever the node starts.
    mTween = engine::Tweens::LocalMoveX(rect->transform(), targetX, distance / speed)
                 .SetEase(engine::Ease::OutSine)
                 .OnComplete([this] {
                     movingLeft = !movingLeft;
                     Move();
                 });
}

// The completion callback uses this object, so the tween must not outlive it.
void FingerAnimation::OnDestroy() { mTween.Kill(); }

}  // namespace zorby
