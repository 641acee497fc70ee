#pragma once
// The design records, one struct per table. Fields keep the designers' names and their declared
// order, which is also the field index used in the table file; numbers default to 0, strings to
// "", lists to empty.
#include <cstdint>
#include <string>
#include <vector>

namespace brisko {

// A soldier type; every star level of a line is its own row, chained by LevelUpId.
struct KnightArmyDefine {
    int64_t ID = 0;
    std::string ModelPrefab;
    std::string SoldierName;
    int32_t SoldierKind = 0;
    float HpBarHeight = 0;
    float ModelCenter = 0;
    float ModelR = 0;
    int32_t Rarity = 0;
    int32_t QualityLv = 0;
    std::string Icon;
    int32_t MaxHp = 0;
    int32_t Atk = 0;
    int32_t Def = 0;
    float EyeRange = 0;
    float AttackRange = 0;
    float AttackSpeed = 0;
    float MoveSpeed = 0;
    int64_t SkillID = 0;
    int32_t RecycleMoney = 0;
    int64_t LevelUpId = 0;
    int32_t ArmyNum = 0;
    std::string AnimPreName;
    float BulletFlyHeight = 0;
    int32_t DisplayOrder = 0;
    float ScaleNum = 0;
    std::string SoldierDesc;
    bool operator==(const KnightArmyDefine&) const = default;
};

// An enemy type placed by the formation files.
struct EnemyArmyDefine {
    int64_t ID = 0;
    std::string ModelPrefab;
    std::string EnemyName;
    int32_t SoldierKind = 0;
    float HpBarHeight = 0;
    float ModelCenter = 0;
    float ModelR = 0;
    int32_t TeamSkillID = 0;
    std::string Icon;
    int32_t MaxHp = 0;
    int32_t Atk = 0;
    int32_t Def = 0;
    float EyeRange = 0;
    float AttackRange = 0;
    float AttackSpeed = 0;
    float MoveSpeed = 0;
    int64_t SkillID = 0;
    int32_t KillMoney = 0;
    std::string AnimPreName;
    float BulletFlyHeight = 0;
    float ScaleNum = 0;
    float MinDifficultRate = 0;
    float MaxDifficultRate = 0;
    bool operator==(const EnemyArmyDefine&) const = default;
};

// One campaign level.
struct BattleStageDefine {
    int64_t ID = 0;
    std::string StageName;
    std::string SceneName;
    int32_t FallingDown = 0;
    int32_t StageType = 0;
    std::string FormationFileName;
    int32_t TakeOutCardCost = 0;
    std::vector<int32_t> DropKnightIDs;
    std::vector<int32_t> DropKnightRates;
    std::vector<int32_t> UnlockGridIndex;
    std::string UnlockItemValue;
    int64_t UnlockSoldierID = 0;
    std::vector<std::string> AddObjs;
    std::vector<std::string> ObjPositons;
    std::vector<std::string> ObjScales;
    float TeamFightTime = 0;
    std::vector<std::string> EnemyBornPos;
    std::string RunObstacle;
    std::vector<float> RunObstaclePos;
    float HpRate = 0;
    float DifficultRate = 0;
    bool operator==(const BattleStageDefine&) const = default;
};

// The pool of stages drawn after the campaign.
struct RandomStageDefine {
    int64_t ID = 0;
    std::vector<int32_t> Stages;
    int32_t TakeOutCardCost = 0;
    float ParamA = 0;
    float ParamB = 0;
    float ParamC = 0;
    bool operator==(const RandomStageDefine&) const = default;
};

// A unit or team skill.
struct ArmySkillDefine {
    int64_t ID = 0;
    std::string SkillName;
    std::string SkillIcon;
    std::string SkillDesc;
    int32_t skillType = 0;
    int32_t SkillTargetType = 0;
    int32_t AreaType = 0;
    float AreaParam1 = 0;
    float AreaParam2 = 0;
    int64_t StrikeID = 0;
    std::string SkillAction;
    float SkillDuring = 0;
    float CoolTime = 0;
    float DelayTime = 0;
    int32_t LaunchNumber = 0;
    int32_t StopSkillType = 0;
    std::vector<std::string> SkillEffect;
    std::vector<std::string> EffectAttach;
    std::vector<float> EffectAttachPos;
    std::vector<std::string> SkillSound;
    std::vector<float> EffectDuring;
    int32_t DamageRate = 0;
    std::vector<int64_t> BulletIDs;
    int64_t NextSkillID = 0;
    int32_t Movable = 0;
    float MoveSpeed = 0;
    std::vector<int64_t> BuffIDs;
    int64_t TrapID = 0;
    int64_t CallID = 0;
    bool operator==(const ArmySkillDefine&) const = default;
};

// A skill projectile.
struct BulletDefine {
    int64_t ID = 0;
    std::string BulletPrefab;
    int32_t BulletType = 0;
    float BulletParam = 0;
    int64_t StrikeID = 0;
    int32_t DamageRate = 0;
    float BulletSpeed = 0;
    int32_t BulletFlyType = 0;
    float BulletFlyHeight = 0;
    float RandomDelayTime = 0;
    int32_t DropPointType = 0;
    float DropPointParam = 0;
    float DropPointRandomRadius = 0;
    int32_t ArriveTargetHandle = 0;
    float ArriveTargetDelayTime = 0;
    std::string HitSound;
    std::string HitEffect;
    float EffectDuring = 0;
    int64_t BuffID = 0;
    int64_t TrapID = 0;
    bool operator==(const BulletDefine&) const = default;
};

// A timed effect on one unit.
struct BuffDefine {
    int64_t ID = 0;
    int32_t BuffType = 0;
    float During = 0;
    int32_t DamageCount = 0;
    float DamageTime = 0;
    float DamageValue = 0;
    int32_t DamagePercent = 0;
    std::string EffectName;
    std::string EffectAttach;
    std::vector<float> EffectAttachPos;
    std::string SoundName;
    int32_t Overlay = 0;
    bool operator==(const BuffDefine&) const = default;
};

// A trap left on the ground by a skill or projectile.
struct TrapDefine {
    int64_t ID = 0;
    std::string TrapPrefab;
    int32_t TrapDisplayType = 0;
    int32_t AreaType = 0;
    float AreaParam1 = 0;
    float AreaParam2 = 0;
    float During = 0;
    int32_t DamageCount = 0;
    float DamageTime = 0;
    float DamageValue = 0;
    int32_t DamagePercent = 0;
    std::string EffectName;
    std::string EffectAttach;
    bool operator==(const TrapDefine&) const = default;
};

// A monster summoned by a skill.
struct CallMonsterDefine {
    int64_t ID = 0;
    std::string ModelPrefab;
    std::string MonsterName;
    int32_t CallType = 0;
    int32_t CallCount = 0;
    std::vector<float> CallOffsetPos;
    float CallRadius = 0;
    int32_t MonsterStandType = 0;
    std::string CallEffect;
    float EffectDuring = 0;
    float HpBarHeight = 0;
    float ModelCenter = 0;
    float ModelR = 0;
    float LiveTime = 0;
    int32_t MaxHp = 0;
    int32_t Atk = 0;
    int32_t Def = 0;
    float AttackRange = 0;
    float AttackSpeed = 0;
    float MoveSpeed = 0;
    int64_t SkillID = 0;
    std::string AnimPreName;
    float ScaleNum = 0;
    bool operator==(const CallMonsterDefine&) const = default;
};

// The knock-back flight of a unit hit by a blast.
struct StrikeJumpDefine {
    int64_t ID = 0;
    float MaxJumpHeight = 0;
    float MinJumpHeight = 0;
    float MoveSpeed = 0;
    float FallOffSpeed = 0;
    bool operator==(const StrikeJumpDefine&) const = default;
};

// Farm production of one player level.
struct GoldOutputDefine {
    int32_t ID = 0;
    int64_t StorageLimits = 0;
    int64_t ProductionSpeed = 0;
    int32_t FarmerCount = 0;
    std::string WarehouseName;
    std::vector<float> GlodIconPostion;
    bool operator==(const GoldOutputDefine&) const = default;
};

// The n-th reward box: what it can give and how long it takes to open.
struct RewardBoxDefine {
    int32_t ID = 0;
    std::vector<int32_t> KnightArmyPool;
    std::vector<int32_t> weight;
    int64_t CoolTime = 0;
    bool operator==(const RewardBoxDefine&) const = default;
};

// The shop's six slots.
struct ShopParamDefine {
    int64_t ID = 0;
    int32_t Grid0 = 0;
    std::vector<int32_t> Grid1;
    std::vector<int32_t> Grid2;
    std::vector<int32_t> Grid3;
    std::vector<int32_t> Grid4;
    std::vector<int32_t> Grid5;
    bool operator==(const ShopParamDefine&) const = default;
};

}  // namespace brisko
