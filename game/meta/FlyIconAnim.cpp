/*
 * Sends a swarm of icon copies from one point to another, as when a reward flies to its counter.
 * Play replaces the old icons and scatters new, invisible ones around the start. Update first
 * fades them all in, then lets Fly move each one through a short drop and the trip to the end.
 * Each landing calls ItemCall and then CheckComplete, which ends the flight, clears both callbacks
 * and runs Complete. Callbacks therefore have to be set again for each flight.
 */
#include "game/meta/FlyIconAnim.h"

#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace zorby {
using engine::Vector3;

void FlyIconAnim::DeclareFields(engine::FieldTable& t) {
    t.Field("Count", &FlyIconAnim::Count)
        .Field("ImgClone", &FlyIconAnim::ImgClone)
        .Field("posStart", &FlyIconAnim::posStart)
        .Field("posEnd", &FlyIconAnim::posEnd)
        .Field("offsetX", &FlyIconAnim::offsetX)
        .Field("offsetY", &FlyIconAnim::offsetY)
        .Field("downPosX", &FlyIconAnim::downPosX)
        .Field("downPosY", &FlyIconAnim::downPosY)
        .Field("speedDownRatio", &FlyIconAnim::speedDownRatio)
        .Field("speedUpRatio", &FlyIconAnim::speedUpRatio)
        .Field("alphaSpeed", &FlyIconAnim::alphaSpeed);
}

void FlyIconAnim::Play(engine::Transform* moveStart, engine::Transform* moveEnd) {
    // A null argument keeps the point already set; a given one stays in use for later calls of
    // Play without arguments.
    if (moveStart) posStart = moveStart;
    if (moveEnd) posEnd = moveEnd;
    Play();
}

void FlyIconAnim::Play() {
    if (!ImgClone || !posStart || !posEnd) {
        engine::Log::Error("FlyIconAnim on '" + gameObject()->name() + "' needs ImgClone, posStart and posEnd");
        return;
    }
    // The icons of an earlier flight are only hidden; a replay brings new ones.
    ClearIcons();
    engine::Transform* self = transform();
    // The icons are children of this object, so both points are converted to its local space. They
    // are read once, and a target that moves later is not followed.
    Vector3 start = self->InverseTransformPoint(posStart->position());
    Vector3 end = self->InverseTransformPoint(posEnd->position());
    // A fractional Count rounds up: 2.5 gives three icons, for k - 1 = 0, 1 and 2.
    for (int k = 1; static_cast<float>(k - 1) < Count; ++k) {
        FlyIconData d;
        engine::GameObject* go = engine::Instantiate(ImgClone.get(), self, false);
        d.data = go;
        d.dataRT = go->GetComponent<engine::RectTransform>();
        d.mImage = go->GetComponentInChildren<engine::Image>(true);
        d.endPos = end;
        if (d.mImage) {
            // The colour has to be saved before it is blanked, because the fade-in multiplies it
            // back up from zero.
            d.tint = d.mImage->color;
            d.mImage->color = engine::Color(0, 0, 0, 0);
        }
        // These are durations rather than speeds, as Fly divides by them: a larger value makes a
        // slower icon. The random spread keeps the icons from moving in step.
        d.speedDown = engine::Random::Range(0.1f, 1.0f);
        d.speedUp = engine::Random::Range(1.0f, 2.0f);
        d.startPos = start + Vector3(offsetX * engine::Random::Range(-1.0f, 1.0f),
                                     offsetY * engine::Random::Range(-1.0f, 1.0f), 0.0f);
        go->transform()->set_localPosition(d.startPos);
        // Whole steps of -1 or 0: every icon drops down-left, down, left or not at all.
        d.downPos = d.startPos + Vector3(downPosX * static_cast<float>(engine::Random::Range(-1, 1)),
                                         downPosY * static_cast<float>(engine::Random::Range(-1, 1)), 0.0f);
        // Activated only after it is transparent and in place, so it does not flash at the
        // template's position.
        go->SetActive(true);
        mDataList.push_back(d);
    }
    mCurTime = 0.0f;
    mIsArrived = false;
    mIsUpdate = false;
    // The fade-in stage runs first; Update turns on the flight stage when it is over.
    mIsInit = true;
}

void FlyIconAnim::Update() {
    float dt = engine::Time::deltaTime();
    if (mIsInit) {
        // With alphaSpeed 2 the fade-in takes half a second.
        mCurTime += dt * alphaSpeed;
        float a = engine::Mathf::Clamp01(mCurTime);
        // A fade from nothing to the icon's own colour: a plain coloured coin stays gold
        // rather than turning white.
        for (auto& icon : mDataList)
            if (icon.mImage)
                icon.mImage->color = engine::Color(icon.tint.r * a, icon.tint.g * a, icon.tint.b * a, icon.tint.a * a);
        if (mCurTime >= 1.0f) {
            mIsInit = false;
            mIsUpdate = true;
        }
        return;
    }
    if (!mIsUpdate) return;
    // By index: a landing icon may finish the flight, and a Complete callback may replay it.
    for (size_t i = 0; i < mDataList.size() && mIsUpdate; ++i) Fly(mDataList[i], dt);
}

void FlyIconAnim::Fly(FlyIconData& icon, float dt) {
    if (!icon.data) return;
    engine::Transform* t = icon.data->transform();
    if (!icon.flyDownComplete) {
        // Progress runs from 0 to 1: with speedDown 0.5 and a ratio of 1, a frame of 0.1 s adds
        // 0.2. The clamp below puts the icon exactly on its target in the frame that overshoots.
        icon.flyTime += dt / (icon.speedDown * speedDownRatio);
        t->set_localPosition(Vector3::Lerp(icon.startPos, icon.downPos, engine::Mathf::Clamp01(icon.flyTime)));
        if (icon.flyTime > 1.0f) {
            icon.flyTime = 0.0f;
            icon.flyDownComplete = true;
        }
        return;
    }
    if (icon.flyUpComplete) return;
    icon.flyTime += dt / (icon.speedUp * speedUpRatio);
    t->set_localPosition(Vector3::Lerp(icon.downPos, icon.endPos, engine::Mathf::Clamp01(icon.flyTime)));
    if (icon.flyTime > 1.0f) {
        icon.flyTime = 0.0f;
        icon.flyUpComplete = true;
        // Hides the landed icon while its object stays active. The scale need not be restored, as
        // a replay makes new icons.
        t->set_localScale(Vector3::zero());
        if (ItemCall) ItemCall();
        // This has to stay the last step: a Complete callback may call Play, which clears the list
        // that the icon reference points into.
        CheckComplete();
    }
}

void FlyIconAnim::CheckComplete() {
    // The last icon is not waited for: the counter should tick over as the bulk lands.
    for (size_t i = 0; i + 1 < mDataList.size(); ++i)
        if (!mDataList[i].flyUpComplete) return;
    mIsArrived = true;
    // Taken out before ResetAnim clears it and called after, so the callback finds the flight
    // finished and a replay started from it is not reset. With five icons this point is reached
    // once the first four in the list have landed, whatever the fifth is doing.
    auto done = std::move(Complete);
    ResetAnim();
    if (done) done();
}

// Stops both stages and hides the icons, including one still in the air, but leaves them in the
// list for ClearIcons to destroy.
void FlyIconAnim::ResetAnim() {
    for (auto& icon : mDataList)
        if (icon.data) icon.data->SetActive(false);
    mIsInit = mIsUpdate = false;
    mCurTime = 0.0f;
    ItemCall = nullptr;
    Complete = nullptr;
}

void FlyIconAnim::ClearIcons() {
    for (auto& icon : mDataList)
        if (icon.data) Destroy(icon.data.get());
    mDataList.clear();
}

void FlyIconAnim::OnDestroy() {
    // Lets go of whatever the callbacks captured.
    ItemCall = nullptr;
    Complete = nullptr;
}

}  // namespace zorby
