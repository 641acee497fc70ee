// The panels around a battle, each from its real template on the built content: the result
// panel paying the fight's gold once (five times after a rewarded ad on a win), its ad
// fallback, the pause panel and its switches, the settings panel and the VS banner.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/ads/AdManager.h"
#include "game/bridge/PeloraProxy.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/meta/FightVsController.h"
#include "game/meta/GameEndController.h"
#include "game/meta/GamePauseController.h"
#include "game/meta/GameSettingController.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"
#include "gtest/gtest.h"
#include "sdk/SimulatedSdk.h"

using namespace zorby;
using brisko::EventBus;
using engine::GameObject;
using engine::Vector2;

namespace {

// Places each panel from its prefab into a running TestEngine, opens it with an EventBus message
// and taps its buttons, then checks what is shown, the player's gold, the saved data and how often
// END_BATTLE was sent. Tables, save data, sound and the bus are process-wide, so the fixture sets
// them up anew for each test. Time moves only when a test steps the engine, and most waits are
// chosen against the ad delays, the five-second ad fallback or the flight of the coins.
constexpr int64_t kStartGold = 1000;
// Sent with a win or a loss as the fight's gold. The purse ends at 1000 + 120 = 1120, or at 1000 +
// 5 * 120 = 1600 after a watched ad.
constexpr int kKillGold = 120;

// Common ground for the panel tests. The engine member is built before SetUp runs and destroyed
// after TearDown, so placed panels may still exist when the tables are dropped.
class BattlePanels : public ::testing::Test {
protected:
    void SetUp() override {
        EventBus::Reset();
        RegisterGameComponents();
        auto tables = std::make_unique<brisko::TableData>();
        // The only soldier in the tables. The badge test relies on 1003 being known and 999 being
        // unknown.
        brisko::KnightArmyDefine archer;
        archer.ID = 1003;
        archer.Icon = "archer_03";
        tables->KnightArmy = {archer};
        // Stage IDs run from 1 without gaps, so a stage sits at index ID - 1 and level 7 is
        // BattleStage[6].
        for (int id = 1; id <= 8; ++id) {
            brisko::BattleStageDefine s;
            s.ID = id;
            tables->BattleStage.push_back(s);
        }
        // Called once all rows are in and before ownership of the tables moves to the DataManager.
        tables->BuildIndexes();
        brisko::DataManager::Instance().csvData = std::move(tables);
        save().file.reset();
        save().Init();
        // The defaults are applied after Init, so whatever Init put into the configs does not
        // reach the test. The gold is set last because DefaultValue would overwrite it.
        player().DefaultValue();
        player().gold = kStartGold;
        save().globalConfig.DefaultValue();
        brisko::SoundManager::Instance().InitAudioSound();
        // Counts how often a panel closes the battle, which tests use to show that a payout
        // happens once. The handler captures the fixture, so it must not outlive it.
        EventBus::Subscribe(MsgType::END_BATTLE, this, "end", std::function<void()>([this] { ++ends; }));
    }
    void TearDown() override {
        // Drops the handlers that point into this fixture or into a finished test's locals before
        // either can be called again.
        EventBus::Reset();
        brisko::DataManager::Instance().csvData.reset();
    }

    static brisko::SaveManager& save() { return brisko::SaveManager::Instance(); }
    static brisko::PlayerConfig& player() { return save().playerConfig; }

    // Returns null both when the template can't be instantiated, which also fails the test, and
    // when it has no T at its root object, which doesn't. Callers therefore assert on the result.
    template <class T>
    T* Place(const char* path) {
        GameObject* go = engine::Instantiate(engine::Resources::LoadPrefab(path));
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }
    // The simulated SDK as the splash starts it, and the ad manager of the first scene.
    void StartAds(sdk::SdkConfig config) {
        // The simulated SDK is installed before the proxy is initialised, so that the proxy finds
        // it when it starts.
        sdk::SimulatedSdk::Install(config);
        com::pelora::PeloraProxy::Init(com::pelora::PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 0, false, nullptr,
                                       nullptr);
        GameObject::Create("Ads")->AddComponent<AdManager>();
        // Just over the initDelay of 0.5 s that the callers configure; a longer delay would need a
        // longer wait here.
        t.StepSeconds(0.6f);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(AdManager::IsInitialized());
    }
    // A finger on a widget of an overlay canvas, if it is there to be touched.
    void Tap(engine::Component* c) {
        ASSERT_TRUE(c);
        // On an overlay canvas a widget's world position is also its screen position in pixels, so
        // no camera conversion is needed.
        const engine::Vector3 p = c->transform()->position();
        engine::Input::system().PointerDown(0, Vector2(p.x, p.y));
        // Press and release get a frame each, so one Tap moves the engine on by two frames.
        t.Step();
        engine::Input::system().PointerUp(0);
        t.Step();
    }
    // A missing object counts as not shown, and so does one under an inactive parent. A false
    // result alone therefore doesn't prove that the reference is set; the template test at the end
    // checks that.
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    // Channel 0 carries the music. A missing channel, a stopped one and one without a clip all
    // give the same result, so callers can simply compare names.
    static std::string MusicPlaying() {
        engine::AudioSource* music = brisko::SoundManager::Instance().Channel(0);
        return music && music->isPlaying() && music->clip() ? music->clip()->name() : "";
    }

    engine::testing::TestEngine t{std::filesystem::path(ZORBY_BUILT_CONTENT)};
    int ends = 0;
};

// ---- the result panel ----

enum class Choice { Next, AdWatched, AdRefused, DoubleOnALoss };
// One way to leave the result panel; paid is the gold the purse must gain by it.
struct Collect {
    const char* name;
    bool win;
    Choice choice;
    int paid;
};

// GoogleTest finds this by argument type and prints the case's name on failure instead of the raw
// bytes of the struct.
void PrintTo(const Collect& c, std::ostream* os) { *os << c.name; }

// BattlePanels already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ResultPanel : public BattlePanels, public ::testing::WithParamInterface<Collect> {};

// Runs in three stages: the panel opens and must not pay by itself, the case's choice is made, and
// then the buttons are pressed repeatedly to show that a single payout was made and saved.
TEST_P(ResultPanel, PaysOnceAndTheAdBonusOnlyOnAWin) {
    const Collect& c = GetParam();
    sdk::SdkConfig config;
    config.initDelay = 0.5;
    config.loadDelay = 1.0;
    config.showDuration = 2.0;
    // With a fill rate of 0 the simulated SDK has no ad to give, which leads to the refusal; 1
    // always fills.
    config.fillRate = c.choice == Choice::AdRefused ? 0.0f : 1.0f;
    StartAds(config);
    auto* panel = Place<GameEndController>(GameEndController::kPrefabPath);
    ASSERT_TRUE(panel);
    t.Step();
    EXPECT_FALSE(panel->gameObject()->activeSelf()) << "hidden until a result";

    EventBus::Broadcast(c.win ? MsgType::BATTLE_WIN : MsgType::BATTLE_LOSE, kKillGold);
    t.Step();
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(Shown(panel->winPanel), c.win);
    EXPECT_EQ(Shown(panel->losePanel), !c.win);
    EXPECT_EQ(Shown(panel->doubleBtn.get()), c.win) << "the bonus button is a win's";
    EXPECT_EQ(panel->awardGold->text, "120");
    EXPECT_EQ(panel->curGold->text, "1000");
    t.StepSeconds(2.5f);  // on a loss the coins fly once to show the purse; nothing is paid
    EXPECT_EQ(player().gold, kStartGold);

    switch (c.choice) {
        case Choice::Next:
            Tap(panel->nextBtn.get());
            break;
        case Choice::AdWatched:
            // About 0.6 + 2.5 = 3.1 s have passed since the SDK was installed, more than the 0.5 s
            // start and 1.0 s load delays together, so the ad has had time to load.
            Tap(panel->doubleBtn.get());
            EXPECT_TRUE(Shown(panel->adLoading)) << "the spinner while the ad runs";
            EXPECT_FALSE(Shown(panel->adIcon));
            t.StepSeconds(2.5f);  // watched to the end
            EXPECT_FALSE(Shown(panel->adLoading));
            break;
        case Choice::AdRefused:
            Tap(panel->doubleBtn.get());
            // Well short of the panel's own five-second fallback, so buttons that are back by now
            // were returned by the ad manager's refusal and not by the timer.
            t.StepSeconds(2.2f);  // the ad manager gives up
            EXPECT_TRUE(panel->nextBtn->interactable) << "the buttons come back";
            EXPECT_TRUE(panel->doubleBtn->interactable);
            EXPECT_TRUE(panel->noAdAni->isPlaying()) << "and the player sees why";
            EXPECT_EQ(player().gold, kStartGold);
            Tap(panel->nextBtn.get());
            break;
        case Choice::DoubleOnALoss:
            // Called directly because the bonus button is hidden on a loss and can't be tapped.
            panel->DoubleGold();
            EXPECT_FALSE(panel->adRequest().pending()) << "no ad asked for on a loss";
            t.StepSeconds(3.0f);
            EXPECT_EQ(player().gold, kStartGold);
            Tap(panel->nextBtn.get());
            break;
    }
    // Every button pressed again while the coins fly, and the payout is still one.
    EXPECT_FALSE(panel->nextBtn->interactable);
    // Calling the handlers directly gets round the disabled buttons, so the panel itself must
    // remember that it has paid. The four rounds take about 2 s, which with the 4 s below outlasts
    // the coins.
    for (int i = 0; i < 4; ++i) {
        panel->NextLevel();
        panel->DoubleGold();
        Tap(panel->nextBtn.get());
        t.StepSeconds(0.5f);
    }
    t.StepSeconds(4.0f);  // the longest flight of the coins is under five seconds
    EXPECT_EQ(player().gold, kStartGold + c.paid);
    EXPECT_EQ(panel->curGold->text, std::to_string(kStartGold + c.paid));
    EXPECT_EQ(panel->awardGold->text, std::to_string(c.paid)) << "the doubled sum counted up";
    EXPECT_EQ(ends, 1) << "the battle is closed once";
    // Loading replaces the values in memory, so the next check sees what was really written.
    save().LoadPlayerCfg();
    EXPECT_EQ(player().gold, kStartGold + c.paid) << "as saved";
}

// Only the watched ad multiplies the gold. The case names become part of the test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Collecting, ResultPanel,
                         ::testing::Values(Collect{"WinNext", true, Choice::Next, kKillGold},
                                           Collect{"WinAdWatched", true, Choice::AdWatched, kKillGold * 5},
                                           Collect{"WinNoAdThenNext", true, Choice::AdRefused, kKillGold},
                                           Collect{"LossNext", false, Choice::Next, kKillGold},
                                           Collect{"LossWithADoubleButtonLeftThere", false, Choice::DoubleOnALoss,
                                                   kKillGold}),
                         [](const ::testing::TestParamInfo<Collect>& info) { return std::string(info.param.name); });

TEST_F(BattlePanels, TheNoAdFallbackStandsDownWhileTheAdIsOnScreen) {
    sdk::SdkConfig config;
    config.initDelay = 0.5;
    config.loadDelay = 1.0;
    config.showDuration = 6.0;  // longer than the fallback waits
    StartAds(config);
    auto* panel = Place<GameEndController>(GameEndController::kPrefabPath);
    ASSERT_TRUE(panel);
    EventBus::Broadcast(MsgType::BATTLE_WIN, kKillGold);
    t.StepSeconds(0.5f);
    Tap(panel->doubleBtn.get());
    // The tap came about 1.1 s after the SDK was installed, before its 1.5 s of start and load
    // delays were over, so the ad may open a little after the tap. This wait leaves room for that.
    t.StepSeconds(1.5f);
    ASSERT_TRUE(panel->adRequest().showing()) << "the ad is up: " << sdk::SimulatedSdk::Find()->display().fullScreenAd;

    // Now 1.5 + 4.0 = 5.5 s after the tap. The ad can't have opened before the tap and lasts 6 s,
    // so it must still be running.
    t.StepSeconds(4.0f);  // past the fallback's five seconds, the ad still running
    EXPECT_FALSE(panel->nextBtn->interactable) << "the buttons stay away while the ad runs";
    EXPECT_FALSE(panel->doubleBtn->interactable);
    EXPECT_FALSE(panel->noAdAni->isPlaying());
    EXPECT_TRUE(Shown(panel->adLoading));
    EXPECT_TRUE(panel->adRequest().pending());

    t.StepSeconds(8.0f);  // the reward arrives, and a second later the coins fly and land
    EXPECT_EQ(player().gold, kStartGold + kKillGold * 5);
    EXPECT_EQ(ends, 1);
}

TEST_F(BattlePanels, WithoutAnAdManagerTheFallbackGivesTheButtonsBackAfterFiveSeconds) {
    // StartAds is left out, so no ad manager answers and only the panel's own timer can bring the
    // buttons back.
    auto* panel = Place<GameEndController>(GameEndController::kPrefabPath);
    ASSERT_TRUE(panel);
    EventBus::Broadcast(MsgType::BATTLE_WIN, kKillGold);
    t.Step();
    Tap(panel->doubleBtn.get());
    // The two waits bracket the limit: at 4.8 s the buttons are still away, and at 4.8 + 0.3 = 5.1
    // s they must be back.
    t.StepSeconds(4.8f);
    EXPECT_FALSE(panel->nextBtn->interactable);
    EXPECT_TRUE(Shown(panel->adLoading));
    t.StepSeconds(0.3f);
    EXPECT_TRUE(panel->nextBtn->interactable);
    EXPECT_TRUE(panel->doubleBtn->interactable);
    EXPECT_TRUE(panel->noAdAni->isPlaying());
    EXPECT_TRUE(Shown(panel->adIcon));
    EXPECT_FALSE(Shown(panel->adLoading));
    EXPECT_EQ(player().gold, kStartGold);
    EXPECT_EQ(ends, 0) << "the single payout is still to be collected";
}

TEST_F(BattlePanels, AWonStageThatUnlocksASoldierShowsItsBadge) {
    struct Case {
        int stageType;
        const char* value;
        bool badge;
    };
    // The badge needs both a StageType of 4 and a value that names a soldier in the table. The
    // other rows break one condition each: another type, text that is no number, and an id without
    // a row.
    const Case cases[] = {{4, "1003", true}, {1, "1003", false}, {4, "not a soldier", false}, {4, "999", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stageType) + " " + c.value);
        auto& stage = brisko::DataManager::Instance().csvData->BattleStage[6];  // level 7
        stage.StageType = c.stageType;
        stage.UnlockItemValue = c.value;
        player().curLevelID = 7;  // raised by the win
        auto* panel = Place<GameEndController>(GameEndController::kPrefabPath);
        ASSERT_TRUE(panel);
        // Sent without a step after Place, so the panel must already be listening when it has just
        // been instantiated.
        EventBus::Broadcast(MsgType::BATTLE_WIN, kKillGold);
        EXPECT_EQ(Shown(panel->unlockSoldier), c.badge);
        // Destruction is completed by the step. Without it the old panel could still answer the
        // next case's win.
        engine::Object::Destroy(panel->gameObject());
        t.Step();
    }
}

// ---- pause, settings, VS ----

TEST_F(BattlePanels, ThePauseFreezesGameTimeUntilContinueAndIsGoneOnceTheFightHasEnded) {
    auto* pause = Place<GamePauseController>(GamePauseController::kPrefabPath);
    ASSERT_TRUE(pause);
    int resumed = 0;
    EventBus::Subscribe(MsgType::PlayRunningSound, this, "run", std::function<void()>([&] { ++resumed; }));
    t.Step();
    EXPECT_FALSE(pause->gameObject()->activeSelf());

    EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
    EXPECT_TRUE(pause->gameObject()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    const float before = engine::Time::time();
    // The engine keeps stepping while the time scale is 0, which lets the check tell frozen game
    // time from an engine that isn't running.
    t.StepSeconds(1.0f);
    EXPECT_EQ(engine::Time::time(), before) << "game time stands still";
    // The tap also shows that buttons respond while game time is frozen; otherwise the player
    // could never leave the pause.
    Tap(pause->continueBtn.get());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    EXPECT_EQ(resumed, 1);

    // With false the message marks the end of the fight, after which a request to pause must
    // neither open the panel nor stop the clock.
    EventBus::Broadcast(MsgType::AFTER_VS_BEGIN_BATTLE, false);  // the fight has ended
    EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
    EXPECT_FALSE(pause->gameObject()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(BattlePanels, QuittingFromThePauseStartsTheSceneAgainOnARunningClock) {
    t.LoadScene("Sample");
    auto* pause = Place<GamePauseController>(GamePauseController::kPrefabPath);
    ASSERT_TRUE(pause);
    int loads = 0;
    // Added after the first load so that only the reload is counted. The listener holds a
    // reference to a local, so it is removed before the test returns.
    const int watch = engine::SceneManager::sceneLoaded().Add([&](engine::Scene& s, engine::LoadSceneMode) {
        if (s.name() == "Sample") ++loads;
    });
    // Opening the panel sets the time scale to 0; quitting must set it back, or the reloaded scene
    // would start frozen.
    EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
    Tap(pause->quitBtn.get());
    t.Step();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Sample");
    engine::SceneManager::sceneLoaded().Remove(watch);
}

TEST_F(BattlePanels, TheSwitchesFlipSaveAndStartTheirPanelsMusic) {
    // Both panels share SoundSwitchPanel, so one body tests them; they differ in the opening
    // message and in the music that starts again.
    struct Case {
        const char* path;
        const std::string& show;
        const char* music;  // what music on plays again
    };
    const Case cases[] = {{GamePauseController::kPrefabPath, MsgType::SHOW_PAUSE_PANEL, "battleBGM"},
                          {GameSettingController::kPrefabPath, MsgType::SHOW_SETTING_PANEL, "mainCityBGM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The two settings start out opposite, so a panel that mixed up music and sound would show
        // the wrong pair of buttons.
        save().globalConfig.isMusicOn = true;
        save().globalConfig.isSoundOn = false;
        auto* panel = Place<SoundSwitchPanel>(c.path);
        ASSERT_TRUE(panel);
        EventBus::Broadcast(c.show);
        EXPECT_TRUE(Shown(panel->musicOnBtn.get()));
        EXPECT_FALSE(Shown(panel->musicOffBtn.get()));
        EXPECT_FALSE(Shown(panel->soundOnBtn.get()));
        EXPECT_TRUE(Shown(panel->soundOffBtn.get()));

        // The button that is showing names the current state, so tapping the music-on button turns
        // the music off and brings up its counterpart.
        Tap(panel->musicOnBtn.get());
        EXPECT_FALSE(save().globalConfig.isMusicOn);
        EXPECT_EQ(MusicPlaying(), "");
        EXPECT_TRUE(Shown(panel->musicOffBtn.get()));
        Tap(panel->musicOffBtn.get());
        EXPECT_TRUE(save().globalConfig.isMusicOn);
        EXPECT_EQ(MusicPlaying(), c.music);
        EXPECT_TRUE(Shown(panel->musicOnBtn.get()));

        Tap(panel->soundOffBtn.get());
        EXPECT_TRUE(save().globalConfig.isSoundOn);
        EXPECT_TRUE(Shown(panel->soundOnBtn.get()));
        // Read back from the save, so a switch that only changed the value in memory would be
        // caught.
        save().LoadGlobalCfg();
        EXPECT_TRUE(save().globalConfig.isMusicOn && save().globalConfig.isSoundOn) << "as saved";
        Tap(panel->soundOnBtn.get());
        save().LoadGlobalCfg();
        EXPECT_FALSE(save().globalConfig.isSoundOn);
        // The pause panel left the clock at 0 and is destroyed without its continue button, so the
        // scale is restored by hand for the next case.
        engine::Time::set_timeScale(1.0f);
        engine::Object::Destroy(panel->gameObject());
        t.Step();
    }
}

TEST_F(BattlePanels, TheSettingsPanelOpensOnItsEventAndCloses) {
    auto* settings = Place<GameSettingController>(GameSettingController::kPrefabPath);
    ASSERT_TRUE(settings);
    t.Step();
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
    EXPECT_TRUE(settings->gameObject()->activeSelf());
    Tap(settings->closeBtn.get());
    EXPECT_FALSE(settings->gameObject()->activeSelf());
}

TEST_F(BattlePanels, TheVsBannerShowsBothArmiesFromTheBeginUntilTheyMeet) {
    auto* vs = Place<FightVsController>(FightVsController::kPrefabPath);
    ASSERT_TRUE(vs);
    t.Step();
    EXPECT_FALSE(vs->gameObject()->activeSelf());
    // The sizes arrive while the banner is still hidden, so it has to listen and keep them while
    // inactive: the texts are checked only after the begin message.
    EventBus::Broadcast(MsgType::BATTLE_INFO, 12, 7);
    EXPECT_FALSE(vs->gameObject()->activeSelf()) << "the sizes alone do not show it";
    EventBus::Broadcast(MsgType::AFTER_VS_BEGIN_BATTLE, true);
    EXPECT_TRUE(vs->gameObject()->activeSelf());
    EXPECT_EQ(vs->redCount->text, "12");
    EXPECT_EQ(vs->blueCount->text, "7");
    EventBus::Broadcast(MsgType::BATTLE_INFO, 11, 7);
    EXPECT_EQ(vs->redCount->text, "11");
    // The armies have met once the camera arrives, and that message hides the banner.
    EventBus::Broadcast(MsgType::CAMERA_ARRIVED);
    EXPECT_FALSE(vs->gameObject()->activeSelf());
}

TEST_F(BattlePanels, ThePanelTemplatesLoadCleanlyWithEveryReferenceSet) {
    auto* end = Place<GameEndController>(GameEndController::kPrefabPath);
    auto* pause = Place<GamePauseController>(GamePauseController::kPrefabPath);
    auto* settings = Place<GameSettingController>(GameSettingController::kPrefabPath);
    auto* vs = Place<FightVsController>(FightVsController::kPrefabPath);
    ASSERT_TRUE(end && pause && settings && vs);
    EXPECT_TRUE(end->winPanel && end->losePanel && end->nextBtn && end->doubleBtn && end->adIcon && end->adLoading &&
                end->awardGold && end->curGold && end->flyIcon && end->unlockSoldier && end->soldierIcon &&
                end->soldierKind && end->noAdAni);
    // Both panels are checked through their common base, which holds the four switch buttons.
    for (SoundSwitchPanel* p : {static_cast<SoundSwitchPanel*>(pause), static_cast<SoundSwitchPanel*>(settings)})
        EXPECT_TRUE(p->musicOnBtn && p->musicOffBtn && p->soundOnBtn && p->soundOffBtn);
    EXPECT_TRUE(pause->quitBtn && pause->continueBtn && settings->closeBtn);
    EXPECT_TRUE(vs->redCount && vs->blueCount);
    // The coins of a result fly from the reward to the purse.
    EventBus::Broadcast(MsgType::BATTLE_WIN, kKillGold);
    end->NextLevel();
    // Longer than the coins' flight, so END_BATTLE has been sent and anything logged on the way is
    // in the log for the last check.
    t.StepSeconds(6.0f);
    EXPECT_EQ(ends, 1);
    for (const auto& e : t.log().entries()) EXPECT_LT(e.level, engine::LogLevel::Warning) << e.message;
}

}  // namespace
