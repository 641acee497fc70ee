// Lookups by ID on the table set and on DataManager, and loading from the streaming-assets folder.
#include "TableFixtures.h"
#include "engine/testing/Harness.h"
#include "game/data/DataManager.h"
#include "gtest/gtest.h"

using namespace brisko;

namespace {

// The file of a table set with one row of every record, IDs 1 (and 2^33 for soldiers).
std::vector<uint8_t> OneOfEach() {
    // IDs are the only values set, so a lookup that finds its row proves the ID was written, read
    // back and indexed. Everything else keeps its default.
    TableData tables;
    ForEachRecordType([&](auto r) {
        using R = decltype(r);
        // The literal 1 converts without narrowing, so the same line serves records with a 32-bit
        // ID and records with a 64-bit one.
        tables.List<R>().push_back(R{.ID = 1});
    });
    // 2^33 has all of its low 32 bits clear, so an ID cut to 32 bits anywhere between writer and
    // index would turn up as 0 and the far row would not be found.
    tables.KnightArmy.push_back(KnightArmyDefine{.ID = int64_t{1} << 33, .SoldierName = "far"});
    return WriteTableFile(tables);
}

struct LookupCase {
    // Holds the log line up to the number; the tests append the ID they asked for to get the full
    // expected message.
    const char* line;
    std::function<bool(const TableData&, int id)> found;          // looks `id` up on the set
    std::function<bool(const DataManager&, int id)> foundByData;  // and through DataManager
};

// The name is pasted into the getter call and also turned into text for the expected log line, so
// a getter that logs another record's name fails its own case.
#define LOOKUP_CASE(Name)                                                                 \
    LookupCase {                                                                          \
        "Get" #Name "ByID failed, ID: ",                                                  \
            [](const TableData& t, int id) { return t.Get##Name##ByID(id) != nullptr; },  \
            [](const DataManager& d, int id) { return d.Get##Name##ByID(id) != nullptr; } \
    }

// This list is kept by hand, unlike the loops over ForEachRecordType, so a new record type needs
// an entry here before its getter is tested.
const LookupCase kLookups[] = {
    LOOKUP_CASE(ArmySkill),  LOOKUP_CASE(BattleStage), LOOKUP_CASE(Buff),
    LOOKUP_CASE(Bullet),     LOOKUP_CASE(CallMonster), LOOKUP_CASE(EnemyArmy),
    LOOKUP_CASE(GoldOutput), LOOKUP_CASE(KnightArmy),  LOOKUP_CASE(RandomStage),
    LOOKUP_CASE(RewardBox),  LOOKUP_CASE(ShopParam),   LOOKUP_CASE(StrikeJump),
    LOOKUP_CASE(Trap),
};

}  // namespace

TEST(TableLookups, EachFindsItsRowAndLogsItsOwnLineForAMissingId) {
    engine::testing::TestEngine t;
    std::unique_ptr<TableData> tables = DataManager::Stream2Config(OneOfEach());
    ASSERT_NE(tables, nullptr);
    for (const LookupCase& c : kLookups) {
        SCOPED_TRACE(c.line);
        // Emptying the log for each case lets the checks below demand exactly one entry, so a
        // getter that logs twice is caught as well.
        t.log().Clear();
        EXPECT_TRUE(c.found(*tables, 1));
        EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0);
        EXPECT_FALSE(c.found(*tables, 424242));
        auto entries = t.log().entries();
        // Asserted rather than expected, because entries[0] is read next.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].level, engine::LogLevel::Error);
        EXPECT_EQ(entries[0].message, std::string(c.line) + "424242");
    }
    // The 64-bit ID gets its own check, since the table of cases passes a plain int.
    ASSERT_NE(tables->GetKnightArmyByID(int64_t{1} << 33), nullptr);
    EXPECT_EQ(tables->GetKnightArmyByID(int64_t{1} << 33)->SoldierName, "far");
}

TEST(TableLookups, AGivenDefaultIsReturnedSilentlyAndASetWithoutTargetsStaysSilent) {
    engine::testing::TestEngine t;
    std::unique_ptr<TableData> tables = DataManager::Stream2Config(OneOfEach());
    ASSERT_NE(tables, nullptr);
    BuffDefine fallback{.ID = -1};
    // Addresses are compared: a miss has to hand back the caller's own object, not a copy of it.
    EXPECT_EQ(tables->GetBuffByID(77, &fallback), &fallback);
    // An ID that exists wins over the given default.
    EXPECT_EQ(tables->GetBuffByID(1, &fallback), &tables->Buff[0]);
    TableData bare;  // made in code: no log target attached
    EXPECT_EQ(bare.GetTrapByID(5), nullptr);
    EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0);
}

TEST(DataManagerLoading, InitDataReadsTheStreamingAssetsFileAndLookupsGoThroughIt) {
    engine::testing::TestEngine t;
    DataManager& data = DataManager::Instance();
    // The manager is a singleton, so this test depends on no table set being loaded when it
    // starts.
    EXPECT_EQ(data.csvData, nullptr);
    EXPECT_FLOAT_EQ(data.downloadProgress, 0.0f);
    EXPECT_FLOAT_EQ(data.downloadPercent, 0.9f);

    // With no set loaded a lookup must still return null and log the usual line instead of
    // following the null csvData.
    for (const LookupCase& c : kLookups) EXPECT_FALSE(c.foundByData(data, 1)) << "before loading";
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "GetTrapByID failed, ID: 1"));

    data.InitData();  // no file yet
    EXPECT_EQ(data.csvData, nullptr);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "TableData.bin"));

    std::vector<uint8_t> file = OneOfEach();
    // The string is built from an iterator range, so zero bytes in the binary file do not cut it
    // short.
    t.WriteContent("TableData.bin", std::string(file.begin(), file.end()));
    data.InitData();
    ASSERT_NE(data.csvData, nullptr);
    // Clears the errors from the unloaded stage, so the lines found below come from the loaded
    // set.
    t.log().Clear();
    for (const LookupCase& c : kLookups) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(c.foundByData(data, 1));
        EXPECT_FALSE(c.foundByData(data, 9));
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, std::string(c.line) + "9"));
    }

    // A rejected header gives none; the set loaded before is not kept either.
    file[4] = 'X';
    t.WriteContent("TableData.bin", std::string(file.begin(), file.end()));
    // A second load that fails must leave csvData null, so callers cannot go on reading the old
    // rows after a bad file.
    data.InitData();
    EXPECT_EQ(data.csvData, nullptr);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "combine file crack!"));
}
