#pragma once
// A trap left on the ground by a skill or a projectile: it hurts the placer's opponents at
// intervals and ends after its hits or its time.
#include <cfloat>
#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {
class Prefab;
class ResourceRequest;
}  // namespace engine

namespace brisko {
struct TrapDefine;
}

namespace zorby {

class TrapController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "TrapController";

    // Places trap `trapID`'s model at `pos`; nothing for an id <= 0 or a missing row.
    static void AddTrap(int64_t trapID, engine::Vector3 pos, int atk, bool isEnemy);
    void Init(const brisko::TrapDefine& trap, int atk, bool isEnemy);
    void Update() override;

    int Damage() const { return mDamage; }
    int HitsLeft() const { return mCurDamageCount; }
    bool IsUpdating() const { return mIsUpdate; }

private:
    void Hit();
    bool IsOver() const;

    const brisko::TrapDefine* mTrapData = nullptr;
    int mDamage = 0;
    bool mIsUpdate = false;
    float mUpdateTimeDelta = FLT_MAX;
    float mAttackTimeDelta = 0.0f;
    int mCurDamageCount = 0;
    std::shared_ptr<engine::Prefab> mEffect;
    std::shared_ptr<engine::ResourceRequest> mLoadEffect;
    bool mIsEnemy = false;
};

}  // namespace zorby
