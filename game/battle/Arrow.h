#pragma once
// The archer's visual arrow: it flies to its target on an arc (or straight) and shows a hit
// effect where it lands. The archer's damage is dealt frame by frame by the archer itself.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace brisko {
class Bezier;
}

namespace zorby {

class SoldierController;

// Below this height a projectile has come down.
constexpr float kProjectileGroundY = 0.5f;
// Where a flight from `t` starts: fired from lower than the landing height a projectile
// would count as landed where it left, so it is lifted just above it (and moved there).
engine::Vector3 LaunchPoint(engine::Transform* t);

// The flight the arrow and the plain bullet share: from a start point just above the ground
// to the target, on an arc through a middle point at the given height, or straight.
class ArrowFlight : public engine::Behaviour {
public:
    static constexpr float mFlySpeed = 20.0f;
    static constexpr float mArrowMaxFlyTime = 3.0f;
    static constexpr float mCheckDis = 0.5f;

    ArrowFlight();
    ~ArrowFlight() override;
    void OnDestroy() override;
    bool IsUpdate = false;

protected:
    void BeginFlight(SoldierController* target, float height, const engine::GameObject* prefab);
    // The arc's point for this frame (the curve is made on the first one); `done` once the
    // whole arc is flown.
    engine::Vector3 ArcPoint(bool& done);
    void MiddleAndStepTime();
    void FlyStraight();
    float FlownTime() const;
    bool IsArc() const { return mFlyHeight > 0.0f; }
    // Stops, plays the hit effect on the ground below when there is one, and goes.
    void Finish(bool withEffect);

    engine::Ref<engine::GameObject> effectPrefab;
    engine::Ref<SoldierController> mTarget;
    float mFlyHeight = 0.0f;
    engine::Vector3 mStartPos, mEndPos, mMiddlePos;
    float mStartTime = 0.0f;
    std::unique_ptr<brisko::Bezier> mBezier;
    float mSetpTime = 0.0f;
    float mLastUpdateTime = 0.0f;
};

class Arrow : public ArrowFlight {
public:
    static constexpr const char* kTypeName = "Arrow";

    void FlyToTarget(SoldierController* target, float height, const engine::GameObject* effectPrefab);
    void Update() override;
};

}  // namespace zorby
