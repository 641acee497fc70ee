/*
 * Starts the engine twice on one temporary folder and checks what spawning GameGlobal leaves
 * behind: a valid test group in the preferences, an open save store, the object in the persistent
 * scene, and the frame rate and sleep settings. The folder is declared outside the loop, so the
 * second pass finds what the first one stored. Each pass ends by looking for the group in the
 * analytics log.
 */
#include "game/boot/GameGlobal.h"

#include <fstream>

#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/save/SaveManager.h"
#include "game/services/ContrastTest.h"
#include "gtest/gtest.h"
#include "sdk/SimulatedSdk.h"

using namespace brisko;

namespace {
engine::EngineSettings In(const engine::testing::TempDir& dir) {
    engine::EngineSettings s;
    s.persistentDir = dir.path();
    return s;
}
// A file that cannot be opened gives an empty string, so the searches in the test fail as ordinary
// expectations.
std::string Analytics(const engine::testing::TempDir& dir) {
    std::ifstream in(dir.path() / "analytics.jsonl");
    return std::string((std::istreambuf_iterator<char>(in)), {});
}
}  // namespace

TEST(GameGlobal, StartUpAssignsTheGroupOpensTheSaveStoreAndStartsTheSdkWithIt) {
    engine::testing::TempDir dir;
    for (int run = 0; run < 2; ++run) {
        engine::testing::TestEngine t(In(dir));
        zorby::RegisterGameComponents();
        sdk::SimulatedSdk::Install();
        auto* global = t.Spawn<GameGlobal>("GameGlobal");
        const std::string key = ContrastTest::CONTRAST_TEST_KEY();
        // The group is read back, not fixed, so the log is compared with whatever value start-up
        // stored.
        int group = engine::PlayerPrefs::GetInt(key, -1);
        EXPECT_TRUE(ContrastTest::ValidateGroupId(group));
        // A first start marks the install new; the next one finds the group and clears the mark.
        EXPECT_EQ(engine::PlayerPrefs::HasKey(ContrastTest::kNewKey), run == 0) << run;
        EXPECT_TRUE(SaveManager::Instance().isInitialized());
        EXPECT_EQ(global->gameObject()->scene(), &t.engine().scenes().persistentScene());
        EXPECT_EQ(engine::Application::targetFrameRate(), 60);
        EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
        t.StepSeconds(2.0f);  // the SDK answers with the user id, which reports the group
        std::string log = Analytics(dir);
        EXPECT_NE(log.find("\"abTestingId\":" + std::to_string(group)), std::string::npos) << log;
        EXPECT_NE(log.find("groupID_" + std::to_string(group)), std::string::npos) << log;
    }
}
