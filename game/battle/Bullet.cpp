#include "game/battle/Bullet.h"

#include "engine/core/Transform.h"
#include "game/battle/SoldierController.h"

namespace zorby {

using engine::Vector3;

void Bullet::FlyToTarget(SoldierController* target, float height, int damage, const engine::GameObject* prefab) {
    // With nothing to fly at it would stand where it was made for the rest of the battle.
    if (!target || target->IsDead) return Finish(false);
    mDamage = damage;
    BeginFlight(target, height, prefab);
}

void Bullet::Update() {
    if (!IsUpdate) return;
    // It follows its target to the end, dead or not; only the hit asks whether it lives.
    if (mTarget) mEndPos = mTarget->transform()->position();
    if (IsArc()) {
        MiddleAndStepTime();
        bool arcDone = false;
        transform()->set_position(ArcPoint(arcDone));
    } else {
        FlyStraight();
    }
    if (FlownTime() > mArrowMaxFlyTime) return Finish(true);
    const Vector3 pos = transform()->position();
    if (Vector3::Distance(pos, mEndPos) <= mCheckDis) {
        if (mTarget && !mTarget->IsDead) mTarget->ReduceHp(static_cast<float>(mDamage));
        Finish(true);
    } else if (pos.y < kProjectileGroundY) {
        Finish(true);
    }
}

}  // namespace zorby
