/*
 * Boots a small splash scene through to the level scene and checks the texts shown, the stage
 * chosen and the save record. The fixture builds the tables and scenes but leaves writing the
 * table file to each test, which may damage the bytes first or write nothing. Boot then opens the
 * save store, loads the splash and steps frames while a probe collects the progress text. The
 * expected percentages come from two halves: the table download up to 50, the level scene from
 * there to 100.
 */
#include "game/boot/SplashController.h"

#include <fstream>

#include "engine/core/SceneManager.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"
#include "game/boot/GameGlobal.h"
#include "game/data/DataManager.h"
#include "game/data/TableWriter.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"

using namespace brisko;

namespace {

class TextProbe : public engine::Behaviour {
public:
    std::vector<std::string> shown;
    void Read() {
        // Once the splash has been replaced, the object is no longer found and the list stays as
        // it was.
        if (auto* go = engine::GameObject::Find("Canvas/Progress")) {
            const std::string& text = go->GetComponent<engine::Text>()->text;
            // Only changes are kept, so a text that stands for many frames gives one entry.
            if (shown.empty() || shown.back() != text) shown.push_back(text);
        }
    }
    void LateUpdate() override { Read(); }
};

class Splash : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ComponentRegistry::Global().Register<SplashController>();
        TableData tables;
        // Stage 80 is the last of the campaign rows; 901 and 902 lie outside that run and are
        // reached only through the random pool below.
        for (int id : {1, 2, 80, 901, 902}) {
            BattleStageDefine s;
            s.ID = id;
            s.SceneName = id > 900 ? "Random" : "Battle";
            if (id == 1) s.UnlockGridIndex = {7, 12};
            tables.BattleStage.push_back(s);
        }
        RandomStageDefine pool;
        pool.ID = 1;
        pool.Stages = {901, 902};
        tables.RandomStage.push_back(pool);
        tables.BuildIndexes();
        // Kept in the fixture so that a test can alter the bytes before it calls WriteTables.
        bytes = WriteTableFile(tables);
        t.WriteContent("Scenes/Splash.json", R"({"roots": [
            {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                                              {"type": "SplashController", "progress": "Canvas/Progress"}],
             "children": [{"name": "Progress", "components": [{"type": "RectTransform"},
                                                              {"type": "Text", "text": "splash"}]}]}]})");
        t.WriteContent("Scenes/Battle.json", R"({"roots": [{"name": "field"}]})");
        t.WriteContent("Scenes/Random.json", R"({"roots": [{"name": "far field"}]})");
    }
    void WriteTables() {
        std::ofstream(t.contentDir() / "TableData.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Runs the splash until the level scene is up (or a frame limit) and keeps the texts shown.
    std::vector<std::string> Boot(int frames = 40) {
        SaveManager::Instance().Init();
        t.LoadScene("Splash");
        // A persistent probe reads the text after each frame's updates, before the frame's end
        // may replace the splash.
        auto* probe = engine::GameObject::Create("probe")->AddComponent<TextProbe>();
        engine::Object::DontDestroyOnLoad(probe->gameObject());
        // Read once before the first step, so the scene's own text is the first entry.
        probe->Read();
        // A boot that never leaves the splash ends at the frame limit, so the failure tests return
        // too.
        for (int i = 0; i < frames && engine::SceneManager::GetActiveScene().name() == "Splash"; ++i) t.Step();
        // Copied out before the probe is destroyed, because the list belongs to it.
        auto shown = probe->shown;
        engine::Object::Destroy(probe->gameObject());
        t.Step();
        return shown;
    }
    engine::testing::TestEngine t;
    std::vector<uint8_t> bytes;
};

}  // namespace

TEST_F(Splash, AFreshPlayerGetsLevelOneWithItsCellsUnlockedBeforeTheScene) {
    WriteTables();
    auto shown = Boot();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Battle");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "splash");  // untouched until the figure is above 0
    // Whole percents that only grow, through 50 (tables parsed) to 100 (scene done).
    int last = -1;
    bool fifty = false;
    // Entry 0 is the untouched scene text, which has no number to parse.
    for (size_t i = 1; i < shown.size(); ++i) {
        ASSERT_EQ(shown[i].back(), '%') << shown[i];
        int p = std::stoi(shown[i]);
        EXPECT_GE(p, last) << shown[i];
        EXPECT_LE(p, 100);
        fifty |= p == 50;
        last = p;
    }
    EXPECT_TRUE(fifty);
    EXPECT_EQ(last, 100);
    const PlayerConfig& p = SaveManager::Instance().playerConfig;
    EXPECT_FALSE(p.armyCells[7].isLock);
    EXPECT_FALSE(p.armyCells[12].isLock);
    // Cell 0 is not in level 1's unlock list, so it shows that only the listed cells were opened.
    EXPECT_TRUE(p.armyCells[0].isLock);
    EXPECT_EQ(GameGlobal::randomStageID, 0);
    EXPECT_TRUE(std::filesystem::exists(t.dataDir() / "zorbyData.bin"));  // saved before the load
}

TEST_F(Splash, StageChoiceAtTheEndOfTheCampaign) {
    WriteTables();
    struct Case { int cur; const char* scene; bool random; };
    // The saved level is the last one finished, so the next stage is one higher: 79 leads to row
    // 80 and its Battle scene, while 80 and 95 lead to 81 and 96, which have no row and fall back
    // to the pool.
    for (Case c : {Case{79, "Battle", false}, Case{80, "Random", true}, Case{95, "Random", true}}) {
        SaveManager::Instance().Init();
        SaveManager::Instance().playerConfig.curLevelID = c.cur;
        // Boot calls Init again, so the level is written to the save file first and does not rest
        // on the record in memory.
        SaveManager::Instance().SavePlayerCfg();
        Boot();
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), c.scene) << c.cur;
        // Either pool entry is accepted, since the test does not fix the pick.
        if (c.random) EXPECT_TRUE(GameGlobal::randomStageID == 901 || GameGlobal::randomStageID == 902) << c.cur;
        else EXPECT_EQ(GameGlobal::randomStageID, 0);
        EXPECT_TRUE(SaveManager::Instance().playerConfig.armyCells[7].isLock);  // only level 1 unlocks
    }
}

TEST_F(Splash, AFileThatFailsItsHeaderLeavesTheSplashOnScreen) {
    // One flipped bit in the last byte is enough for the file to be refused.
    bytes.back() ^= 0x01;
    WriteTables();
    // More frames than the default that a good boot is given, so still being on the splash is not
    // just a matter of stopping early.
    auto shown = Boot(60);
    EXPECT_TRUE(t.log().Contains("combine file crack!"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Splash");
    // A refused file still reports full download progress, so the table half counts as done, but
    // no level scene starts to load and the figure stops there.
    EXPECT_EQ(shown.back(), "50%");
}

TEST_F(Splash, AFailedDownloadStaysAtFortyFivePercent) {
    auto shown = Boot(60);  // no table file
    EXPECT_TRUE(t.log().Contains("Datamanager GetTableData:"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Splash");
    // The download stops at 0.9 of its share of 50, which is 45.
    EXPECT_EQ(shown.back(), "45%");
}
