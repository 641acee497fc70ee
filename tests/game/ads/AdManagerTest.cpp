/*
 * Drives the ad manager against a simulated SDK on a stepped clock and checks what reaches the
 * player: full-screen ads, the banner, saved preferences and the reward callback. In the fixture,
 * Start comes before any use of the manager or the SDK's records, since it installs the SDK and
 * creates the manager. A test then broadcasts battle events or calls the manager, steps time just
 * short of or past a configured delay, and reads the simulated display, the received calls or the
 * noted outcomes. The highest level and the no-forced-ads setting are kept in PlayerPrefs, where
 * tests read or preset them.
 */
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/testing/Harness.h"
#include "fmt/format.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdPerception.h"
#include "game/bridge/PeloraProxy.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/services/GMSExt.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/game/ads/AdsTestSupport.h"
#include "sdk/SimulatedSdk.h"

using namespace zorby;
using brisko::EventBus;
using com::pelora::PeloraProxy;
using engine::PlayerPrefs;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

using ads_test::TestConfig;

namespace {


// The SDK as the game starts it, and the two ad components on the first scene's object.
class Ads : public ::testing::Test {
protected:
    void Start(sdk::SdkConfig config = TestConfig(), bool adsOn = true) {
        sdk::SimulatedSdk::Install(config);
        PeloraProxy::Init(PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 0, false, nullptr, nullptr);
        engine::GameObject* go = engine::GameObject::Create("Ads");
        manager = go->AddComponent<AdManager>();
        perception = go->AddComponent<AdPerception>();
        // Passes the 0.5 s init delay of TestConfig, so the check below sees the settled state.
        // Loads begin around 0.5 s, so a 1 s load is done about 0.9 s after Start returns.
        t.StepSeconds(0.6f);
        ASSERT_EQ(AdManager::IsInitialized(), adsOn);
    }
    // Runs the load-and-show; every outcome is noted as "rewarded type amount".
    void Rewarded() {
        manager->LoadAndShowRewardedAd(
            [this](bool rewarded, const std::string& type, int amount) {
                // Appending rather than overwriting lets a test notice a second report for the
                // same request.
                outcomes.push_back(fmt::format("{} '{}' {}", rewarded, type, amount));
            },
            3.0f);
    }
    std::string FullScreen() { return sdk::SimulatedSdk::Find()->display().fullScreenAd; }
    // The format lists the SDK was asked to enable, as "[1,6]".
    std::vector<std::string> Enabled() {
        std::vector<std::string> got;
        // The SDK's record of calls runs from its installation, so lists enabled earlier in a test
        // show up again in later results, in the order they were sent.
        for (const auto& call : sdk::SimulatedSdk::Find()->receivedCalls())
            if (call.method == "setAdEnable")
                got.push_back(fmt::format("[{}]", fmt::join(call.args[0].As<std::vector<int32_t>>(), ",")));
        return got;
    }

    // Declared first and so destroyed last, after the outcomes. The two component pointers below
    // are plain ones that do not own what they point to.
    engine::testing::TestEngine t;
    AdManager* manager = nullptr;
    AdPerception* perception = nullptr;
    std::vector<std::string> outcomes;
};

}  // namespace

TEST_F(Ads, ARewardedAdThatNeverLoadsIsRefusedOnceAfterTwoSeconds) {
    sdk::SdkConfig c = TestConfig();
    // No request is ever filled, which leaves the manager's own time limit as the one way out of
    // the wait.
    c.fillRate = 0.0f;
    Start(c);
    Rewarded();
    // The two steps bracket the limit: nothing may be reported at 1.9 s, and the refusal must be
    // there by 2.1 s.
    t.StepSeconds(1.9f);
    EXPECT_THAT(outcomes, IsEmpty());
    t.StepSeconds(0.2f);
    EXPECT_THAT(outcomes, ElementsAre("false '' 0"));
    t.StepSeconds(6.0f);  // later no-fill retries and failures report nothing more
    EXPECT_THAT(outcomes, ElementsAre("false '' 0"));
    EXPECT_EQ(FullScreen(), "");
}

TEST_F(Ads, ARewardedAdReportsExactlyOneOutcome) {
    Start();
    t.StepSeconds(1.0f);  // loaded
    Rewarded();
    EXPECT_THAT(FullScreen(), StartsWith("Rewarded ad"));
    // An ad is up for 2 s, so it closes by itself about 0.5 s before this step ends, and the
    // reload has begun by then.
    t.StepSeconds(2.5f);  // earned, then dismissed
    EXPECT_THAT(outcomes, ElementsAre("true 'coins' 1"));

    outcomes.clear();
    t.StepSeconds(1.1f);  // the next one has loaded
    Rewarded();
    t.StepSeconds(0.5f);
    // Closed after 0.5 s of its 2 s, before the reward is earned. The 3 s that follow would bring
    // out a second report if there were one.
    sdk::SimulatedSdk::Find()->CloseFullScreenAd();
    t.StepSeconds(3.0f);
    EXPECT_THAT(outcomes, ElementsAre("false '' 0"));
}

TEST_F(Ads, ACancelledRewardedWaitNeverCallsBack) {
    sdk::SdkConfig c = TestConfig();
    // The load now ends about 2 s into the run, while the cancel comes at about 1.1 s, so the wait
    // is still open when it is dropped.
    c.loadDelay = 1.5;
    Start(c);
    Rewarded();
    t.StepSeconds(0.5f);
    manager->CancelRewardedAdLoadAndPlay();
    // Long enough for both the load to finish and the two-second refusal to fall due, so silence
    // here shows that the cancel stopped both.
    t.StepSeconds(4.0f);
    EXPECT_THAT(outcomes, IsEmpty());
    EXPECT_EQ(FullScreen(), "");
}

TEST_F(Ads, ABattleEndShowsTheLoadedInterstitialOnceALevelHasBeenReached) {
    Start();
    t.StepSeconds(1.0f);
    // Makes sure an ad is ready, so that its absence below comes from the level rule and not from
    // a load still under way.
    ASSERT_EQ(manager->interstitialAdState(), AdState::Loaded);

    EventBus::Broadcast(MsgType::BATTLE_END_AD, 0);  // no level played yet
    t.StepSeconds(0.5f);
    EXPECT_EQ(FullScreen(), "");
    EXPECT_EQ(PlayerPrefs::GetInt("CURR_MAX_LEVEL", 0), 0);

    // The first level reached only counts once this battle end has been handled.
    EventBus::Broadcast(MsgType::BATTLE_END_AD, 3);
    t.Step(2);
    EXPECT_EQ(FullScreen(), "");
    EXPECT_EQ(PlayerPrefs::GetInt("CURR_MAX_LEVEL", 0), 3);

    EventBus::Broadcast(MsgType::BATTLE_END_AD, 3);
    t.Step(2);
    EXPECT_THAT(FullScreen(), StartsWith("Interstitial ad"));
    EXPECT_TRUE(manager->PlayInterstitialAd);
    EXPECT_EQ(PlayerPrefs::GetInt("CURR_MAX_LEVEL", 0), 3);
    EventBus::Broadcast(MsgType::BATTLE_CANCEL_AD);  // already on screen: stays
    t.StepSeconds(2.1f);
    EXPECT_EQ(FullScreen(), "");
    EXPECT_GT(manager->LastAdClosedTime, 0);

    EventBus::Broadcast(MsgType::BATTLE_END_AD, 2);  // the highest level is kept
    EXPECT_EQ(PlayerPrefs::GetInt("CURR_MAX_LEVEL", 0), 3);
}

TEST_F(Ads, TheBattleEndWaitIsDroppedByTheBattleScreenTheSkipFlagOrItsDeadline) {
    sdk::SdkConfig c = TestConfig();
    c.loadDelay = 3.0;  // loads 3.5 s into the run
    Start(c);
    // A level is already saved, so the first battle end below may start waiting for an ad.
    PlayerPrefs::SetInt("CURR_MAX_LEVEL", 1);

    EventBus::Broadcast(MsgType::BATTLE_END_AD, 1);
    t.StepSeconds(0.5f);
    EventBus::Broadcast(MsgType::BATTLE_CANCEL_AD);
    // Goes to about 4.1 s, past the load at 3.5 s, to show that the ad arrives and still stays
    // hidden after the cancel.
    t.StepSeconds(3.0f);
    EXPECT_EQ(manager->interstitialAdState(), AdState::Loaded);
    EXPECT_EQ(FullScreen(), "");
    EXPECT_FALSE(manager->PlayInterstitialAd);

    // The flag uses up one battle end and is cleared by it, yet the level reached is still
    // recorded, here 4.
    GMSExt::IsSkipNextINTER_Ad = true;
    EventBus::Broadcast(MsgType::BATTLE_END_AD, 4);
    t.StepSeconds(0.5f);
    EXPECT_EQ(FullScreen(), "");
    EXPECT_FALSE(GMSExt::IsSkipNextINTER_Ad);
    EXPECT_EQ(PlayerPrefs::GetInt("CURR_MAX_LEVEL", 0), 4);

    EventBus::Broadcast(MsgType::BATTLE_END_AD, 5);  // loaded: shown at once
    t.Step(2);
    EXPECT_THAT(FullScreen(), StartsWith("Interstitial ad"));
    t.StepSeconds(2.1f);

    // The next one loads 3 s after that dismissal, before a 5 s deadline; with a 6 s load it misses it.
    c.loadDelay = 6.0;
    sdk::SimulatedSdk::Find()->Configure(c);
    t.StepSeconds(3.5f);  // the reload started with the old delay has finished
    EventBus::Broadcast(MsgType::BATTLE_END_AD, 5);
    t.Step(2);
    EXPECT_THAT(FullScreen(), StartsWith("Interstitial ad"));
    t.StepSeconds(2.1f);
    EventBus::Broadcast(MsgType::BATTLE_END_AD, 5);
    // The wait began about 0.1 s after the dismissal that started the 6 s load. At 5.5 s the 5 s
    // deadline has passed while the load still has about 0.4 s to go.
    t.StepSeconds(5.5f);
    EXPECT_EQ(FullScreen(), "");
    t.StepSeconds(1.0f);  // it has loaded now, but the wait is over
    EXPECT_EQ(manager->interstitialAdState(), AdState::Loaded);
    EXPECT_EQ(FullScreen(), "");
}

TEST_F(Ads, NoForcedAdsKeepsBannerAndInterstitialsOffButNotRewardedAds) {
    // Set before the manager exists, so that it already starts up with forced ads off.
    AdManager::set_NoForcedAds(true);
    EXPECT_EQ(PlayerPrefs::GetInt("NO_FORCED_ADS", 0), 1);
    Start();
    t.StepSeconds(1.0f);
    PlayerPrefs::SetInt("CURR_MAX_LEVEL", 5);

    manager->CreateBanner();
    manager->LoadInterstitialAd();
    manager->SetBannerVisible(true);
    EXPECT_THAT(Enabled(), ElementsAre("[3]"));
    EXPECT_FALSE(sdk::SimulatedSdk::Find()->display().bannerShown);
    EXPECT_EQ(manager->bannerState(), AdState::Request);
    EXPECT_EQ(manager->interstitialAdState(), AdState::Nil);

    int closed = 0;
    // With interstitials off the callback runs within the call itself, so whoever waits for it to
    // begin a level is not held up.
    manager->TryPlayInterstitialAd([&] { ++closed; }, InterstitialAdType::LEVEL_BEGIN);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(FullScreen(), "");

    Rewarded();
    t.StepSeconds(2.5f);
    EXPECT_THAT(outcomes, ElementsAre("true 'coins' 1"));

    t.WriteContent("Scenes/Empty.json", R"({"roots": []})");
    // The manager is used again further down, so its object has to outlive this scene change.
    t.LoadScene("Empty");
    EXPECT_TRUE(t.log().Contains("NoForcedAds: True"));

    // Turning the setting off again brings the banner and the interstitials, once.
    AdManager::set_NoForcedAds(false);
    AdManager::set_NoForcedAds(false);
    // The first list dates from startup. The other two are added by the first of the two calls
    // above, and the second call adds nothing.
    EXPECT_THAT(Enabled(), ElementsAre("[3]", "[1,6]", "[2]"));
    manager->SetBannerVisible(true);
    t.StepSeconds(1.1f);
    EXPECT_TRUE(sdk::SimulatedSdk::Find()->display().bannerShown);
    EXPECT_EQ(manager->interstitialAdState(), AdState::Loaded);
}

TEST_F(Ads, WithForcedAdsOnTheBannerFollowsTheLevelThreshold) {
    Start();
    t.StepSeconds(1.0f);
    EXPECT_THAT(Enabled(), ElementsAre("[1,6]", "[2]", "[3]"));
    EXPECT_TRUE(sdk::SimulatedSdk::Find()->display().bannerShown);  // the SDK shows it by itself
    manager->SetBannerVisible(false);                                // no level reached yet: unchanged
    EXPECT_TRUE(sdk::SimulatedSdk::Find()->display().bannerShown);

    // From level 1 on, the same call that was ignored above hides the banner.
    PlayerPrefs::SetInt("CURR_MAX_LEVEL", 1);
    manager->SetBannerVisible(false);
    EXPECT_FALSE(sdk::SimulatedSdk::Find()->display().bannerShown);

    int closed = 0;
    manager->TryPlayInterstitialAd([&] { ++closed; }, InterstitialAdType::LEVEL_BEGIN);
    EXPECT_EQ(closed, 0);  // waits for the ad to close
    t.StepSeconds(2.1f);
    EXPECT_EQ(closed, 1);
}

TEST_F(Ads, ABlacklistedDeviceGetsNoProviderCallbacksFormatsOrAds) {
    // Has to be in place before Start, which checks at its end that the manager did not
    // initialise.
    engine::AndroidBridge::SetStatic("android.os.Build", "DEVICE", std::string("fiji"));
    Start(TestConfig(), false);
    t.StepSeconds(2.0f);
    EXPECT_FALSE(AdManager::IsInitialized());
    EXPECT_TRUE(manager->adProvider()->IsInBlackList());
    EXPECT_THAT(Enabled(), IsEmpty());
    Rewarded();
    // A refused device still gets its answer: the callback reports no reward within the usual two
    // seconds, so the caller is not left waiting.
    t.StepSeconds(2.1f);
    EXPECT_THAT(outcomes, ElementsAre("false '' 0"));
}

// Starts from a saved count of 4. Spawning the component counts one start by itself, giving 5, and
// the direct call to OnAppStartup adds another, giving 6, so nothing guards against counting twice
// in one run.
TEST(AdPerceptionStartup, EveryStartIsCounted) {
    engine::testing::TestEngine t;
    PlayerPrefs::SetInt("AppStartupCount", 4);
    AdPerception* p = t.Spawn<AdPerception>();
    EXPECT_EQ(PlayerPrefs::GetInt("AppStartupCount", 0), 5);
    p->OnAppStartup();
    EXPECT_EQ(PlayerPrefs::GetInt("AppStartupCount", 0), 6);
}
