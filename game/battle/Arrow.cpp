/*
 * Moves a projectile from its launch point to a target frame by frame and destroys its game object
 * at the end. FlyToTarget sets the flight up; Update then refreshes the end point from a living
 * target, moves the object along a Bezier arc or straight, and tests for landing. IsUpdate gates
 * the movement: BeginFlight sets it last, Finish clears it.
 */
#include "game/battle/Arrow.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/SoldierController.h"
#include "game/core/Utils.h"

namespace zorby {

using engine::Vector3;

Vector3 LaunchPoint(engine::Transform* t) {
    Vector3 p = t->position();
    if (p.y < kProjectileGroundY) {
        p.y = 0.6f;
        t->set_position(p);
    }
    return p;
}

ArrowFlight::ArrowFlight() = default;
ArrowFlight::~ArrowFlight() = default;

void ArrowFlight::BeginFlight(SoldierController* target, float height, const engine::GameObject* prefab) {
    mTarget = target;
    effectPrefab = const_cast<engine::GameObject*>(prefab);
    mEndPos = target->transform()->position();
    mFlyHeight = height;
    mStartPos = LaunchPoint(transform());
    // IsArc reads mFlyHeight, so the height must be stored before this test; MiddleAndStepTime
    // also needs both end points by now.
    if (IsArc()) {
        mStartTime = engine::Time::time();
        MiddleAndStepTime();
    }
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
    IsUpdate = true;
}

void ArrowFlight::MiddleAndStepTime() {
    mMiddlePos = Vector3((mStartPos.x + mEndPos.x) * 0.5f, mFlyHeight, (mStartPos.z + mEndPos.z) * 0.5f);
    // Timed by the straight distance, not the curve's length: 10 units at speed 20 take 0.5 s
    // however high the arc is.
    mSetpTime = Vector3::Distance(mEndPos, mStartPos) / mFlySpeed;
}

Vector3 ArrowFlight::ArcPoint(bool& done) {
    if (!mBezier) mBezier = std::make_unique<brisko::Bezier>(mStartPos, mMiddlePos, mEndPos);
    const float elapsed = engine::Time::time() - mStartTime;
    // A flight of zero length has no duration to divide by and counts as flown at once.
    const float t = mSetpTime > 0.0f ? std::min(1.0f, elapsed / mSetpTime) : 1.0f;
    // The curve keeps its first end, so a moving target may no longer be there: a flown
    // arc has landed either way.
    done = t >= 1.0f;
    return mBezier->GetPointAtTime(t);
}

// Steered from where it is, so it meets a target that moves aside.
void ArrowFlight::FlyStraight() {
    transform()->Translate((mEndPos - transform()->position()).normalized() * mFlySpeed * engine::Time::deltaTime(),
                           engine::Space::World);
}

float ArrowFlight::FlownTime() const { return engine::Time::realtimeSinceStartup() - mLastUpdateTime; }

void ArrowFlight::Finish(bool withEffect) {
    IsUpdate = false;
    if (withEffect && effectPrefab) {
        const Vector3 pos = transform()->position();
        brisko::Utils::PlayEffectUsePool(effectPrefab.get(), Vector3(pos.x, 0.0f, pos.z), 0.0f);
    }
    engine::Object::Destroy(gameObject());
}

void ArrowFlight::OnDestroy() {
    mTarget = nullptr;
    mBezier.reset();
    effectPrefab = nullptr;
}

void Arrow::FlyToTarget(SoldierController* target, float height, const engine::GameObject* prefab) {
    if (!target) return Finish(false);
    BeginFlight(target, height, prefab);
}

void Arrow::Update() {
    if (!IsUpdate) return;
    // Once the target is dead or gone, mEndPos keeps its last known place and the arrow flies on
    // to that.
    if (mTarget && !mTarget->IsDead) mEndPos = mTarget->transform()->position();
    bool arcDone = false;
    if (IsArc()) {
        Vector3 p = ArcPoint(arcDone);
        // Turned before it is moved: afterwards the arrow would already be at p and have no
        // direction to look in.
        transform()->LookAt(p);
        transform()->set_position(p);
    } else {
        FlyStraight();
        if (FlownTime() > mArrowMaxFlyTime) return Finish(false);
    }
    const Vector3 pos = transform()->position();
    if (arcDone || Vector3::Distance(pos, mEndPos) <= mCheckDis || pos.y < kProjectileGroundY) Finish(true);
}

}  // namespace zorby
