/*
 * Drives a canvas group's alpha from Update by the real time elapsed since the play began. Play
 * and PlayReverse share Begin, which only stamps the time and the direction; Update does the
 * fading and clears mDoUpdate at the end. SetAlpha also decides whether the group takes taps,
 * while the steps in between write alpha alone, so a fade in from 0 starts taking taps at its last
 * step.
 */
#include "game/meta/TweenCanvasAlpha.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace zorby {

void TweenCanvasAlpha::DeclareFields(engine::FieldTable& t) {
    t.Field("from", &TweenCanvasAlpha::from)
        .Field("to", &TweenCanvasAlpha::to)
        .Field("animationCurve", &TweenCanvasAlpha::animationCurve)
        .Field("during", &TweenCanvasAlpha::during)
        .Field("delay", &TweenCanvasAlpha::delay)
        .Field("playOnAwake", &TweenCanvasAlpha::playOnAwake)
        .Field("canvasGroup", &TweenCanvasAlpha::canvasGroup);
}

void TweenCanvasAlpha::Awake() {
    if (!canvasGroup) {
        canvasGroup = GetComponent<engine::CanvasGroup>();
        if (!canvasGroup) canvasGroup = gameObject()->AddComponent<engine::CanvasGroup>();
    }
    SetAlpha(from);
    if (playOnAwake) Play();
}

void TweenCanvasAlpha::SetAlpha(float a) {
    if (!canvasGroup) return;
    canvasGroup->alpha = a;
    // A see-through panel must not swallow taps meant for what lies beneath it.
    canvasGroup->blocksRaycasts = a != 0.0f;
}

void TweenCanvasAlpha::Begin(bool reverse) {
    mReverse = reverse;
    mDoUpdate = true;
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
}

void TweenCanvasAlpha::Play() { Begin(false); }
void TweenCanvasAlpha::PlayReverse() { Begin(true); }

void TweenCanvasAlpha::Reset() {
    mDoUpdate = false;
    SetAlpha(from);
}

void TweenCanvasAlpha::Update() {
    if (!mDoUpdate || during <= 0.0f || animationCurve.keys.empty() || !canvasGroup) return;
    float now = engine::Time::realtimeSinceStartup();
    if (delay > 0.0f) {
        if (now - mLastUpdateTime < delay) return;
        // The fade is timed from the end of the wait; otherwise a delay of 0.5 with a duration of
        // 0.3 would jump straight to the end.
        mLastUpdateTime = now;
        delay = 0.0f;
    }
    float e = now - mLastUpdateTime;
    if (e < during) {
        float p = e / during;
        // Reverse walks the same curve backwards: a quarter of the way through, it is read at
        // 0.75.
        canvasGroup->alpha = engine::Mathf::Lerp(from, to, animationCurve.Evaluate(mReverse ? 1.0f - p : p));
        return;
    }
    mDoUpdate = false;
    SetAlpha(engine::Mathf::Lerp(from, to, animationCurve.Evaluate(mReverse ? 0.0f : 1.0f)));
}

}  // namespace zorby
