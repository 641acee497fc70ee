// The shipped design set compiles, loads and holds together; every seed of the fuzz corpus
// goes through the loader without crashing.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TableFixtures.h"
#include "engine/testing/Harness.h"
#include "game/data/DataManager.h"
#include "gtest/gtest.h"

using namespace brisko;

namespace {

// Compiles the CSV folder, writes the result as a table file in memory and loads that file back,
// so the tests judge the rows as they come out of the loader rather than as the compiler made
// them.
class StarterTables : public ::testing::Test {
protected:
    // Runs again before each test of the fixture. A fatal failure here makes gtest skip the test
    // body, which is why the tests use `tables` without a null check of their own.
    void SetUp() override {
        TableData compiled =
            TableCsv::CompileFolder(tablefixtures::SourceRoot() / "content/tables");
        tables = DataManager::Stream2Config(WriteTableFile(compiled));
        ASSERT_NE(tables, nullptr);
    }
    // Every id in `ids` above 0 must have a row of R.
    template <class R, class Ids>
    void ExpectRows(const Ids& ids, const std::string& where) {
        // Ids of 0 or below count as "no reference" and are passed over. The cast turns the id
        // into the key type of R, since some tables are keyed by int32 and others by int64. A
        // missing row is a non-fatal failure, so one run lists all the broken ids.
        for (auto id : ids)
            if (id > 0)
                EXPECT_NE(tables->Find<R>(static_cast<decltype(R::ID)>(id)), nullptr)
                    << where << " names " << id;
    }
    // Wraps a single id in a one-element list so that it follows the same rule about 0 as a list
    // does.
    template <class R>
    void ExpectRow(int64_t id, const std::string& where) {
        ExpectRows<R>(std::vector<int64_t>{id}, where);
    }

    // Declared before `tables`, so it is constructed first and destroyed last.
    engine::testing::TestEngine t;
    std::unique_ptr<TableData> tables;
};

}  // namespace

// Follows LevelUpId from each star 1 row through eight stars. The checks after the loop close the
// gap: seven starts with seven different kinds give chains that share no row, and 7 * 8 = 56
// equals the table size, so no row lies outside a chain.
TEST_F(StarterTables, SevenSoldierLinesOfEightStarsChainToZero) {
    std::set<int32_t> kinds;
    std::vector<int32_t> cardOrders;
    for (const KnightArmyDefine& k : tables->KnightArmy) {
        // Only star 1 rows start a line and carry a card position; a higher star must have
        // DisplayOrder 0 and is reached through its line instead.
        if (k.QualityLv != 1) {
            EXPECT_EQ(k.DisplayOrder, 0) << k.ID;
            continue;
        }
        kinds.insert(k.SoldierKind);
        cardOrders.push_back(k.DisplayOrder);
        const KnightArmyDefine* level = &k;
        // `level` points at the row for `star` when a pass begins. The null check is fatal because
        // the lines below dereference the pointer, and a LevelUpId without a row shows up in the
        // next pass.
        for (int star = 1; star <= 8; ++star) {
            ASSERT_NE(level, nullptr) << "line of " << k.ID << " breaks at star " << star;
            EXPECT_EQ(level->QualityLv, star) << level->ID;
            EXPECT_EQ(level->SoldierKind, k.SoldierKind) << level->ID;
            // Compares the icon names up to the first underscore, so "archer_01" counts as
            // "archer". A name without an underscore is compared whole.
            EXPECT_EQ(level->Icon.substr(0, level->Icon.find('_')),
                      k.Icon.substr(0, k.Icon.find('_')))
                << level->ID;
            // The equality works in both directions: stars 1 to 4 must have no skill, and stars 5
            // to 8 must have one.
            EXPECT_EQ(level->SkillID > 0, star >= 5) << level->ID;
            if (star == 8)
                EXPECT_EQ(level->LevelUpId, 0) << level->ID;
            else
                level = tables->Find<KnightArmyDefine>(level->LevelUpId);
        }
    }
    EXPECT_EQ(tables->KnightArmy.size(), 56u);
    EXPECT_EQ(kinds, (std::set<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    // A sorted vector keeps duplicates, which a set would hide: two cards sharing position 3 would
    // fail here.
    std::sort(cardOrders.begin(), cardOrders.end());
    EXPECT_EQ(cardOrders, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_NE(tables->Find<KnightArmyDefine>(1), nullptr);  // the card every player starts with
}

// Checks what the first ten levels need from their own rows and from the gold, random stage,
// reward box and shop tables. References between tables are mostly left to the next test.
TEST_F(StarterTables, LevelsOneToTenAndTheMetaTablesAreComplete) {
    std::set<int32_t> stageTypes;
    for (int64_t level = 1; level <= 10; ++level) {
        const BattleStageDefine* stage = tables->Find<BattleStageDefine>(level);
        ASSERT_NE(stage, nullptr) << level;
        // Compares addresses, so row order in the table matters: stage 1 must sit at index 0 and
        // stage 10 at index 9. Sorting or inserting rows can break this even when every id still
        // exists.
        EXPECT_EQ(&tables->BattleStage[static_cast<size_t>(level - 1)], stage)
            << "the level list reads stages by position";
        stageTypes.insert(stage->StageType);
        EXPECT_FALSE(stage->SceneName.empty());
        EXPECT_TRUE(stage->FormationFileName.starts_with("stage_"));
        EXPECT_FALSE(stage->RunObstacle.empty());
        // The two lists are parallel: the drop at index i takes the rate at index i. The object
        // lists below are paired with their positions and scales in the same way.
        EXPECT_EQ(stage->DropKnightIDs.size(), stage->DropKnightRates.size()) << level;
        EXPECT_TRUE(stage->RunObstaclePos.empty() || stage->RunObstaclePos.size() == 3) << level;
        EXPECT_EQ(stage->AddObjs.size(), stage->ObjPositons.size()) << level;
        EXPECT_EQ(stage->AddObjs.size(), stage->ObjScales.size()) << level;
        // Reads as an implication: a stage with a TeamFightTime above 0 must also have an
        // EnemyBornPos.
        EXPECT_TRUE(stage->TeamFightTime <= 0 || !stage->EnemyBornPos.empty()) << level;
        // UnlockItemValue is text, and these two stage types need a positive number in it. Text
        // that does not start with a number makes stoll throw, which also fails the test.
        if (stage->StageType == 1 || stage->StageType == 4)
            EXPECT_GT(std::stoll(stage->UnlockItemValue), 0) << level;
        EXPECT_NE(tables->Find<GoldOutputDefine>(static_cast<int32_t>(level)), nullptr) << level;
    }
    EXPECT_EQ(stageTypes, (std::set<int32_t>{1, 2, 3, 4}));
    EXPECT_FALSE(tables->BattleStage[0].UnlockGridIndex.empty()) << "a new player needs cells";
    ASSERT_FALSE(tables->RandomStage.empty());
    EXPECT_FALSE(tables->RandomStage[0].Stages.empty());
    // Box 0 is a real row here, so Find is called directly; ExpectRow would pass over id 0 without
    // looking.
    for (int32_t box = 0; box <= 19; ++box) {
        const RewardBoxDefine* row = tables->Find<RewardBoxDefine>(box);
        ASSERT_NE(row, nullptr) << box;
        EXPECT_EQ(row->KnightArmyPool.size(), row->weight.size()) << box;
    }
    const ShopParamDefine* shop = tables->Find<ShopParamDefine>(1);
    ASSERT_NE(shop, nullptr);
    // Each grid is a pair of lower and upper bound, and equal bounds are allowed. The size check
    // is fatal because the next line reads both elements.
    for (const auto* grid :
         {&shop->Grid1, &shop->Grid2, &shop->Grid3, &shop->Grid4, &shop->Grid5}) {
        ASSERT_EQ(grid->size(), 2u);
        EXPECT_LE((*grid)[0], (*grid)[1]);
    }
}

// Walks the tables that hold ids of other tables and looks up each target. The text passed along
// names the row holding the reference, such as "skill 12", so a failure points to the row to edit.
TEST_F(StarterTables, EveryReferencedIdExists) {
    for (const KnightArmyDefine& k : tables->KnightArmy)
        ExpectRow<ArmySkillDefine>(k.SkillID, "soldier " + std::to_string(k.ID));
    for (const EnemyArmyDefine& e : tables->EnemyArmy) {
        ExpectRow<ArmySkillDefine>(e.SkillID, "enemy " + std::to_string(e.ID));
        ExpectRow<ArmySkillDefine>(e.TeamSkillID, "enemy team skill " + std::to_string(e.ID));
        if (e.TeamSkillID > 0)
            EXPECT_GT(tables->Find<ArmySkillDefine>(e.TeamSkillID)->skillType, 0) << e.ID;
    }
    for (const ArmySkillDefine& s : tables->ArmySkill) {
        std::string where = "skill " + std::to_string(s.ID);
        ExpectRow<StrikeJumpDefine>(s.StrikeID, where);
        ExpectRows<BulletDefine>(s.BulletIDs, where);
        ExpectRows<BuffDefine>(s.BuffIDs, where);
        ExpectRow<TrapDefine>(s.TrapID, where);
        ExpectRow<CallMonsterDefine>(s.CallID, where);
        ExpectRow<ArmySkillDefine>(s.NextSkillID, where);
        EXPECT_TRUE(s.EffectAttachPos.empty() || s.EffectAttachPos.size() == 3) << where;
    }
    for (const BulletDefine& b : tables->Bullet) {
        std::string where = "bullet " + std::to_string(b.ID);
        ExpectRow<StrikeJumpDefine>(b.StrikeID, where);
        ExpectRow<BuffDefine>(b.BuffID, where);
        ExpectRow<TrapDefine>(b.TrapID, where);
    }
    for (const CallMonsterDefine& m : tables->CallMonster)
        ExpectRow<ArmySkillDefine>(m.SkillID, "monster " + std::to_string(m.ID));
    for (const BattleStageDefine& s : tables->BattleStage) {
        std::string where = "stage " + std::to_string(s.ID);
        ExpectRows<KnightArmyDefine>(s.DropKnightIDs, where);
        ExpectRow<KnightArmyDefine>(s.UnlockSoldierID, where);
        // For stage type 4 the unlock text is itself a soldier id, so it is parsed and looked up
        // like the other references.
        if (s.StageType == 4) ExpectRow<KnightArmyDefine>(std::stoll(s.UnlockItemValue), where);
    }
    for (const RandomStageDefine& r : tables->RandomStage)
        ExpectRows<BattleStageDefine>(r.Stages, "random stages");
    for (const RewardBoxDefine& b : tables->RewardBox)
        ExpectRows<KnightArmyDefine>(b.KnightArmyPool, "box " + std::to_string(b.ID));

    // The battle's kinds are all in use somewhere.
    std::set<int32_t> areas, bulletTypes, flights, drops, buffTypes, trapLives;
    for (const ArmySkillDefine& s : tables->ArmySkill) areas.insert(s.AreaType);
    for (const BulletDefine& b : tables->Bullet) {
        bulletTypes.insert(b.BulletType);
        flights.insert(b.BulletFlyType);
        drops.insert(b.DropPointType);
    }
    for (const BuffDefine& b : tables->Buff) buffTypes.insert(b.BuffType);
    for (const TrapDefine& tr : tables->Trap) trapLives.insert(tr.TrapDisplayType);
    // Exact sets fail both ways: when the last row using a kind is removed from the content, and
    // when a row brings in a value not listed here.
    EXPECT_EQ(areas, (std::set<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(bulletTypes, (std::set<int32_t>{0, 1}));
    EXPECT_EQ(flights, (std::set<int32_t>{0, 1, 2}));
    EXPECT_EQ(drops, (std::set<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(buffTypes,
              (std::set<int32_t>{0, 1, 3, 4, 5, 6, 7, 8}));  // Dodge is refused by the game
    EXPECT_EQ(trapLives, (std::set<int32_t>{0, 1}));
}

namespace {

// Reads each file of a corpus folder as raw bytes, keyed by file name. The map orders the seeds by
// name, because the order of a directory iterator is unspecified. A missing folder throws and so
// fails the test.
std::map<std::string, std::vector<uint8_t>> Seeds(const char* folder) {
    std::map<std::string, std::vector<uint8_t>> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(tablefixtures::SourceRoot() / "fuzz/corpus" / folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Stream buffer iterators take the bytes as they are; formatted reading would skip
        // whitespace bytes.
        seeds[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    return seeds;
}

}  // namespace

// Every seed loads, is rejected, or throws TableFormatError; nothing else may happen. The
// seeds of the body parser are the bodies of the file seeds, starter tables included.
TEST(FuzzCorpus, EverySeedGoesThroughTheLoader) {
    engine::testing::TestEngine t;
    const auto files = Seeds("tables"), bodies = Seeds("table-body");
    int loaded = 0;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        try {
            // A null result is a file refused by its header, and a TableFormatError is a broken
            // one. Any other exception leaves the loop and fails the test.
            if (DataManager::Stream2Config(bytes)) ++loaded;
        } catch (const TableFormatError&) {
        }
    }
    EXPECT_GT(loaded, 0) << "seeds the header refuses never reach the body";
    ASSERT_TRUE(files.count("starter.bin")) << "the built starter table file is part of the corpus";
    std::unique_ptr<TableData> starter = DataManager::Stream2Config(files.at("starter.bin"));
    ASSERT_NE(starter, nullptr);
    EXPECT_FALSE(starter->KnightArmy.empty());

    // These seeds have no header, so they go straight to Deserialize and skip the magic, version,
    // build id and digest checks.
    for (const auto& [name, bytes] : bodies) {
        SCOPED_TRACE(name);
        TableReader reader(bytes);
        TableData tables;
        try {
            tables.Deserialize(reader);
        } catch (const TableFormatError&) {
        }
    }
    ASSERT_TRUE(bodies.count("starter.bin"));
    TableReader reader(bodies.at("starter.bin"));
    TableData body;
    body.Deserialize(reader);
    // The starter body read alone must give as many rows per table as the complete file did. `r`
    // serves only to name the record type, and the row contents are not compared.
    ForEachRecordType([&](auto r) {
        using R = decltype(r);
        EXPECT_EQ(body.List<R>().size(), starter->List<R>().size()) << RecordSchema<R>::name;
    });
}
