#pragma once
// Throws its unit away from a blast on an arc and lands it; over a death area the landing
// kills it.
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace brisko {
class Bezier;
struct StrikeJumpDefine;
}  // namespace brisko

namespace zorby {

class SoldierController;

class StrikeJumpManager {
public:
    enum class StrikeFlyType { Line = 0, Parabola = 1 };
    static constexpr float mCheckDis = 0.5f;
    static constexpr float mFallOffCliffBoomDistance = 2.0f;

    explicit StrikeJumpManager(SoldierController* owner);
    ~StrikeJumpManager();

    bool IsStrikJump() const { return mIsStrikJump; }
    void StrikeJump(engine::Vector3 explosionCenterPos, float explosionRadius, const brisko::StrikeJumpDefine& stikeData,
                    bool checkFallingDown);
    // Called by the owner every frame.
    void OnUpdate();

private:
    engine::Ref<SoldierController> mSoldier;
    bool mIsStrikJump = false;
    float mStartTime = 0.0f;
    engine::Vector3 mStartPos, mEndPos, mMiddlePos;
    std::unique_ptr<brisko::Bezier> mBezier;
    float mFlyHeight = 0.0f, mSetpTime = 0.0f, mFallDownSpeed = 0.0f;
    bool mCheckFallingDown = false, mIsFallOffCliff = false;
    StrikeFlyType mFlyType = StrikeFlyType::Parabola;
};

}  // namespace zorby
