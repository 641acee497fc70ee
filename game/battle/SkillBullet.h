#pragma once
// The projectile of a skill: it homes on its target, flies straight, in an arc or in a wave,
// lands with a spread, hits one unit or explodes in a circle, and may leave a trap.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class Prefab;
}

namespace brisko {
class Bezier;
struct BulletDefine;
}  // namespace brisko

namespace zorby {

class SoldierController;

class SkillBullet : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SkillBullet";
    enum class BulletType { Normal = 0, Boom = 1 };
    enum class DropPointType { None = 0, RandomCircle = 1, Vertical = 2, Horizontal = 3 };
    enum class BulletFlyType { Normal = 0, Parabola = 1, SCurve = 2 };
    static constexpr float mArrowMaxFlyTime = 3.0f;
    // Arcs and waves take longer than a straight shot, but one that cannot arrive (no speed,
    // a wave that never meets its point) must still go.
    static constexpr float mCurveMaxFlyTime = 10.0f;
    static constexpr float mCheckDis = 0.5f;

    SkillBullet();
    ~SkillBullet() override;

    void FlyToTarget(SoldierController* target, const brisko::BulletDefine& data, int damage, int atk,
                     std::shared_ptr<engine::Prefab> effectPrefab, bool isEnemy, engine::Vector3 offset);
    void FlyToPoint(engine::Vector3 pointPos, const brisko::BulletDefine& data, int damage, int atk,
                    std::shared_ptr<engine::Prefab> effectPrefab, bool isEnemy, engine::Vector3 offset);
    void Update() override;
    void OnDestroy() override;

    bool IsUpdate = false;
    engine::Vector3 EndPos() const { return mEndPos; }
    int Damage() const { return mDamage; }
    const brisko::BulletDefine* Data() const { return bulletData; }

private:
    void BulleyFly(const brisko::BulletDefine& data, int damage, int atk, std::shared_ptr<engine::Prefab> effectPrefab,
                   bool isEnemy, engine::Vector3 offset);
    void AttackTarget();
    void DestroyBullet(bool isTimeOut);
    void RandomSpread();

    std::shared_ptr<engine::Prefab> effectPrefab;
    engine::Ref<SoldierController> mTarget;
    engine::Vector3 mStartPos, mEndPos, mMiddlePos;
    float mStartTime = 0.0f;
    std::unique_ptr<brisko::Bezier> mBezier;
    float mSetpTime = 0.0f;
    float mLastUpdateTime = 0.0f;
    int mDamage = 0;
    BulletType mBulletType = BulletType::Normal;
    DropPointType mDropPointType = DropPointType::None;
    BulletFlyType mBulletFlyType = BulletFlyType::Normal;
    int mTrapAtk = 0;
    const brisko::BulletDefine* bulletData = nullptr;
    bool mIsEnemy = false;
    float mFrequency = 0.0f, mAmplitude = 0.0f, mArcVal = 0.0f;
    float mSpeed = 15.0f;
    int leftOrRight = 1;
};

}  // namespace zorby
