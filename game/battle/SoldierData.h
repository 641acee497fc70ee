#pragma once
// The per-unit combat record and the enumerations every battle piece shares. A unit copies
// its record when it is set up; the summon event carries a copy of the summoner's.
#include <cstdint>
#include <string>

namespace brisko {
struct CallMonsterDefine;
struct EnemyArmyDefine;
struct KnightArmyDefine;
}  // namespace brisko

namespace zorby {

// Where an enemy stands in its entrance; knights only use None and ReadyForFight.
enum class EnemyState {
    None = 0,
    Born = 1,
    WalkingOut = 2,
    Dismiss = 3,
    StandInLine = 4,
    LaunchTeamSkill = 5,
    TroopsMarch = 6,
    ReadyForFight = 7,
};

// A unit's kind as the tables give it; summoned monsters are None.
enum class SoldierKindType {
    None = 0,
    Infantry = 1,
    Archer = 2,
    Spearman = 3,
    Catapult = 4,
    Mage = 5,
    HeavyInfantry = 6,
    Cavalry = 7,
    MAX = 8,
};

// The `AreaType` of a skill record.
enum class AttackAreaType { None = 0, Circle = 1, Sector = 2, Rectangle = 3 };

struct SoldierData {
    bool isEnemy = false;
    int atk = 0;
    int def = 0;
    float attackSpeed = 0.0f;   // seconds between two arrows of an archer
    float moveSpeed = 0.0f;
    float attackRange = 0.0f;   // stopping distance; a target inside it is in reach
    int64_t skillID = 0;
    int64_t teamSkillID = 0;    // enemies only
    int maxHp = 0;
    int killMoney = 0;
    int recycleMoney = 0;
    int64_t levelUpID = 0;
    int armyNum = 1;
    int64_t soldierID = 0;
    std::string nameAlise;      // prefix of the animation names
    float arrowFlyHeight = 0.0f;
    float hpBarHeight = 0.0f;
    float modelCenter = 0.0f;
    float modelR = 0.0f;
    float originScale = 1.0f;
    SoldierKindType kind = SoldierKindType::None;
    float eyeRange = 0.0f;      // sight during the troops march

    static SoldierData PlayerArmyData(const brisko::KnightArmyDefine& row);
    // `rate` scales attack and HP (the stage's HpRate, 1 without a stage).
    static SoldierData EnemyArmyData(const brisko::EnemyArmyDefine& row, float rate);
    static SoldierData MonsterArmyData(const brisko::CallMonsterDefine& row, bool isEnemySlave);
};

}  // namespace zorby
