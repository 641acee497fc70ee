/*
 * Turns three kinds of table row into the one SoldierData record, so a unit can read its numbers
 * the same way whichever table it came from. Each builder fills a fresh record and returns it by
 * value, sharing no state with the others. The side is decided here too: fixed for knights and
 * enemies, passed in by the caller for summoned monsters.
 */
#include "game/battle/SoldierData.h"

#include <cmath>

#include "game/data/TableRecords.h"

namespace zorby {

SoldierData SoldierData::PlayerArmyData(const brisko::KnightArmyDefine& row) {
    SoldierData d;
    d.isEnemy = false;
    d.atk = row.Atk;
    d.def = row.Def;
    d.attackSpeed = row.AttackSpeed;
    d.moveSpeed = row.MoveSpeed;
    d.attackRange = row.AttackRange;
    d.skillID = row.SkillID;
    d.teamSkillID = 0;
    d.maxHp = row.MaxHp;
    d.killMoney = 0;
    d.recycleMoney = row.RecycleMoney;
    d.levelUpID = row.LevelUpId;
    d.armyNum = row.ArmyNum;
    d.soldierID = row.ID;
    d.nameAlise = row.AnimPreName;
    d.arrowFlyHeight = row.BulletFlyHeight;
    d.hpBarHeight = row.HpBarHeight;
    d.modelCenter = row.ModelCenter;
    d.modelR = row.ModelR;
    d.originScale = row.ScaleNum;
    // The cast checks no range, so the table must use the numbering of SoldierKindType: 2 becomes
    // Archer.
    d.kind = static_cast<SoldierKindType>(row.SoldierKind);
    d.eyeRange = row.EyeRange;
    return d;
}

SoldierData SoldierData::EnemyArmyData(const brisko::EnemyArmyDefine& row, float rate) {
    SoldierData d;
    d.isEnemy = true;
    // Rounds up, so a fraction is never lost: Atk 15 at rate 1.5 gives 22.5, stored as 23. Defence
    // below stays unscaled.
    d.atk = static_cast<int>(std::ceil(static_cast<double>(row.Atk) * rate));
    d.def = row.Def;
    d.attackSpeed = row.AttackSpeed;
    d.moveSpeed = row.MoveSpeed;
    d.attackRange = row.AttackRange;
    d.skillID = row.SkillID;
    d.teamSkillID = row.TeamSkillID;
    d.maxHp = static_cast<int>(std::ceil(static_cast<double>(row.MaxHp) * rate));
    d.killMoney = row.KillMoney;
    d.recycleMoney = 0;
    d.levelUpID = 0;
    d.armyNum = 1;
    d.soldierID = row.ID;
    d.nameAlise = row.AnimPreName;
    d.arrowFlyHeight = row.BulletFlyHeight;
    d.hpBarHeight = row.HpBarHeight;
    d.modelCenter = row.ModelCenter;
    d.modelR = row.ModelR;
    d.originScale = row.ScaleNum;
    d.kind = static_cast<SoldierKindType>(row.SoldierKind);
    d.eyeRange = row.EyeRange;
    return d;
}

// Fields not assigned here, recycleMoney and levelUpID, keep their default of 0.
SoldierData SoldierData::MonsterArmyData(const brisko::CallMonsterDefine& row, bool isEnemySlave) {
    SoldierData d;
    d.isEnemy = isEnemySlave;
    d.atk = row.Atk;
    d.def = row.Def;
    d.attackSpeed = row.AttackSpeed;
    d.moveSpeed = row.MoveSpeed;
    d.attackRange = row.AttackRange;
    d.skillID = row.SkillID;
    d.teamSkillID = 0;
    d.maxHp = row.MaxHp;
    d.killMoney = 0;
    d.armyNum = 1;
    d.soldierID = row.ID;
    d.nameAlise = row.AnimPreName;
    d.arrowFlyHeight = 0.0f;
    d.hpBarHeight = row.HpBarHeight;
    d.modelCenter = row.ModelCenter;
    d.modelR = row.ModelR;
    d.originScale = row.ScaleNum;
    d.kind = SoldierKindType::None;
    // With zero range, a search for units closer than eyeRange finds none.
    d.eyeRange = 0.0f;
    return d;
}

}  // namespace zorby
