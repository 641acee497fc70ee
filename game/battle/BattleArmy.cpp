/*
 * Keeps the unit lists of both sides, announces their sizes as units come and go, and adds up the
 * gold for removed enemies. Searches go through one index per side, which is handed that side's
 * current list on every call; AddSoldier and UnitMovedOutOfTurn invalidate it. Awake puts the area
 * and summon handlers on the event bus and OnDestroy takes the same ones off, with mArmySubscribed
 * keeping the two in step. The centre of a side is cached per frame and stays zero until
 * mBattleStarted is set.
 */
#include "game/battle/BattleArmy.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/MonsterController.h"
#include "game/battle/SoldierController.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

namespace {

// Every event the armies answer, with its handler; one list for both directions.
template <class Fn>
void ForEachArmySubscription(Fn&& fn) {
    fn(MsgType::ATTACK_TARGET_IN_CIRCLE, &BattleArmy::AttackEnemyInCircle);
    fn(MsgType::ATTACK_TARGET_IN_RECTANGLE, &BattleArmy::AttackEnemyInRectangle);
    fn(MsgType::ATTACK_TARGET_IN_SECTOR, &BattleArmy::AttackEnemyInSector);
    fn(MsgType::CALL_MONSTER, &BattleArmy::CallMonster);
}

// The first and the last unit of a list that still exists.
SoldierController* FirstAlive(const SoldierList& list) {
    // Entries can be empty references, so the front of the list is not necessarily a unit.
    for (const auto& u : list)
        if (u) return u.get();
    return nullptr;
}
SoldierController* LastAlive(const SoldierList& list) {
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it) return it->get();
    return nullptr;
}

}  // namespace

void BattleArmy::Awake() {
    if (mArmySubscribed) return;
    // Permanent, or the purge after the battle scene's own load would drop them.
    ForEachArmySubscription([this](const std::string& name, auto method) {
        EventBus::MarkPermanent(name);
        EventBus::Subscribe(name, this, method);
    });
    mArmySubscribed = true;
}

void BattleArmy::OnDestroy() {
    if (!mArmySubscribed) return;
    ForEachArmySubscription([this](const std::string& name, auto method) { EventBus::Unsubscribe(name, this, method); });
    mArmySubscribed = false;
}

void BattleArmy::AddSoldier(SoldierController* unit) {
    if (!unit) return;
    (unit->IsEnemy() ? mEnemySoldiers : mKnightSoldiers).push_back(unit);
    IndexOf(unit->IsEnemy()).Invalidate();
    BattlePowerStatus();
}

void BattleArmy::RemoveSoldier(SoldierController* unit, int killMoney) {
    if (!unit || !unit->IsDead) return;
    auto& list = unit->IsEnemy() ? mEnemySoldiers : mKnightSoldiers;
    if (auto it = std::find(list.begin(), list.end(), unit); it != list.end()) {
        list.erase(it);
        // Paid with the removal, so a unit reported dead twice pays once.
        if (unit->IsEnemy()) {
            mAwardGold += killMoney;
            // Sends the running total, not this kill's share: with 20 already earned, a kill worth
            // 5 broadcasts 25.
            EventBus::Broadcast(MsgType::REFRESH_TEMP_BATTLE_GOLD, static_cast<int64_t>(mAwardGold));
        }
    }
    const SoldierData& data = unit->sData();
    // Runs even when the unit was no longer in its side list; only the gold depends on that
    // removal.
    RemoveMonsterSlave(data.soldierID, unit->GetInstanceID(), data.kind);
    if (mMonsterSoldiers && data.kind == SoldierKindType::None) {
        auto& monsters = *mMonsterSoldiers;
        auto it = std::find_if(monsters.begin(), monsters.end(), [unit](const auto& m) { return m.get() == unit; });
        if (it != monsters.end()) monsters.erase(it);
    }
    BattlePowerStatus();
}

void BattleArmy::BattlePowerStatus() {
    EventBus::Broadcast(MsgType::BATTLE_INFO, static_cast<int>(mEnemySoldiers.size()),
                        static_cast<int>(mKnightSoldiers.size()));
}

Vector3 BattleArmy::GetFirstEnemyPos() const {
    SoldierController* u = FirstAlive(mEnemySoldiers);
    // The assigned formation place, not the transform's position, so the answer does not shift
    // while the unit marches or fights.
    return u ? u->FormationPos : Vector3::zero();
}

Vector3 BattleArmy::GetEndEnemyPos() const {
    SoldierController* u = LastAlive(mEnemySoldiers);
    return u ? u->FormationPos : Vector3::zero();
}

Vector3 BattleArmy::SideCentre(const SoldierList& list, CentreCache& cache) const {
    if (!mBattleStarted) return Vector3::zero();
    const int frame = engine::Time::frameCount();
    // The list size is part of the key, so a unit added or removed later in the same frame forces
    // a new mean.
    if (cache.frame == frame && cache.count == list.size()) return cache.centre;
    Vector3 sum;
    int n = 0;
    for (const auto& u : list) {
        if (!u) continue;
        sum = sum + u->transform()->position();
        ++n;
    }
    // Divided by the units counted, not by the list size: x values 2 and 6 beside one empty entry
    // give 4. With n at 0 the centre is zero instead of a division by zero.
    cache = {frame, list.size(), n > 0 ? sum / static_cast<float>(n) : Vector3::zero()};
    return cache.centre;
}

Vector3 BattleArmy::CalculateEnemyCenterPos() const { return SideCentre(mEnemySoldiers, mEnemyCentre); }
Vector3 BattleArmy::CalculateKnightCenterPos() const { return SideCentre(mKnightSoldiers, mKnightCentre); }

SoldierController* BattleArmy::FindNearest(bool enemySide, Vector3 from) {
    return IndexOf(enemySide).Nearest(GetSelfSideList(enemySide), from);
}

SoldierController* BattleArmy::FindFirstWithin(bool enemySide, Vector3 from, float range) {
    return IndexOf(enemySide).FirstWithin(GetSelfSideList(enemySide), from, range);
}

std::vector<SoldierController*> BattleArmy::UnitsInBox(bool enemySide, Vector3 min, Vector3 max) {
    return IndexOf(enemySide).InBox(GetSelfSideList(enemySide), min, max);
}

// The caller does not say whose unit moved, so both indexes are dropped.
void BattleArmy::UnitMovedOutOfTurn() {
    mKnightIndex.Invalidate();
    mEnemyIndex.Invalidate();
}

}  // namespace zorby
