/*
 * Flies one projectile from launch to impact. FlyToTarget and FlyToPoint set the aim and hand over
 * to BulleyFly, which shifts the end point, records the start and switches Update on. Update moves
 * the shot along an arc, a wave or a straight line until it lands or its time runs out. A landing
 * goes through AttackTarget and then removes the object, at once or after a delay; a timeout
 * removes it without a hit.
 */
#include "game/battle/SkillBullet.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/Arrow.h"
#include "game/battle/AttackAreaParam.h"
#include "game/battle/SoldierController.h"
#include "game/battle/TrapController.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/TableRecords.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using engine::Vector3;

SkillBullet::SkillBullet() = default;
SkillBullet::~SkillBullet() = default;

void SkillBullet::FlyToTarget(SoldierController* target, const brisko::BulletDefine& data, int damage, int atk,
                              std::shared_ptr<engine::Prefab> effect, bool isEnemy, Vector3 offset) {
    mTarget = target;
    // Without a target the shot is aimed at the world origin.
    mEndPos = target ? target->transform()->position() : Vector3::zero();
    BulleyFly(data, damage, atk, std::move(effect), isEnemy, offset);
}

void SkillBullet::FlyToPoint(Vector3 pointPos, const brisko::BulletDefine& data, int damage, int atk,
                             std::shared_ptr<engine::Prefab> effect, bool isEnemy, Vector3 offset) {
    mTarget = nullptr;
    mEndPos = pointPos;
    BulleyFly(data, damage, atk, std::move(effect), isEnemy, offset);
}

void SkillBullet::RandomSpread() {
    // Each axis is rolled separately, so the points fill a square and not a circle: with r at 2, a
    // corner lies about 2.8 away.
    const float r = bulletData->DropPointRandomRadius;
    mEndPos.x += engine::Random::Range(-r, r);
    mEndPos.z += engine::Random::Range(-r, r);
}

void SkillBullet::BulleyFly(const brisko::BulletDefine& data, int damage, int atk,
                            std::shared_ptr<engine::Prefab> effect, bool isEnemy, Vector3 offset) {
    effectPrefab = std::move(effect);
    mIsEnemy = isEnemy;
    mDamage = damage;
    mTrapAtk = atk;
    // Only the address is kept and Update reads through it, so the record has to outlive the
    // projectile.
    bulletData = &data;
    mBulletType = static_cast<BulletType>(data.BulletType);
    mDropPointType = static_cast<DropPointType>(data.DropPointType);
    mBulletFlyType = static_cast<BulletFlyType>(data.BulletFlyType);
    if (engine::Random::Range(0, 100) >= 50) leftOrRight = -1;

    const bool hasOffset = !brisko::Utils::IsEmpty(offset);
    // Horizontal shifts along z and Vertical along x, but a given offset replaces that shift. A
    // zero offset counts as none. RandomCircle uses neither, and the remaining types leave the end
    // point alone.
    switch (mDropPointType) {
        case DropPointType::Horizontal:
            if (hasOffset) mEndPos += offset;
            else mEndPos.z += data.DropPointParam;
            if (data.DropPointRandomRadius > 0.0f) RandomSpread();
            break;
        case DropPointType::Vertical:
            if (hasOffset) mEndPos += offset;
            else mEndPos.x += data.DropPointParam;
            if (data.DropPointRandomRadius > 0.0f) RandomSpread();
            break;
        case DropPointType::RandomCircle:
            RandomSpread();
            break;
        default:
            break;
    }

    mStartPos = LaunchPoint(transform());
    if (data.BulletSpeed <= 0.0f)
        engine::Log::Error("bullet {} has no speed: it never arrives and is removed after its flight time", data.ID);

    if (mBulletFlyType == BulletFlyType::Parabola) {
        mStartTime = engine::Time::time();
        // A distance of 20 at speed 10 gives a flight of 2 seconds.
        mSetpTime = Vector3::Distance(mEndPos, mStartPos) / data.BulletSpeed;
        // The height is an absolute y, not one measured from the start or the end.
        mMiddlePos = Vector3((mStartPos.x + mEndPos.x) * 0.5f, data.BulletFlyHeight, (mStartPos.z + mEndPos.z) * 0.5f);
    } else {
        transform()->LookAt(mEndPos);
    }
    mLastUpdateTime = engine::Time::realtimeSinceStartup();
    IsUpdate = true;
    if (mBulletFlyType == BulletFlyType::SCurve) {
        // Rolled per shot, so waves launched together do not run in step.
        mFrequency = engine::Random::Range(1.0f, 2.0f);
        mAmplitude = engine::Random::Range(1.0f, 10.0f);
    }
}

void SkillBullet::Update() {
    if (!IsUpdate || !bulletData) return;
    // Only this drop type homes; the others keep the end point from the launch. When the target
    // dies, the shot flies on to its last known position.
    if (mDropPointType == DropPointType::None && mTarget && !mTarget->IsDead)
        mEndPos = mTarget->transform()->position();

    engine::Transform* t = transform();
    const float dt = engine::Time::deltaTime();
    bool arcDone = false;
    switch (mBulletFlyType) {
        case BulletFlyType::Parabola: {
            if (!mBezier) mBezier = std::make_unique<brisko::Bezier>(mStartPos, mMiddlePos, mEndPos);
            // Worked out anew in each frame, so a homing target that walks away lengthens the
            // flight and slows progress along the curve.
            mSetpTime = Vector3::Distance(mEndPos, mStartPos) / bulletData->BulletSpeed;
            mMiddlePos = Vector3((mStartPos.x + mEndPos.x) * 0.5f, bulletData->BulletFlyHeight,
                                 (mStartPos.z + mEndPos.z) * 0.5f);
            const float elapsed = engine::Time::time() - mStartTime;
            // A shot that starts at its own end has a flight time of 0 and lands at once, without
            // a division by zero.
            const float u = mSetpTime > 0.0f ? std::min(1.0f, elapsed / mSetpTime) : 1.0f;
            Vector3 p = mBezier->GetPointAtTime(u);
            t->LookAt(p);
            t->set_position(p);
            // The curve keeps its first end: once it is flown the shot has landed, even when
            // a homing target moved on.
            arcDone = u >= 1.0f;
            break;
        }
        case BulletFlyType::SCurve: {
            mArcVal += dt;
            Vector3 p = Vector3::MoveTowards(t->position(), mEndPos, mSpeed * dt);
            // The z from MoveTowards is replaced, not added to: the sine swings around z = 0 while
            // x and y close in on the end. leftOrRight mirrors the swing.
            p.z = std::sin(mArcVal * static_cast<float>(leftOrRight) * mFrequency) * mAmplitude;
            t->set_position(p);
            break;
        }
        default:
            // Steered from where it is, so a homing shot meets a target that moves aside.
            t->Translate((mEndPos - t->position()).normalized() * bulletData->BulletSpeed * dt, engine::Space::World);
            break;
    }

    const float flown = engine::Time::realtimeSinceStartup() - mLastUpdateTime;
    const float maxFly = mBulletFlyType == BulletFlyType::Normal ? mArrowMaxFlyTime : mCurveMaxFlyTime;
    // Checked before the landing, so a shot that is out of time does no damage even if it reaches
    // its end in this same frame.
    if (flown > maxFly) {
        DestroyBullet(true);
        return;
    }
    const Vector3 pos = t->position();
    if (arcDone || Vector3::Distance(pos, mEndPos) <= mCheckDis || pos.y < kProjectileGroundY) {
        AttackTarget();
        if (bulletData->ArriveTargetHandle > 0) {
            // Stops Update during the delay; otherwise the shot would strike again in every frame
            // until it is removed. DestroyBullet is not called on this path, so its effect and hit
            // sound are not played here.
            IsUpdate = false;
            engine::Object::Destroy(gameObject(), bulletData->ArriveTargetDelayTime);
        } else {
            DestroyBullet(false);
        }
    }
}

void SkillBullet::AttackTarget() {
    // Boom strikes around mEndPos whether or not a target is set. Other types hurt only a living
    // target, so one sent by FlyToPoint does no direct damage.
    if (mBulletType == BulletType::Boom) {
        AttackAreaParam aap(mDamage, bulletData->StrikeID, 0.0f, {bulletData->BuffID}, mTrapAtk, 0, mIsEnemy);
        brisko::EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_CIRCLE, mEndPos, bulletData->BulletParam, aap);
    } else if (mTarget && !mTarget->IsDead) {
        mTarget->ReduceHp(static_cast<float>(mDamage));
    }
    // Uses the projectile's actual position, which can differ from mEndPos by up to mCheckDis or
    // more after a ground hit.
    TrapController::AddTrap(bulletData->TrapID, transform()->position(), mTrapAtk, mIsEnemy);
}

void SkillBullet::DestroyBullet(bool isTimeOut) {
    IsUpdate = false;
    // Only a real landing gets the effect and the sound. The effect is placed at height 0 below
    // the projectile, wherever it came down.
    if (!isTimeOut) {
        const Vector3 pos = transform()->position();
        if (effectPrefab && effectPrefab->root())
            brisko::Utils::PlayEffectUsePool(effectPrefab->root(), Vector3(pos.x, 0.0f, pos.z), bulletData->EffectDuring);
        if (!bulletData->HitSound.empty()) brisko::SoundManager::Instance().PlaySoundByName(bulletData->HitSound, false);
    }
    engine::Object::Destroy(gameObject());
}

void SkillBullet::OnDestroy() {
    mTarget = nullptr;
    mBezier.reset();
    effectPrefab.reset();
}

}  // namespace zorby
