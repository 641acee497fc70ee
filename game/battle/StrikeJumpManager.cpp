#include "game/battle/StrikeJumpManager.h"

#include <algorithm>

#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/battle/SoldierController.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableRecords.h"

namespace zorby {

using engine::Vector3;

namespace {

constexpr float kRayLength = 100.0f;

// Straight down from above the point (at least from height 1), against one named layer.
bool RayDown(Vector3 p, const std::string& layer, engine::RaycastHit& hit) {
    Vector3 origin(p.x, std::max(p.y, 1.0f), p.z);
    return engine::Physics::Raycast(origin, Vector3::down(), hit, kRayLength, engine::LayerMask::GetMask({layer}));
}

}  // namespace

StrikeJumpManager::StrikeJumpManager(SoldierController* owner) : mSoldier(owner) {}
StrikeJumpManager::~StrikeJumpManager() = default;

void StrikeJumpManager::StrikeJump(Vector3 explosionCenterPos, float explosionRadius,
                                   const brisko::StrikeJumpDefine& stikeData, bool checkFallingDown) {
    if (!mSoldier || mSoldier->IsDead) return;
    mCheckFallingDown = checkFallingDown;
    mIsFallOffCliff = false;
    mFlyType = StrikeFlyType::Parabola;
    mFallDownSpeed = stikeData.FallOffSpeed;
    mStartTime = engine::Time::time();
    mStartPos = mSoldier->transform()->position();

    const Vector3 center(explosionCenterPos.x, mStartPos.y, explosionCenterPos.z);
    const float d = Vector3::Distance(mStartPos, center);
    const float fromCentre = explosionRadius > 0.0f ? d / explosionRadius : 1.0f;
    mFlyHeight = std::max(stikeData.MinJumpHeight, std::min(stikeData.MaxJumpHeight * (1.0f - fromCentre),
                                                             stikeData.MaxJumpHeight));
    // Thrown outward by the blast's radius; a unit on the centre has no way out and goes
    // straight up.
    mEndPos = brisko::Utils::GetPosOutLine(center, mStartPos, explosionRadius);
    engine::RaycastHit hit;
    if (checkFallingDown && RayDown(mEndPos, GlobalConstant::LayerName_DeathArea, hit)) {
        mIsFallOffCliff = true;
        mEndPos.y -= mFallOffCliffBoomDistance;
    }
    mMiddlePos = Vector3((mStartPos.x + mEndPos.x) * 0.5f, mStartPos.y + mFlyHeight, (mStartPos.z + mEndPos.z) * 0.5f);
    // The flight lasts for its ground distance or its climb and fall, whichever is longer,
    // so a unit thrown straight up really rises before it lands.
    const float path = std::max(Vector3::Distance(mEndPos, mStartPos), 2.0f * mFlyHeight);
    mSetpTime = stikeData.MoveSpeed > 0.0f ? path / stikeData.MoveSpeed : 0.0f;
    mBezier = std::make_unique<brisko::Bezier>(mStartPos, mMiddlePos, mEndPos);
    mIsStrikJump = true;
}

void StrikeJumpManager::OnUpdate() {
    if (!mIsStrikJump) return;
    if (!mSoldier || mSoldier->IsDead || !mBezier) {
        mIsStrikJump = false;
        return;
    }
    engine::Transform* t = mSoldier->transform();
    if (mFlyType == StrikeFlyType::Parabola) {
        const float elapsed = engine::Time::time() - mStartTime;
        const float u = mSetpTime > 0.0f ? std::min(1.0f, elapsed / mSetpTime) : 1.0f;
        if (u < 1.0f) {
            t->set_position(mBezier->GetPointAtTime(u));
            return;
        }
        t->set_position(mEndPos);
        if (mIsFallOffCliff) {
            mIsStrikJump = false;
            mSoldier->SoldierDead();
        } else if (mCheckFallingDown) {
            engine::RaycastHit hit;
            if (RayDown(mEndPos, GlobalConstant::LayerName_Ground, hit)) mEndPos = hit.point;
            mFlyType = StrikeFlyType::Line;
        } else {
            mIsStrikJump = false;
            mSoldier->StrikeJumpEnd();
        }
        return;
    }
    // The drop onto the ground below; without a fall speed it lands at once.
    const float step = mFallDownSpeed > 0.0f ? mFallDownSpeed * engine::Time::deltaTime()
                                             : Vector3::Distance(t->position(), mEndPos);
    t->set_position(Vector3::MoveTowards(t->position(), mEndPos, step));
    if (Vector3::Distance(t->position(), mEndPos) >= mCheckDis) return;
    mIsStrikJump = false;
    if (mIsFallOffCliff) mSoldier->SoldierDead();
    else mSoldier->StrikeJumpEnd();
}

}  // namespace zorby
