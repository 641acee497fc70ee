// Field tables of the design records, in declared order (the order gives the field index).
#include "game/data/TableSchema.h"

namespace brisko {

// Order carries meaning here: an entry's position is the index the writer packs into the field's
// tag. SkillEffect, a string list at position 16, gets 6 * 65536 + 16 = 0x60010. Inserting or
// moving a line changes the tag of every field behind it, so files already written would no longer
// match; a new field belongs at the end.
const std::vector<FieldDesc<ArmySkillDefine>>& RecordSchema<ArmySkillDefine>::Fields() {
    using R = ArmySkillDefine;
    // Built on the first call and shared by later ones; C++ guarantees that concurrent first calls
    // construct it once. The names are views of string literals, so they stay valid as long as the
    // program runs.
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("SkillName", &R::SkillName),
        Field("SkillIcon", &R::SkillIcon),
        Field("SkillDesc", &R::SkillDesc),
        Field("skillType", &R::skillType),
        Field("SkillTargetType", &R::SkillTargetType),
        Field("AreaType", &R::AreaType),
        Field("AreaParam1", &R::AreaParam1),
        Field("AreaParam2", &R::AreaParam2),
        Field("StrikeID", &R::StrikeID),
        Field("SkillAction", &R::SkillAction),
        Field("SkillDuring", &R::SkillDuring),
        Field("CoolTime", &R::CoolTime),
        Field("DelayTime", &R::DelayTime),
        Field("LaunchNumber", &R::LaunchNumber),
        Field("StopSkillType", &R::StopSkillType),
        Field("SkillEffect", &R::SkillEffect),
        Field("EffectAttach", &R::EffectAttach),
        Field("EffectAttachPos", &R::EffectAttachPos),
        Field("SkillSound", &R::SkillSound),
        Field("EffectDuring", &R::EffectDuring),
        Field("DamageRate", &R::DamageRate),
        Field("BulletIDs", &R::BulletIDs),
        Field("NextSkillID", &R::NextSkillID),
        Field("Movable", &R::Movable),
        Field("MoveSpeed", &R::MoveSpeed),
        Field("BuffIDs", &R::BuffIDs),
        Field("TrapID", &R::TrapID),
        Field("CallID", &R::CallID),
    };
    return fields;
}

// A list field has one entry here but writes one tagged value per element. DropKnightIDs holding 5
// and 9 becomes two values, both tagged 0x10007, and an empty list writes nothing. The file stores
// no element count, so element order is simply the order of the repeated tags.
const std::vector<FieldDesc<BattleStageDefine>>& RecordSchema<BattleStageDefine>::Fields() {
    using R = BattleStageDefine;
    // Field deduces the member type from the pointer, so changing a type in the struct changes the
    // file kind without an edit here. UnlockSoldierID is 64-bit and gets tag 0x2000B; as an
    // int32_t it would get 0x1000B.
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("StageName", &R::StageName),
        Field("SceneName", &R::SceneName),
        Field("FallingDown", &R::FallingDown),
        Field("StageType", &R::StageType),
        Field("FormationFileName", &R::FormationFileName),
        Field("TakeOutCardCost", &R::TakeOutCardCost),
        Field("DropKnightIDs", &R::DropKnightIDs),
        Field("DropKnightRates", &R::DropKnightRates),
        Field("UnlockGridIndex", &R::UnlockGridIndex),
        Field("UnlockItemValue", &R::UnlockItemValue),
        Field("UnlockSoldierID", &R::UnlockSoldierID),
        Field("AddObjs", &R::AddObjs),
        Field("ObjPositons", &R::ObjPositons),
        Field("ObjScales", &R::ObjScales),
        Field("TeamFightTime", &R::TeamFightTime),
        Field("EnemyBornPos", &R::EnemyBornPos),
        Field("RunObstacle", &R::RunObstacle),
        Field("RunObstaclePos", &R::RunObstaclePos),
        Field("HpRate", &R::HpRate),
        Field("DifficultRate", &R::DifficultRate),
    };
    return fields;
}

// DamageValue is a float and DamagePercent an integer, so neighbouring positions 5 and 6 give tags
// 0x50005 and 0x10006. Zeros inside EffectAttachPos are written, because the writer drops default
// values for scalars but not for list elements: 0, 1.5, 0 stays three values.
const std::vector<FieldDesc<BuffDefine>>& RecordSchema<BuffDefine>::Fields() {
    using R = BuffDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("BuffType", &R::BuffType),
        Field("During", &R::During),
        Field("DamageCount", &R::DamageCount),
        Field("DamageTime", &R::DamageTime),
        Field("DamageValue", &R::DamageValue),
        Field("DamagePercent", &R::DamagePercent),
        Field("EffectName", &R::EffectName),
        Field("EffectAttach", &R::EffectAttach),
        Field("EffectAttachPos", &R::EffectAttachPos),
        Field("SoundName", &R::SoundName),
        Field("Overlay", &R::Overlay),
    };
    return fields;
}

// Every field is a scalar, so a row holds at most 20 values, and a record left at its defaults
// becomes a row of size 0. EffectDuring is a single float here but a list in ArmySkillDefine; the
// same name in two records implies neither the same type nor the same index.
const std::vector<FieldDesc<BulletDefine>>& RecordSchema<BulletDefine>::Fields() {
    using R = BulletDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("BulletPrefab", &R::BulletPrefab),
        Field("BulletType", &R::BulletType),
        Field("BulletParam", &R::BulletParam),
        Field("StrikeID", &R::StrikeID),
        Field("DamageRate", &R::DamageRate),
        Field("BulletSpeed", &R::BulletSpeed),
        Field("BulletFlyType", &R::BulletFlyType),
        Field("BulletFlyHeight", &R::BulletFlyHeight),
        Field("RandomDelayTime", &R::RandomDelayTime),
        Field("DropPointType", &R::DropPointType),
        Field("DropPointParam", &R::DropPointParam),
        Field("DropPointRandomRadius", &R::DropPointRandomRadius),
        Field("ArriveTargetHandle", &R::ArriveTargetHandle),
        Field("ArriveTargetDelayTime", &R::ArriveTargetDelayTime),
        Field("HitSound", &R::HitSound),
        Field("HitEffect", &R::HitEffect),
        Field("EffectDuring", &R::EffectDuring),
        Field("BuffID", &R::BuffID),
        Field("TrapID", &R::TrapID),
    };
    return fields;
}

// Indexes are local to a table. MaxHp is 14 here, 9 for EnemyArmyDefine and 10 for
// KnightArmyDefine, so a field tag has meaning only within a row whose own tag names the table,
// 0xA0004 for this one.
const std::vector<FieldDesc<CallMonsterDefine>>& RecordSchema<CallMonsterDefine>::Fields() {
    using R = CallMonsterDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("ModelPrefab", &R::ModelPrefab),
        Field("MonsterName", &R::MonsterName),
        Field("CallType", &R::CallType),
        Field("CallCount", &R::CallCount),
        Field("CallOffsetPos", &R::CallOffsetPos),
        Field("CallRadius", &R::CallRadius),
        Field("MonsterStandType", &R::MonsterStandType),
        Field("CallEffect", &R::CallEffect),
        Field("EffectDuring", &R::EffectDuring),
        Field("HpBarHeight", &R::HpBarHeight),
        Field("ModelCenter", &R::ModelCenter),
        Field("ModelR", &R::ModelR),
        Field("LiveTime", &R::LiveTime),
        Field("MaxHp", &R::MaxHp),
        Field("Atk", &R::Atk),
        Field("Def", &R::Def),
        Field("AttackRange", &R::AttackRange),
        Field("AttackSpeed", &R::AttackSpeed),
        Field("MoveSpeed", &R::MoveSpeed),
        Field("SkillID", &R::SkillID),
        Field("AnimPreName", &R::AnimPreName),
        Field("ScaleNum", &R::ScaleNum),
    };
    return fields;
}

// Position 7 is TeamSkillID here and Rarity in KnightArmyDefine. Both are int32_t and share tag
// 0x10007, so a row read as the wrong table would not be noticed from that tag. TeamSkillID is
// 32-bit while SkillID is 64-bit, which gives the latter tag 0x20010.
const std::vector<FieldDesc<EnemyArmyDefine>>& RecordSchema<EnemyArmyDefine>::Fields() {
    using R = EnemyArmyDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("ModelPrefab", &R::ModelPrefab),
        Field("EnemyName", &R::EnemyName),
        Field("SoldierKind", &R::SoldierKind),
        Field("HpBarHeight", &R::HpBarHeight),
        Field("ModelCenter", &R::ModelCenter),
        Field("ModelR", &R::ModelR),
        Field("TeamSkillID", &R::TeamSkillID),
        Field("Icon", &R::Icon),
        Field("MaxHp", &R::MaxHp),
        Field("Atk", &R::Atk),
        Field("Def", &R::Def),
        Field("EyeRange", &R::EyeRange),
        Field("AttackRange", &R::AttackRange),
        Field("AttackSpeed", &R::AttackSpeed),
        Field("MoveSpeed", &R::MoveSpeed),
        Field("SkillID", &R::SkillID),
        Field("KillMoney", &R::KillMoney),
        Field("AnimPreName", &R::AnimPreName),
        Field("BulletFlyHeight", &R::BulletFlyHeight),
        Field("ScaleNum", &R::ScaleNum),
        Field("MinDifficultRate", &R::MinDifficultRate),
        Field("MaxDifficultRate", &R::MaxDifficultRate),
    };
    return fields;
}

// ID is an int32_t, in step with the key type given for this table in BRISKO_FOR_EACH_TABLE, so
// its tag is 0x10000 instead of the 0x20000 of tables with 64-bit IDs. Widening it means changing
// both places.
const std::vector<FieldDesc<GoldOutputDefine>>& RecordSchema<GoldOutputDefine>::Fields() {
    using R = GoldOutputDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("StorageLimits", &R::StorageLimits),
        Field("ProductionSpeed", &R::ProductionSpeed),
        Field("FarmerCount", &R::FarmerCount),
        Field("WarehouseName", &R::WarehouseName),
        Field("GlodIconPostion", &R::GlodIconPostion),
    };
    return fields;
}

// The longest of the unit tables, with indexes 0 to 25. LevelUpId is 64-bit like the ID it refers
// to; a value of 0 equals the default, so it is left out of the row and reads back as 0.
const std::vector<FieldDesc<KnightArmyDefine>>& RecordSchema<KnightArmyDefine>::Fields() {
    using R = KnightArmyDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("ModelPrefab", &R::ModelPrefab),
        Field("SoldierName", &R::SoldierName),
        Field("SoldierKind", &R::SoldierKind),
        Field("HpBarHeight", &R::HpBarHeight),
        Field("ModelCenter", &R::ModelCenter),
        Field("ModelR", &R::ModelR),
        Field("Rarity", &R::Rarity),
        Field("QualityLv", &R::QualityLv),
        Field("Icon", &R::Icon),
        Field("MaxHp", &R::MaxHp),
        Field("Atk", &R::Atk),
        Field("Def", &R::Def),
        Field("EyeRange", &R::EyeRange),
        Field("AttackRange", &R::AttackRange),
        Field("AttackSpeed", &R::AttackSpeed),
        Field("MoveSpeed", &R::MoveSpeed),
        Field("SkillID", &R::SkillID),
        Field("RecycleMoney", &R::RecycleMoney),
        Field("LevelUpId", &R::LevelUpId),
        Field("ArmyNum", &R::ArmyNum),
        Field("AnimPreName", &R::AnimPreName),
        Field("BulletFlyHeight", &R::BulletFlyHeight),
        Field("DisplayOrder", &R::DisplayOrder),
        Field("ScaleNum", &R::ScaleNum),
        Field("SoldierDesc", &R::SoldierDesc),
    };
    return fields;
}

// ParamA, ParamB and ParamC are all floats, so swapping two of these lines still compiles but
// exchanges their tags 0x50003 to 0x50005. The compiler checks that a member belongs to the
// record, not that its place or name is right.
const std::vector<FieldDesc<RandomStageDefine>>& RecordSchema<RandomStageDefine>::Fields() {
    using R = RandomStageDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("Stages", &R::Stages),
        Field("TakeOutCardCost", &R::TakeOutCardCost),
        Field("ParamA", &R::ParamA),
        Field("ParamB", &R::ParamB),
        Field("ParamC", &R::ParamC),
    };
    return fields;
}

// Each list is written as its own run: two pool entries and two weights give indexes 1, 1, 2, 2,
// not 1, 2, 1, 2. A weight of 0 is kept, so later weights do not move up. CoolTime is an int64_t
// here, unlike the float in ArmySkillDefine.
const std::vector<FieldDesc<RewardBoxDefine>>& RecordSchema<RewardBoxDefine>::Fields() {
    using R = RewardBoxDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("KnightArmyPool", &R::KnightArmyPool),
        Field("weight", &R::weight),
        Field("CoolTime", &R::CoolTime),
    };
    return fields;
}

const std::vector<FieldDesc<ShopParamDefine>>& RecordSchema<ShopParamDefine>::Fields() {
    using R = ShopParamDefine;
    // Read left to right, then down: ID takes index 0, so each grid sits one above its own number,
    // from Grid0 at 1 to Grid5 at 6. Grid0 is a scalar and disappears from the row when 0; the
    // others are lists and keep their zeros.
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),       Field("Grid0", &R::Grid0), Field("Grid1", &R::Grid1),
        Field("Grid2", &R::Grid2), Field("Grid3", &R::Grid3), Field("Grid4", &R::Grid4),
        Field("Grid5", &R::Grid5),
    };
    return fields;
}

// With all values set, the ID takes 4 + 8 bytes and each of the four floats 4 + 4, so the row's
// size field says 44. The row's own tag and size add 8 more bytes outside that count.
const std::vector<FieldDesc<StrikeJumpDefine>>& RecordSchema<StrikeJumpDefine>::Fields() {
    using R = StrikeJumpDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("MaxJumpHeight", &R::MaxJumpHeight),
        Field("MinJumpHeight", &R::MinJumpHeight),
        Field("MoveSpeed", &R::MoveSpeed),
        Field("FallOffSpeed", &R::FallOffSpeed),
    };
    return fields;
}

// The run from DamageCount to DamagePercent repeats the one in BuffDefine but starts at index 7
// instead of 3, so its tags cannot be shared between the two tables.
const std::vector<FieldDesc<TrapDefine>>& RecordSchema<TrapDefine>::Fields() {
    using R = TrapDefine;
    static const std::vector<FieldDesc<R>> fields = {
        Field("ID", &R::ID),
        Field("TrapPrefab", &R::TrapPrefab),
        Field("TrapDisplayType", &R::TrapDisplayType),
        Field("AreaType", &R::AreaType),
        Field("AreaParam1", &R::AreaParam1),
        Field("AreaParam2", &R::AreaParam2),
        Field("During", &R::During),
        Field("DamageCount", &R::DamageCount),
        Field("DamageTime", &R::DamageTime),
        Field("DamageValue", &R::DamageValue),
        Field("DamagePercent", &R::DamagePercent),
        Field("EffectName", &R::EffectName),
        Field("EffectAttach", &R::EffectAttach),
    };
    // The reference points to the static table, so callers may keep it without copying.
    return fields;
}

}  // namespace brisko
