// The bot on the real level scene with the built content: it plays a whole level through the
// touch screen, and what it reports of the level is what the game did; a run that cannot be
// won is tried again and again and then given up, said in the log.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/boot/LevelChoice.h"
#include "game/bot/AutoPlayer.h"
#include "game/bridge/PeloraProxy.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/grid/MainBattleController.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"
#include "sdk/SimulatedSdk.h"
#include "tests/game/runner/RunnerCourse.h"
#include "tests/support/SavedRecord.h"

namespace {

using brisko::EventBus;
using zorby::MsgType;
using zorby::bot::AutoPlayer;
using zorby::bot::LevelReport;

class Bot : public ::testing::Test {
protected:
    // A player at `level` whose grid has the three cells level 1 opens, on the level scene.
    void Enter(engine::testing::TestEngine& t, int level) {
        zorby::RegisterGameComponents();
        EventBus::Reset();
        sdk::SimulatedSdk::Install();
        com::pelora::PeloraProxy::Init(com::pelora::PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 0, false, nullptr,
                                       nullptr);
        brisko::DataManager::Instance().csvData =
            brisko::DataManager::LoadDataByFile((std::filesystem::path(ZORBY_BUILT_CONTENT) / "TableData.bin").string());
        ASSERT_TRUE(brisko::DataManager::Instance().csvData);
        auto& save = brisko::SaveManager::Instance();
        save.file.reset();
        save.Init();
        save.playerConfig.curLevelID = level - 1;
        save.playerConfig.UnlockArmyCells({11, 12, 13});
        save.SavePlayerCfg();
        ASSERT_TRUE(brisko::ChooseNextStage());
        engine::SceneManager::LoadScene("Battle");
        // The scene is loaded (and the bus has dropped what the old one listened to) before the
        // test listens.
        t.Step(2);
        bot.onLevel = [this](const LevelReport& r) { reports.push_back(r); };
    }
    void TearDown() override {
        EventBus::Reset();
        brisko::DataManager::Instance().csvData.reset();
    }
    // Frames with the bot's finger until `done`, at most `seconds` of game time.
    bool Play(engine::testing::TestEngine& t, const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (done()) return true;
            bot.BeforeFrame();
            t.Step();
        }
        return done();
    }
    static std::vector<std::string> Errors(engine::testing::TestEngine& t) {
        std::vector<std::string> out;
        for (const auto& e : t.log().entries())
            if (e.level == engine::LogLevel::Error) out.push_back(e.message);
        return out;
    }

    AutoPlayer bot;
    std::vector<LevelReport> reports;
};

// Level 2: a run, the unlocked-soldier card at the hand-over, free soldiers, purchases and
// merges, the fight and the payout; the report says what the bus and the save file saw. The
// screen is the window's, so the canvases are scaled down to it.
TEST_F(Bot, ReportsTheLevelAsTheGamePlayedIt) {
    engine::testing::TestEngine t{std::filesystem::path(ZORBY_BUILT_CONTENT)};
    engine::Screen::SetSize(450, 800);
    Enter(t, 2);
    ASSERT_FALSE(HasFatalFailure());
    int starts = 0, placements = 0, unlockCards = 0;
    std::optional<bool> won;
    std::optional<int64_t> goldAtFight;
    std::vector<int64_t> stacksAtFight;
    EventBus::Subscribe(MsgType::RunnerStart, this, "t", std::function<void()>([&] { ++starts; }));
    EventBus::Subscribe(MsgType::BUY_SOLDIER, this, "t", std::function<void(int64_t, int)>([&](int64_t, int) { ++placements; }));
    EventBus::Subscribe(MsgType::SHOW_UNLOCK_PANEL, this, "t",
                        std::function<void(engine::Vector3, int64_t)>([&](engine::Vector3, int64_t) { ++unlockCards; }));
    EventBus::Subscribe(MsgType::BEGIN_BATTLE, this, "t", std::function<void()>([&] {
                            goldAtFight = brisko::SaveManager::Instance().playerConfig.gold;
                            for (int64_t id : zorby_test::ArmyIds(brisko::SaveManager::Instance().playerConfig))
                                if (id > 0) stacksAtFight.push_back(id);
                        }));
    EventBus::Subscribe(MsgType::BATTLE_WIN, this, "t", std::function<void(int)>([&](int) { won = true; }));
    EventBus::Subscribe(MsgType::BATTLE_LOSE, this, "t", std::function<void(int)>([&](int) { won = false; }));

    ASSERT_TRUE(Play(t, [&] { return !reports.empty() || bot.stuck(); }, 300.0f)) << "the level ends";
    ASSERT_FALSE(bot.stuck());
    ASSERT_EQ(reports.size(), 1u);
    const LevelReport& r = reports.front();
    EXPECT_EQ(r.level, 2);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(unlockCards, 1) << "the card of the soldier level 2 unlocks came up and was taken";
    ASSERT_TRUE(won.has_value()) << "the fight was fought to its end";
    EXPECT_EQ(r.result, *won ? "win" : "lose");
    EXPECT_GT(r.survivors, 3) << "the run filled the grid and left free soldiers";
    EXPECT_EQ(r.placed, placements) << "every soldier put on the grid, from the run or bought";
    EXPECT_EQ(static_cast<int>(stacksAtFight.size()), r.placed - r.merges) << "each merge joins two stacks";
    EXPECT_GT(r.merges, 0) << "the free soldiers were merged to make room";
    ASSERT_TRUE(goldAtFight.has_value());
    const int price = zorby::MainBattleController::TakeOutCostForLevel(2);
    EXPECT_EQ(*goldAtFight, r.goldBefore - r.bought * price) << "gold is spent only on paid purchases";
    EXPECT_EQ(r.goldBefore, 1000);
    // The payout is in the save file, and the next level (or the same one again) is on screen.
    const brisko::PlayerConfig saved = zorby_test::SavedPlayer();
    EXPECT_EQ(saved.gold, r.goldAfter);
    EXPECT_GT(r.goldAfter, *goldAtFight) << "the fight paid its kill gold";
    EXPECT_EQ(saved.curLevelID, *won ? 2 : 1);
    EXPECT_EQ(bot.levelsFinished(), 1);
    EXPECT_TRUE(Errors(t).empty()) << Errors(t).front();
}

// A course whose only gate row takes five from a crowd of one: every run is lost.
TEST_F(Bot, TriesALostRunAgainAndGivesUpAHopelessOne) {
    using namespace runner_test;
    engine::testing::TempDir content;
    engine::testing::TestEngine t(CopyBuiltContent(content));
    const json controller = {{"type", "RunObstacleController"}, {"playerPoint", "PlayerPoint"},
                             {"cameraBeginPoint", "CameraBegin"}, {"cameraRunPoint", "CameraRun"},
                             {"playerMoveSpeed", 10},          {"sidewaySpeed", 0.03},
                             {"maxLeftMoveWidth", 4},          {"maxRightMoveWidth", 4},
                             {"cameraBackSpeed", 8}};
    const json children = json::array({
        {{"name", "PlayerPoint"}, {"position", Vec({100, 0, 0})}, {"rotation", Vec({0, -90, 0})}},
        {{"name", "CameraBegin"}, {"position", Vec({112, 9, 0})}, {"rotation", Vec({30, -90, 0})}},
        {{"name", "CameraRun"}, {"position", Vec({109, 11, 0})}},
        Ground("Track", 110, 50),
        GateAt("Loss", 90, 1, "difference", 5),
        FinishLineAt(60),
    });
    t.WriteContent("Resources/Prefabs/Runner/runner_course_1.json",
                   json{{"name", "runner_course_1"}, {"components", json::array({controller})}, {"children", children}}.dump());
    Enter(t, 1);
    ASSERT_FALSE(HasFatalFailure());
    int starts = 0, resets = 0;
    EventBus::Subscribe(MsgType::RunnerStart, this, "t", std::function<void()>([&] { ++starts; }));
    EventBus::Subscribe(MsgType::GameReset, this, "t", std::function<void()>([&] { ++resets; }));

    ASSERT_TRUE(Play(t, [&] { return bot.stuck(); }, 60.0f * 10)) << "the bot gives up";
    EXPECT_EQ(starts, AutoPlayer::kMaxAttempts) << "each try started a run";
    EXPECT_EQ(resets, AutoPlayer::kMaxAttempts) << "try again was pressed after each loss";
    EXPECT_TRUE(reports.empty()) << "an unfinished level is not reported";
    const std::vector<std::string> errors = Errors(t);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("the runner of level 1 was lost 25 times"), std::string::npos) << errors.front();
}

}  // namespace
