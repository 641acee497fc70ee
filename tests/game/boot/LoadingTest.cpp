/*
 * Checks the loading queue and the jobs that feed its percentage. Each job is built with a share,
 * and the queue's figure is the shares of finished jobs plus the finished part of the one at the
 * head. The table job takes its part from the progress that DataManager publishes, the map job
 * from a scene operation handed to it, and the counter jobs from GameResLoader. The table download
 * itself is run as a coroutine on a plain behaviour, with good, damaged and absent files.
 */
#include "game/boot/LoadingConfig.h"

#include <fstream>

#include "engine/core/SceneManager.h"
#include "engine/testing/Harness.h"
#include "game/data/DataManager.h"
#include "game/data/TableWriter.h"
#include "gtest/gtest.h"

using namespace brisko;

namespace {
class Host : public engine::Behaviour {};

void WriteTables(const engine::testing::TestEngine& t, std::vector<uint8_t> bytes) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a coroutine can read it.
    std::ofstream(t.contentDir() / "TableData.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
std::vector<uint8_t> SmallTables() {
    TableData tables;
    BattleStageDefine stage;
    stage.ID = 1;
    stage.SceneName = "Battle";
    tables.BattleStage.push_back(stage);
    tables.BuildIndexes();
    return WriteTableFile(tables);
}
}  // namespace

TEST(LoadingConfig, PercentRunsAcrossTheJobsAndShowsOneHundredAtTheEnd) {
    engine::testing::TestEngine t;
    t.WriteContent("Scenes/Next.json", R"({"roots": []})");
    LoadingConfig cfg;
    cfg.OnStart();
    EXPECT_FLOAT_EQ(cfg.Percent(), 0.0f);
    cfg.Enqueue(std::make_unique<TableLoadJob>(50));
    cfg.Enqueue(std::make_unique<MapLoadJob>(50));
    DataManager::Instance().downloadProgress = 0.45f;
    // 0.45 of the table job's share of 50 is 22.5; the map job behind it adds nothing yet.
    EXPECT_FLOAT_EQ(cfg.Percent(), 22.5f);
    // Starts as true so that the false expected below proves OnUpdate wrote it.
    bool popped = true;
    cfg.OnUpdate(popped);
    EXPECT_FALSE(popped);
    DataManager::Instance().downloadProgress = 1.0f;
    cfg.OnUpdate(popped);
    EXPECT_TRUE(popped);
    EXPECT_FLOAT_EQ(cfg.Percent(), 50.0f);  // the map job has no operation yet
    auto op = engine::SceneManager::LoadSceneAsync("Next");
    // The table job has been popped, so the head is now the map job, which gets its operation
    // here.
    cfg.Head()->OnStart(op);
    t.Step();
    EXPECT_GT(cfg.Percent(), 50.0f);
    EXPECT_LT(cfg.Percent(), 100.0f);
    while (!op->isDone()) t.Step();
    cfg.OnUpdate(popped);
    EXPECT_TRUE(popped);
    EXPECT_FLOAT_EQ(cfg.Percent(), 100.0f);
    // The float comparison above accepts a tiny excess, so this line rules out a figure just over
    // 100.
    EXPECT_LE(cfg.Percent(), 100.0f);
}

TEST(DataManager, TheStartUpDownloadParsesTheTablesOrStopsWhereThePartSays) {
    {
        engine::testing::TestEngine t;
        WriteTables(t, SmallTables());
        auto* host = t.Spawn<Host>();
        host->StartCoroutine(DataManager::Instance().GetTableData());
        t.Step(5);
        EXPECT_FLOAT_EQ(DataManager::Instance().downloadProgress, 1.0f);
        ASSERT_TRUE(DataManager::Instance().csvData);
        EXPECT_EQ(DataManager::Instance().GetBattleStageByID(1)->SceneName, "Battle");
    }
    {
        engine::testing::TestEngine t;
        auto bytes = SmallTables();
        bytes.back() ^= 0x01;  // the digest no longer matches
        WriteTables(t, bytes);
        t.Spawn<Host>()->StartCoroutine(DataManager::Instance().GetTableData());
        t.Step(5);
        EXPECT_TRUE(t.log().Contains("combine file crack!"));
        EXPECT_FALSE(DataManager::Instance().csvData);
        EXPECT_FLOAT_EQ(DataManager::Instance().downloadProgress, 1.0f);  // the queue moves on
    }
    {
        engine::testing::TestEngine t;  // no table file at all
        t.Spawn<Host>()->StartCoroutine(DataManager::Instance().GetTableData());
        t.Step(5);
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "Datamanager GetTableData:"));
        EXPECT_FLOAT_EQ(DataManager::Instance().downloadProgress, 0.9f);  // stays at 45 % on the splash
    }
}

TEST(LoadingConfig, CounterJobsFollowTheResourceLoaderCounters) {
    engine::testing::TestEngine t;
    GameResLoader& loader = GameResLoader::Instance();
    loader.CurReqCount = 4;
    PreLoadJob load(20);
    load.OnStart(nullptr);
    EXPECT_FALSE(load.IsDone());
    loader.CurReqCount = 1;
    // The job started with 4 requests and 1 is left, so 3 of 4 are done: 20 * 3 / 4 = 15.
    EXPECT_FLOAT_EQ(load.CompeltedQuata(), 15.0f);
    loader.CurReqCount = 0;
    EXPECT_TRUE(load.IsDone());
    PreInitJob init(10);  // a counter already at 0 counts as one job done
    init.OnStart(nullptr);
    EXPECT_TRUE(init.IsDone());
    EXPECT_FLOAT_EQ(init.CompeltedQuata(), 10.0f);
}
