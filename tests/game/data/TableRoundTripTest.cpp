// The CSV compiler, the writer and the reader agree on every field of every record.
#include <map>

#include "TableFixtures.h"
#include "engine/testing/Harness.h"
#include "game/data/DataManager.h"
#include "gtest/gtest.h"

using namespace brisko;
using tablefixtures::ToCsv;

namespace {

// A sample depends only on type, field index and element index, so a test can work out the
// expected value again without storing it. For an int32_t, field 3 element 0 gives -(3000 + 0 + 7)
// = -3007.
template <class E>
E Sample(size_t field, int element) {
    // The sign alternates over fields and over list elements, so both signs go through the CSV
    // text and the binary file. An even sum is positive, an odd one negative.
    int sign = (field + element) % 2 ? -1 : 1;
    // The 7 keeps field 0 from sampling as zero. The 64-bit branch starts at 2^40, which a 32-bit
    // path could not carry, and the float branch uses quarters, which binary floats hold exactly,
    // so equality can be tested without a tolerance.
    if constexpr (std::is_same_v<E, int32_t>)
        return sign * static_cast<int32_t>(1000 * field + element + 7);
    else if constexpr (std::is_same_v<E, int64_t>)
        return sign * ((int64_t{1} << 40) + static_cast<int64_t>(100 * field + element));
    else if constexpr (std::is_same_v<E, float>)
        return sign * (static_cast<float>(field) + 0.25f * static_cast<float>(element + 1));
    else
        return fmt::format("f{}e{}, \"é\" ok", field,
                           element);  // comma, quotes and UTF-8 in one cell
}

// Every scalar field set to a value of its own, every list holding three of them.
template <class R>
R FullRecord() {
    // Lists have to start empty here, since the loop below appends to them.
    R record;
    const auto& fields = RecordSchema<R>::Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // The schema stores each member pointer in a variant. Visiting it gives the lambda the
        // pointer's real type, from which T is the member's type and E the type of one value.
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                using E = typename FieldElement<T>::type;
                // The choice has to be made at compile time, because push_back would not compile
                // for a scalar member and the assignment would not compile for a list.
                if constexpr (FieldElement<T>::list) {
                    for (int k = 0; k < 3; ++k) (record.*member).push_back(Sample<E>(i, k));
                } else {
                    record.*member = Sample<E>(i, 0);
                }
            },
            fields[i].member);
    }
    return record;
}

// The name of the first field whose member does not hold that field's own sample, or "":
// two fields sharing one member would survive a round trip unnoticed otherwise.
template <class R>
std::string FieldHoldingAnotherValue(const R& record) {
    // This walks the fields in the same order as FullRecord, so index i leads to the same sample.
    // It is meant for a record FullRecord has just filled.
    const auto& fields = RecordSchema<R>::Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        // Suppose scalar fields 4 and 9 shared a member: 9 is written last, so the check at 4
        // finds the sample of 9 and field 4 is reported.
        bool own = std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(record.*member)>;
                using E = typename FieldElement<T>::type;
                // With a shared list the later field is the one reported. Its samples were
                // appended behind the earlier field's, so element 0 still belongs to the earlier
                // one. The test for empty comes first because element 0 is read after it.
                if constexpr (FieldElement<T>::list)
                    return !(record.*member).empty() && (record.*member)[0] == Sample<E>(i, 0);
                else
                    return record.*member == Sample<E>(i, 0);
            },
            fields[i].member);
        if (!own) return std::string(fields[i].name);
    }
    return "";
}

std::string Describe(FieldKind kind, bool list) {
    // Not const, because operator[] is used for the lookup. A kind without an entry here yields an
    // empty name, which matches nothing in the expected text.
    std::map<FieldKind, std::string> names = {{FieldKind::Int32, "i32"},
                                              {FieldKind::Int64, "i64"},
                                              {FieldKind::Float, "f"},
                                              {FieldKind::String, "s"}};
    // Brackets mark a list, so a list of floats reads [f] and a single float reads f.
    return list ? "[" + names[kind] + "]" : names[kind];
}

}  // namespace

// The field tables are the one description of the file; pin names, order and kinds as designed.
TEST(TableSchema, FieldsAreDeclaredInOrderWithTheirKinds) {
    // Each value is the whole schema of a record as name:kind pairs separated by one space. It is
    // written out rather than derived, so a change of name, order or kind in the schema fails
    // until it is repeated here. Names are compared letter for letter, ObjPositons and
    // GlodIconPostion included. GoldOutputDefine and RewardBoxDefine have a 32-bit ID, the others
    // a 64-bit one.
    const std::map<std::string, std::string> expected = {
        {"ArmySkillDefine",
         "ID:i64 SkillName:s SkillIcon:s SkillDesc:s skillType:i32 SkillTargetType:i32 "
         "AreaType:i32 AreaParam1:f AreaParam2:f StrikeID:i64 SkillAction:s SkillDuring:f "
         "CoolTime:f DelayTime:f LaunchNumber:i32 StopSkillType:i32 SkillEffect:[s] "
         "EffectAttach:[s] EffectAttachPos:[f] SkillSound:[s] EffectDuring:[f] DamageRate:i32 "
         "BulletIDs:[i64] NextSkillID:i64 Movable:i32 MoveSpeed:f BuffIDs:[i64] TrapID:i64 "
         "CallID:i64"},
        {"BattleStageDefine",
         "ID:i64 StageName:s SceneName:s FallingDown:i32 StageType:i32 FormationFileName:s "
         "TakeOutCardCost:i32 DropKnightIDs:[i32] DropKnightRates:[i32] UnlockGridIndex:[i32] "
         "UnlockItemValue:s UnlockSoldierID:i64 AddObjs:[s] ObjPositons:[s] ObjScales:[s] "
         "TeamFightTime:f EnemyBornPos:[s] RunObstacle:s RunObstaclePos:[f] HpRate:f "
         "DifficultRate:f"},
        {"BuffDefine",
         "ID:i64 BuffType:i32 During:f DamageCount:i32 DamageTime:f DamageValue:f "
         "DamagePercent:i32 EffectName:s EffectAttach:s EffectAttachPos:[f] SoundName:s "
         "Overlay:i32"},
        {"BulletDefine",
         "ID:i64 BulletPrefab:s BulletType:i32 BulletParam:f StrikeID:i64 DamageRate:i32 "
         "BulletSpeed:f BulletFlyType:i32 BulletFlyHeight:f RandomDelayTime:f DropPointType:i32 "
         "DropPointParam:f DropPointRandomRadius:f ArriveTargetHandle:i32 ArriveTargetDelayTime:f "
         "HitSound:s HitEffect:s EffectDuring:f BuffID:i64 TrapID:i64"},
        {"CallMonsterDefine",
         "ID:i64 ModelPrefab:s MonsterName:s CallType:i32 CallCount:i32 CallOffsetPos:[f] "
         "CallRadius:f MonsterStandType:i32 CallEffect:s EffectDuring:f HpBarHeight:f "
         "ModelCenter:f ModelR:f LiveTime:f MaxHp:i32 Atk:i32 Def:i32 AttackRange:f AttackSpeed:f "
         "MoveSpeed:f SkillID:i64 AnimPreName:s ScaleNum:f"},
        {"EnemyArmyDefine",
         "ID:i64 ModelPrefab:s EnemyName:s SoldierKind:i32 HpBarHeight:f ModelCenter:f ModelR:f "
         "TeamSkillID:i32 Icon:s MaxHp:i32 Atk:i32 Def:i32 EyeRange:f AttackRange:f AttackSpeed:f "
         "MoveSpeed:f SkillID:i64 KillMoney:i32 AnimPreName:s BulletFlyHeight:f ScaleNum:f "
         "MinDifficultRate:f MaxDifficultRate:f"},
        {"GoldOutputDefine",
         "ID:i32 StorageLimits:i64 ProductionSpeed:i64 FarmerCount:i32 WarehouseName:s "
         "GlodIconPostion:[f]"},
        {"KnightArmyDefine",
         "ID:i64 ModelPrefab:s SoldierName:s SoldierKind:i32 HpBarHeight:f ModelCenter:f ModelR:f "
         "Rarity:i32 QualityLv:i32 Icon:s MaxHp:i32 Atk:i32 Def:i32 EyeRange:f AttackRange:f "
         "AttackSpeed:f MoveSpeed:f SkillID:i64 RecycleMoney:i32 LevelUpId:i64 ArmyNum:i32 "
         "AnimPreName:s BulletFlyHeight:f DisplayOrder:i32 ScaleNum:f SoldierDesc:s"},
        {"RandomStageDefine", "ID:i64 Stages:[i32] TakeOutCardCost:i32 ParamA:f ParamB:f ParamC:f"},
        {"RewardBoxDefine", "ID:i32 KnightArmyPool:[i32] weight:[i32] CoolTime:i64"},
        {"ShopParamDefine",
         "ID:i64 Grid0:i32 Grid1:[i32] Grid2:[i32] Grid3:[i32] Grid4:[i32] Grid5:[i32]"},
        {"StrikeJumpDefine", "ID:i64 MaxJumpHeight:f MinJumpHeight:f MoveSpeed:f FallOffSpeed:f"},
        {"TrapDefine",
         "ID:i64 TrapPrefab:s TrapDisplayType:i32 AreaType:i32 AreaParam1:f AreaParam2:f During:f "
         "DamageCount:i32 DamageTime:f DamageValue:f DamagePercent:i32 EffectName:s "
         "EffectAttach:s"},
    };
    // The map above is sorted by key and says nothing about the order in which records are
    // visited, so that order is collected separately.
    std::vector<std::string> order;
    ForEachRecordType([&](auto r) {
        using R = decltype(r);
        std::string got;
        for (const auto& f : RecordSchema<R>::Fields())
            got += (got.empty() ? "" : " ") + std::string(f.name) + ":" +
                   Describe(f.kind(), f.isList());
        auto it = expected.find(std::string(RecordSchema<R>::name));
        // A failed assertion leaves only this call of the lambda. The remaining records are still
        // checked, and the skipped name is then also absent from the order compared at the end.
        ASSERT_NE(it, expected.end()) << RecordSchema<R>::name;
        EXPECT_EQ(got, it->second) << RecordSchema<R>::name;
        order.emplace_back(RecordSchema<R>::name);
    });
    // Table indexes follow the alphabetical record order of the file format.
    EXPECT_EQ(order, (std::vector<std::string>{
                         "ArmySkillDefine", "BattleStageDefine", "BuffDefine", "BulletDefine",
                         "CallMonsterDefine", "EnemyArmyDefine", "GoldOutputDefine",
                         "KnightArmyDefine", "RandomStageDefine", "RewardBoxDefine",
                         "ShopParamDefine", "StrikeJumpDefine", "TrapDefine"}));
}

// Every record: a row with every field set (lists of three) and a row with nothing but its ID
// (empty lists) go CSV -> compiler -> writer -> reader and come back equal.
TEST(TableRoundTrip, EveryFieldOfEveryRecordSurvivesCsvWriterAndReader) {
    engine::testing::TestEngine t;
    TableData source;
    ForEachRecordType([&](auto r) {
        using R = decltype(r);
        R full = FullRecord<R>();
        // Comes before the round trip, because two fields sharing a member would write and read
        // the same value and still compare equal.
        EXPECT_EQ(FieldHoldingAnotherValue(full), "") << RecordSchema<R>::name;
        R bare;
        // The ID must differ from the full row's. That one is the sample of field 0, which is 2^40
        // for a 64-bit ID and 7 for a 32-bit one.
        bare.ID = 3;
        std::vector<R> rows = {full, bare};
        TableCsv::Parse<R>(ToCsv(rows), TableCsv::FileName<R>(), source);
        // Comparing here, before anything is written, separates a CSV fault from one in the writer
        // or reader.
        ASSERT_EQ(source.List<R>(), rows) << RecordSchema<R>::name << " as parsed from CSV";
    });
    source.BuildIndexes();

    // The set is written to bytes in memory and read straight back, so no file is involved.
    std::unique_ptr<TableData> loaded = DataManager::Stream2Config(WriteTableFile(source));
    ASSERT_NE(loaded, nullptr);
    ForEachRecordType([&](auto r) {
        using R = decltype(r);
        EXPECT_EQ(loaded->List<R>(), source.List<R>()) << RecordSchema<R>::name;
        // Rows keep their order, so the bare one is last. Comparing it with a record that has only
        // its ID set shows that empty cells come back as defaults and empty lists.
        EXPECT_TRUE(loaded->List<R>().back() == R{.ID = 3}) << RecordSchema<R>::name << " bare row";
        // Two entries mean that neither row displaced the other in the index.
        EXPECT_EQ(loaded->Index<R>().size(), 2u) << RecordSchema<R>::name;
    });
    // Spelled out by hand as a check on the samples themselves. SoldierDesc is field 25 counted
    // from 0, and its text carries a comma, quotes and a non-ASCII letter through the CSV quoting.
    EXPECT_EQ(loaded->KnightArmy[0].SoldierDesc, "f25e0, \"é\" ok");
    // RunObstaclePos is field 18: 18 + 0.25, then 18 + 0.5 made negative because 18 + 1 is odd,
    // then 18 + 0.75.
    EXPECT_EQ(loaded->BattleStage[0].RunObstaclePos, (std::vector<float>{18.25f, -18.5f, 18.75f}));
}
