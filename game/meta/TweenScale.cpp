/*
 * Hands the scaling to a tween and keeps only the clock for it. Begin drops any earlier tween and
 * stamps the time; Update waits out the delay, starts the tween once and clears mDoUpdate when
 * `during` has passed.
 */
#include "game/meta/TweenScale.h"

#include "engine/assets/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace zorby {

void TweenScale::DeclareFields(engine::FieldTable& t) {
    t.Field("from", &TweenScale::from)
        .Field("to", &TweenScale::to)
        .Field("during", &TweenScale::during)
        .Field("playOnAwake", &TweenScale::playOnAwake)
        .Field("delay", &TweenScale::delay);
}

void TweenScale::Awake() {
    transform()->set_localScale(from);
    if (playOnAwake) Play();
}

void TweenScale::Begin(bool reverse) {
    // A tween left over from an earlier play would keep writing the scale against the new one.
    mTween.Kill();
    mReverse = reverse;
    mDoUpdate = true;
    mStarted = false;
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
}

void TweenScale::Play() { Begin(false); }
void TweenScale::PlayReverse() { Begin(true); }

void TweenScale::Update() {
    if (!mDoUpdate) return;
    float now = engine::Time::realtimeSinceStartup();
    if (delay > 0.0f) {
        if (now - mLastUpdateTime < delay) return;
        mLastUpdateTime = now;
        delay = 0.0f;
    }
    // One tween per play: a fresh one every frame would pile up tweens fighting over the
    // same scale and end on whichever finished last.
    if (!mStarted) {
        mStarted = true;
        // Unscaled, so the tween keeps to the same real time that Update measures with.
        mTween = engine::Tweens::Scale(transform(), mReverse ? from : to, during)
                     .SetEase(engine::Ease::Linear)
                     .SetUnscaled();
    }
    if (now - mLastUpdateTime > during) mDoUpdate = false;
}

// The tween writes to this object's transform, so it must not outlive the object.
void TweenScale::OnDestroy() { mTween.Kill(); }

}  // namespace zorby
