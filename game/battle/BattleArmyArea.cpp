// Area blows: a circle, a strip running back from its centre, and a sector around the caster's
// heading. A blow at the opponents hurts, buffs and knocks back every unit inside; a blow for
// the caster's own side only buffs.
#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "game/battle/BattleArmy.h"
#include "game/battle/BuffManager.h"
#include "game/battle/SoldierController.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/TableRecords.h"

namespace zorby {

using engine::Vector3;

namespace {

// Height plays no part in a strip; the box reaches this far up and down.
constexpr float kAnyHeight = 1e9f;

// The side a blow lands on: the caster's opponents, or the caster's own side for a helping one.
bool TargetIsEnemySide(const AttackAreaParam& aap) { return aap.IsBuffForEnemy ? !aap.IsEnemy : aap.IsEnemy; }

const brisko::StrikeJumpDefine* StrikeOf(const AttackAreaParam& aap) {
    return aap.IsBuffForEnemy && aap.strikeID > 0 ? brisko::DataManager::Instance().GetStrikeJumpByID(aap.strikeID)
                                                  : nullptr;
}

}  // namespace

bool BattleArmy::FallingDownFor(int64_t strikeID) const {
    return strikeID > 0 && mStageData && mStageData->FallingDown > 0;
}

void BattleArmy::HitOpponent(SoldierController& unit, Vector3 center, float radius, const AttackAreaParam& aap,
                             const brisko::StrikeJumpDefine* strike, bool fallingDown) {
    unit.ReduceHp(static_cast<float>(aap.damage - unit.CurDef()));
    if (BuffManager* buffs = unit.buffMgr()) buffs->AddMoreBuff(aap.buffs, aap.atk);
    unit.StrikeJumpBegin(center, radius, strike, fallingDown);
}

void BattleArmy::AttackEnemyInCircle(Vector3 center, float radius, AttackAreaParam& aap) {
    const Vector3 r(radius, radius, radius);
    const brisko::StrikeJumpDefine* strike = StrikeOf(aap);
    const bool falling = FallingDownFor(aap.strikeID);
    for (SoldierController* u : UnitsInBox(TargetIsEnemySide(aap), center - r, center + r)) {
        if (u->IsDead || !(Vector3::Distance(u->transform()->position(), center) < radius)) continue;
        if (aap.IsBuffForEnemy) HitOpponent(*u, center, radius, aap, strike, falling);
        else if (BuffManager* buffs = u->buffMgr()) buffs->AddMoreBuff(aap.buffs, aap.atk);
    }
}

void BattleArmy::AttackEnemyInRectangle(Vector3 center, engine::Vector2 polygonParam, AttackAreaParam& aap) {
    const float length = polygonParam.x, width = polygonParam.y;
    // From the centre back along -x: the strip does not turn with the caster.
    const std::vector<Vector3> corners =
        brisko::Utils::GetRectangleVertexs(center, engine::Vector2(-length / 2, 0.0f), engine::Vector2(length, width));
    Vector3 lo(corners[0].x, -kAnyHeight, corners[0].z), hi(corners[0].x, kAnyHeight, corners[0].z);
    for (const Vector3& c : corners) {
        lo.x = std::min(lo.x, c.x);
        lo.z = std::min(lo.z, c.z);
        hi.x = std::max(hi.x, c.x);
        hi.z = std::max(hi.z, c.z);
    }
    const brisko::StrikeJumpDefine* strike = StrikeOf(aap);
    const bool falling = FallingDownFor(aap.strikeID);
    for (SoldierController* u : UnitsInBox(TargetIsEnemySide(aap), lo, hi)) {
        if (u->IsDead || !brisko::Utils::IsPointInPolygon(u->transform()->position(), corners)) continue;
        if (aap.IsBuffForEnemy) HitOpponent(*u, center, length, aap, strike, falling);
        else if (BuffManager* buffs = u->buffMgr()) buffs->AddMoreBuff(aap.buffs, aap.atk);
    }
}

void BattleArmy::AttackEnemyInSector(Vector3 center, engine::Vector2 polygonParam, AttackAreaParam& aap) {
    const float radius = polygonParam.x, half = polygonParam.y / 2;
    const Vector3 r(radius, radius, radius);
    const brisko::StrikeJumpDefine* strike = StrikeOf(aap);
    const bool falling = FallingDownFor(aap.strikeID);
    for (SoldierController* u : UnitsInBox(TargetIsEnemySide(aap), center - r, center + r)) {
        if (u->IsDead) continue;
        const Vector3 p = u->transform()->position();
        if (!(Vector3::Distance(p, center) < radius)) continue;
        float bearing = brisko::Utils::Get360Angle(center, p);
        if (bearing >= 360.0f) bearing = 0.0f;
        // Not wrapped: a sector around 10 degrees does not reach 355.
        if (bearing < aap.soldierAngle - half || bearing > aap.soldierAngle + half) continue;
        if (aap.IsBuffForEnemy) HitOpponent(*u, center, radius, aap, strike, falling);
        else if (BuffManager* buffs = u->buffMgr()) buffs->AddMoreBuff(aap.buffs, aap.atk);
    }
}

}  // namespace zorby
