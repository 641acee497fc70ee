/*
 * Spawns a trap model from its table row and runs it frame by frame: one clock counts up to the
 * next hit while another counts the lifetime down. AddTrap hands the row to Init, which must run
 * before Update does anything. Each hit is broadcast on the event bus with the shape taken from
 * the row, so the trap itself never looks up its targets. IsOver weighs the hits left and the time
 * left by display type.
 */
#include "game/battle/TrapController.h"

#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/battle/AttackAreaParam.h"
#include "game/battle/SoldierData.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/TableRecords.h"

namespace zorby {

using engine::Vector3;

namespace {
// TrapDisplayType: 0 ends after its hits, 1 after its time.
constexpr int kEndsByHits = 0;
constexpr int kEndsByTime = 1;
}  // namespace

void TrapController::AddTrap(int64_t trapID, Vector3 pos, int atk, bool isEnemy) {
    if (trapID <= 0) return;
    const brisko::TrapDefine* trap = brisko::DataManager::Instance().GetTrapByID(trapID);
    if (!trap) return;
    engine::GameObject* go =
        brisko::Utils::CreateGameObjectWithName(fmt::format("Prefabs/Model/{0}", trap->TrapPrefab), nullptr);
    if (!go) return;
    go->transform()->set_position(pos);
    if (auto* c = go->GetComponent<TrapController>()) {
        c->Init(*trap, atk, isEnemy);
    } else {
        // Nothing would ever take the model away again.
        engine::Log::Error("trap {} model {} has no TrapController", trap->ID, trap->TrapPrefab);
        engine::Object::Destroy(go);
    }
}

void TrapController::Init(const brisko::TrapDefine& trap, int atk, bool isEnemy) {
    mIsEnemy = isEnemy;
    // Only the address is kept, so the row has to outlive the trap.
    mTrapData = &trap;
    if (!trap.EffectName.empty())
        mLoadEffect = engine::Resources::LoadAsync<engine::Prefab>(fmt::format("Prefabs/Effects/{0}", trap.EffectName));
    // Fractions round up: a value of 10 with 50 percent of an attack of 55 gives 37.5, stored as
    // 38.
    mDamage = static_cast<int>(std::ceil(trap.DamageValue + static_cast<float>(atk) * trap.DamagePercent * 0.01f));
    // Without a positive During the clock stays at FLT_MAX and in practice never runs out.
    if (trap.During > 0.0f) mUpdateTimeDelta = trap.During;
    // Starting at the full interval makes the first hit land on the first update with time
    // passing, not one interval later.
    mAttackTimeDelta = trap.DamageTime;
    mCurDamageCount = trap.DamageCount;
    mIsUpdate = true;
}

// A timed trap ends with its time and counts no hits; any other trap ends after its hits,
// and after its time as well when it has one. So a trap of an unknown display type, or a
// timed one without a time, still goes.
bool TrapController::IsOver() const {
    const bool timed = mTrapData->During > 0.0f;
    if (mTrapData->TrapDisplayType == kEndsByTime && timed) return mUpdateTimeDelta <= 0.0f;
    if (mCurDamageCount <= 0) return true;
    // True only for display types other than 0 and 1; type 0 ignores its time even when During is
    // set.
    return mTrapData->TrapDisplayType != kEndsByHits && timed && mUpdateTimeDelta <= 0.0f;
}

void TrapController::Update() {
    if (!mIsUpdate || !mTrapData) return;
    // The effect loads in the background; hits that land before it is ready do their damage
    // without showing it.
    if (!mEffect && mLoadEffect && mLoadEffect->isDone()) mEffect = mLoadEffect->As<engine::Prefab>();
    const float dt = engine::Time::deltaTime();
    mAttackTimeDelta += dt;
    mUpdateTimeDelta -= dt;
    if (IsOver()) {
        mIsUpdate = false;
        engine::Object::Destroy(gameObject());
    }
    if (mAttackTimeDelta > mTrapData->DamageTime) {
        // The excess is dropped, not carried over: with an interval of 0.5 and frames of 0.2, hits
        // come every 0.6.
        mAttackTimeDelta = 0.0f;
        Hit();
        if (mEffect && mEffect->root()) brisko::Utils::PlayEffectUsePool(mEffect->root(), transform()->position(), 0.0f);
        --mCurDamageCount;
    }
}

void TrapController::Hit() {
    AttackAreaParam aap(mDamage, 0, 0.0f, {}, 0, 0, mIsEnemy);
    const Vector3 pos = transform()->position();
    const engine::Vector2 shape(mTrapData->AreaParam1, mTrapData->AreaParam2);
    switch (static_cast<AttackAreaType>(mTrapData->AreaType)) {
        case AttackAreaType::Circle:
            brisko::EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_CIRCLE, pos, mTrapData->AreaParam1, aap);
            break;
        case AttackAreaType::Sector:
            brisko::EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_SECTOR, pos, shape, aap);
            break;
        case AttackAreaType::Rectangle:
            brisko::EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_RECTANGLE, pos, shape, aap);
            break;
        // An unknown area type reaches nobody, yet Update still spends one of the hits.
        default:
            break;
    }
}

}  // namespace zorby
