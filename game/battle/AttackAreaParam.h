#pragma once
// What an area blow carries from its sender (a skill, an exploding projectile, a trap) to the
// battle, which owns both armies and applies it to every unit inside the area.
#include <cstdint>
#include <vector>

namespace zorby {

struct AttackAreaParam {
    int32_t damage = 0;             // before the target's defence
    int64_t strikeID = 0;           // knock-back record, <= 0 for none
    float soldierAngle = 0.0f;      // the caster's heading in degrees, centre of a sector
    std::vector<int64_t> buffs;     // given to every unit hit
    int32_t atk = 0;                // the caster's attack, for the buffs
    bool IsBuffForEnemy = true;     // true: hits the caster's opponents; false: helps its side
    bool IsEnemy = false;           // the caster's side

    AttackAreaParam() = default;
    // targetType 0 aims at the opponents, anything else at the caster's own side.
    AttackAreaParam(int32_t damage, int64_t strikeID, float soldierAngle, std::vector<int64_t> buffs, int32_t atk,
                    int targetType, bool casterIsEnemy)
        : damage(damage), strikeID(strikeID), soldierAngle(soldierAngle), buffs(std::move(buffs)), atk(atk),
          IsBuffForEnemy(targetType == 0), IsEnemy(casterIsEnemy) {}
};

}  // namespace zorby
