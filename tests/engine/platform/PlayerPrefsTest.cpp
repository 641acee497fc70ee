/*
 * Checks that PlayerPrefs values last from one engine start to the next, that an unreadable prefs
 * file is set aside, and that Application and Screen report what the settings gave them. Each test
 * passes its own EngineSettings to a TestEngine, whose start reads prefs.json from persistentDir.
 */
#include <fstream>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

TEST(PlayerPrefs, ValuesSurviveTheNextStartAndTypesDoNotMix) {
    engine::testing::TempDir data;
    EngineSettings s;
    s.persistentDir = data.path();
    {
        engine::testing::TestEngine t(s);
        PlayerPrefs::SetInt("CONTRAST_NEW", 1);
        PlayerPrefs::SetFloat("volume", 0.25f);
        PlayerPrefs::SetString("GMS_UID_NEW2", "abc \"quoted\"");
        PlayerPrefs::SetInt("gone", 3);
        PlayerPrefs::DeleteKey("gone");
        t.Step();  // written at the end of the frame
    }
    // The first engine ended at the brace above; this one starts on the same folder, as the next
    // launch of the game would.
    engine::testing::TestEngine t(s);
    EXPECT_EQ(PlayerPrefs::GetInt("CONTRAST_NEW"), 1);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetString("GMS_UID_NEW2"), "abc \"quoted\"");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));
    EXPECT_EQ(PlayerPrefs::GetInt("volume", -7), -7);  // a float is not an int
    EXPECT_EQ(PlayerPrefs::GetString("missing", "def"), "def");
}

TEST(PlayerPrefs, AnUnreadableFileIsKeptAsideNotLost) {
    engine::testing::TempDir data;
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // engine starts and reads it.
    std::ofstream(data.path() / "prefs.json") << "{not json";
    EngineSettings s;
    s.persistentDir = data.path();
    engine::testing::TestEngine t(s);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "kept aside"));
    EXPECT_TRUE(std::filesystem::exists(data.path() / "prefs.json.bad-1"));
    PlayerPrefs::SetInt("k", 2);
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("k"), 2);
}

TEST(Application, FoldersVersionAndScreenComeFromTheSettings) {
    EngineSettings s;
    s.contentDir = "/opt/zorby/content";
    s.screenWidth = 450;
    s.screenHeight = 800;
    engine::testing::TestEngine t(s);
    EXPECT_EQ(Application::streamingAssetsPath(), "/opt/zorby/content");
    // No persistentDir was set here, so the path is compared with the folder the test engine
    // reports as its own.
    EXPECT_EQ(Application::persistentDataPath(), t.dataDir().string());
    EXPECT_FALSE(Application::version().empty());
    EXPECT_FALSE(Application::isEditor);
    Application::set_targetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    Screen::set_sleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), -1);
    EXPECT_EQ(Screen::width(), 450);
    EXPECT_EQ(Screen::height(), 800);
}
