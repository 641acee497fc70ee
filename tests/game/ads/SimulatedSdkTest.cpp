/*
 * Runs the proxy against the simulated SDK on the test engine's clock and follows ads from loading
 * through showing, reward and dismissal to the next load. A test installs the SDK, calls Init and
 * enables ad formats; jobs inside the SDK then come due as the engine steps, and their callbacks
 * wait in the main thread's queue until a frame delivers them, one at a time. The display and the
 * availability answers change at once, while events need further steps. Taking the journal empties
 * it, so a check sees just what came since the one before. Later tests cover threads, seeded
 * draws, the analytics file, teardown and the stored user id.
 */
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/testing/Harness.h"
#include "game/bridge/EventAgent.h"
#include "game/bridge/MainThreadDispatcher.h"
#include "game/bridge/PeloraProxy.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "sdk/SimulatedSdk.h"
#include "tests/game/ads/AdsTestSupport.h"

using namespace com::pelora;
using engine::AndroidBridge;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

using ads_test::TestConfig;

namespace {

// The network name that comes first in the arguments of the ad events; Line() puts it into the
// expected text.
constexpr const char* kNet = "PeloraSim";


class Sdk : public ::testing::Test {
protected:
    // Starts the SDK as the game does, enables `formats` and runs until they have loaded
    // (or failed to) and every callback so far has been delivered.
    void Start(const std::vector<int32_t>& formats, sdk::SdkConfig config = TestConfig(), int bannerStyle = 1,
               float bannerWidthRatio = 1.0f) {
        // The order matters: Init needs the installed class, and SetAdEnable is refused by the
        // proxy before Init.
        sdk::SimulatedSdk::Install(config);
        PeloraProxy::Init(bannerStyle, bannerWidthRatio, 12, true, nullptr, nullptr);
        PeloraProxy::SetAdEnable(formats);
        // Start-up ends at 0.5 s and the first load a second later, at 1.5 s. The other 0.2 s are
        // frames for the callbacks, which arrive one a frame.
        t.StepSeconds(1.7f);
    }
    // Returns a snapshot, so a test has to call it again after something changes.
    sdk::SdkDisplay Display() { return sdk::SimulatedSdk::Find()->display(); }
    // Builds a journal line: "BannerLoaded", "sim_banner" and "360 50" give "BannerLoaded
    // PeloraSim sim_banner 360 50". Without a rest no space is added at the end.
    std::string Line(const char* event, const char* placement, const std::string& rest = "") {
        return std::string(event) + " " + kNet + " " + placement + (rest.empty() ? "" : " " + rest);
    }
    engine::testing::TestEngine t;
    // Declared after the engine, so it starts listening once the engine exists and is gone before
    // the engine ends.
    ads_test::EventJournal journal;
};

}  // namespace

TEST_F(Sdk, ARewardedAdLoadsShowsRewardsThenDismissesAndReloads) {
    // Written out instead of calling Start(), which would run past the moment when the SDK is
    // ready but the ad is still loading.
    sdk::SimulatedSdk::Install(TestConfig());
    PeloraProxy::Init(1, 1.0f, 12, true, nullptr, nullptr);
    PeloraProxy::SetAdEnable({PeloraProxy::ADFORMAT_REWARDEDAD});
    // Just past the end of start-up at 0.5 s, with enough frames for its four callbacks and long
    // before the load ends at 1.5 s.
    t.StepSeconds(0.6f);
    EXPECT_THAT(journal.Take(), ElementsAre("NetworkInitialized", "RemoteConfigFetched {}",
                                            StartsWith("UserIdAvailable "), StartsWith("MediaSourceTracked organic")));
    EXPECT_FALSE(PeloraProxy::IsRewardedAdAvailable());
    t.StepSeconds(1.0f);
    EXPECT_THAT(journal.Take(), ElementsAre(Line("RewardedAdLoaded", "sim_rewarded")));
    EXPECT_TRUE(PeloraProxy::IsRewardedAdAvailable());

    PeloraProxy::ShowRewardedAd();
    EXPECT_EQ(Display().fullScreenAd, "Rewarded ad (test) - 2");
    // Showing uses up the loaded ad at once, before its callbacks have been delivered.
    EXPECT_FALSE(PeloraProxy::IsRewardedAdAvailable());
    t.StepSeconds(1.0f);
    EXPECT_THAT(journal.Take(), ElementsAre(Line("RewardedAdShowed", "sim_rewarded"),
                                            Line("AdImpression", "sim_rewarded", "REWARDED"),
                                            Line("ImpressionRevenue", "sim_rewarded", "REWARDED estimated USD 0.01")));
    // One of the ad's two seconds has passed. The tolerance allows for time moving in whole
    // frames.
    EXPECT_NEAR(Display().fullScreenSecondsLeft, 1.0, 0.05);
    // Reaches 2.1 s after the show, just past the ad's end. The reward has to come before the
    // dismissal, because a listener may close its books on the latter.
    t.StepSeconds(1.1f);
    EXPECT_THAT(journal.Take(), ElementsAre(Line("RewardedAdEarnedReward", "sim_rewarded", "coins 1"),
                                            Line("RewardedAdDismissed", "sim_rewarded")));
    EXPECT_EQ(Display().fullScreenAd, "");
    // The next load starts when the ad ends, 2 s after the show, and takes a second. This step
    // goes to 3.1 s and so just covers it.
    t.StepSeconds(1.0f);
    EXPECT_THAT(journal.Take(), ElementsAre(Line("RewardedAdLoaded", "sim_rewarded")));
}

TEST_F(Sdk, AnInterstitialEndsWithOneDismissalAndEveryRefusedShowWithOneFailure) {
    sdk::SimulatedSdk::Install(TestConfig());
    // The test flag is off here, and the title on the display below has no "(test)" in it.
    PeloraProxy::Init(1, 1.0f, 12, false, nullptr, nullptr);
    // Called before any step, so start-up cannot have finished. The refusal is still reported
    // through the queue and not lost.
    PeloraProxy::ShowInterstitialAd();  // before the networks are ready
    PeloraProxy::SetAdEnable({PeloraProxy::ADFORMAT_INTERSTITIALAD, PeloraProxy::ADFORMAT_REWARDEDAD});
    t.StepSeconds(0.1f);
    EXPECT_THAT(journal.Take(),
                ElementsAre(Line("InterstitialAdFailedToShow", "sim_interstitial", "The SDK is not initialized")));
    // Brings the clock to 1.7 s, by which time both formats have loaded; their lines are then
    // dropped from the journal.
    t.StepSeconds(1.6f);
    journal.Take();

    PeloraProxy::ShowInterstitialAd();
    EXPECT_EQ(Display().fullScreenAd, "Interstitial ad - 2");
    // The rewarded ad is loaded, so the ad already on screen is the one reason for this refusal.
    PeloraProxy::ShowRewardedAd();      // one ad at a time
    t.Step();
    PeloraProxy::ShowInterstitialAd();  // the one loaded is on screen
    // Passes the end of the two-second ad but not the second its reload needs, so no load line
    // shows up below. The refused shows must neither end the running ad nor add a second
    // dismissal.
    t.StepSeconds(2.1f);
    EXPECT_THAT(journal.Take(),
                ElementsAre(Line("InterstitialAdShowed", "sim_interstitial"),
                            Line("AdImpression", "sim_interstitial", "INTERSTITIAL"),
                            Line("ImpressionRevenue", "sim_interstitial", "INTERSTITIAL estimated USD 0.01"),
                            Line("RewardedAdFailedToShow", "sim_rewarded", "Another ad is showing"),
                            Line("InterstitialAdFailedToShow", "sim_interstitial", "Another ad is showing"),
                            Line("InterstitialAdDismissed", "sim_interstitial")));
}

TEST_F(Sdk, ALoadWithoutFillFailsRetriesAndLeavesShowsFailing) {
    sdk::SdkConfig config = TestConfig();
    // With a rate of zero every load fails, whatever the seed draws.
    config.fillRate = 0.0f;
    Start({PeloraProxy::ADFORMAT_REWARDEDAD}, config);
    EXPECT_THAT(journal.Take(), Contains(Line("RewardedAdFailedToLoad", "sim_rewarded", "No fill")));
    EXPECT_FALSE(PeloraProxy::IsRewardedAdAvailable());
    // The clock goes from 1.7 s to 5.4 s, just short of that moment; the 0.2 s further down carry
    // it past.
    t.StepSeconds(3.7f);  // the next try ends 3 + 1 seconds after the first, at 5.5
    EXPECT_THAT(journal.Take(), IsEmpty());
    t.StepSeconds(0.2f);
    EXPECT_THAT(journal.Take(), ElementsAre(Line("RewardedAdFailedToLoad", "sim_rewarded", "No fill")));
    // The SDK is ready and the format enabled, so the reason given differs from that of a show
    // before start-up.
    PeloraProxy::ShowRewardedAd();
    t.Step(2);
    EXPECT_THAT(journal.Take(), ElementsAre(Line("RewardedAdFailedToShow", "sim_rewarded", "No ad is loaded")));
}

TEST_F(Sdk, ZeroDelaysWithoutFillRetryAtTheFloorInsteadOfSpinning) {
    sdk::SdkConfig config = TestConfig();
    // Zero delays would make a failed load due again at once; the SDK has to raise them to a
    // minimum so that time passes between tries.
    config.initDelay = config.loadDelay = config.retryDelay = 0.0;
    config.fillRate = 0.0f;
    Start({PeloraProxy::ADFORMAT_REWARDEDAD}, config);  // 1.7 s
    const std::vector<std::string> got = journal.Take();
    const auto failed = std::count(got.begin(), got.end(), Line("RewardedAdFailedToLoad", "sim_rewarded", "No fill"));
    // One try per load and retry floor at the most, and still trying.
    EXPECT_GE(failed, 10);
    // A try costs at least one minimum delay to load and one to wait, hence the factor 2; the
    // extra one covers the rounding down. The 1.7 repeats the time that Start() runs and has to
    // change with it.
    EXPECT_LE(failed, static_cast<long>(1.7 / (2 * sdk::SdkConfig::kMinDelay)) + 1);
    // A retry has to take the place of the failed load, not pile up beside it.
    EXPECT_LE(sdk::SimulatedSdk::Find()->pendingJobs(), 1u);
}

TEST_F(Sdk, AClosedEarlyOrFailingAdPaysNothingAndLoadsAgain) {
    sdk::SdkConfig config = TestConfig();
    Start({PeloraProxy::ADFORMAT_REWARDEDAD}, config);
    journal.Take();
    PeloraProxy::ShowRewardedAd();
    t.StepSeconds(0.5f);
    // Closed a quarter of the way through, at 0.5 s of 2 s, so the reward has not been earned yet.
    sdk::SimulatedSdk::Find()->CloseFullScreenAd();
    // The ad would have ended 1.5 s after the close, and the reload takes 1 s, so both moments lie
    // within this step.
    t.StepSeconds(2.0f);  // past the ad's end: nothing more comes of it
    std::vector<std::string> got = journal.Take();
    EXPECT_THAT(got, Contains(Line("RewardedAdDismissed", "sim_rewarded")));
    EXPECT_THAT(got, Not(Contains(StartsWith("RewardedAdEarnedReward"))));
    EXPECT_EQ(got.back(), Line("RewardedAdLoaded", "sim_rewarded"));

    config.showFailRate = 1.0f;
    // Changes the settings of the running SDK; the ad loaded before stays and is the one that
    // fails next.
    sdk::SimulatedSdk::Find()->Configure(config);
    PeloraProxy::ShowRewardedAd();
    // The failed show uses up its ad as a dismissal would, so a new load ends one second later.
    t.StepSeconds(1.1f);
    EXPECT_THAT(journal.Take(), ElementsAre(Line("RewardedAdFailedToShow", "sim_rewarded", "The ad failed to show"),
                                            Line("RewardedAdLoaded", "sim_rewarded")));
}

TEST_F(Sdk, TheBannerAndMediumRectangleShowAsAskedForTheFrontEnd) {
    // A width ratio of 0.5 gives the 360 expected below, both in the event and on the display, and
    // the bottom style makes bannerAtTop false.
    Start({PeloraProxy::ADFORMAT_BANNER, PeloraProxy::ADFORMAT_MEDIUMRECTANGLE}, TestConfig(),
          PeloraProxy::BANNER_STYLE_OVERLAP_BOTTOM, 0.5f);
    EXPECT_THAT(journal.Take(), Contains(Line("BannerLoaded", "sim_banner", "360 50")));
    sdk::SdkDisplay d = Display();
    EXPECT_TRUE(d.bannerShown);  // shown by itself once loaded
    EXPECT_FALSE(d.bannerAtTop);
    EXPECT_EQ(d.bannerWidth, 360);
    EXPECT_TRUE(PeloraProxy::IsBannerVisible());
    // Hiding keeps the loaded banner, so the ShowBanner below brings it back without a step for
    // loading.
    PeloraProxy::HideBanner();
    EXPECT_FALSE(Display().bannerShown);
    EXPECT_FALSE(PeloraProxy::IsBannerVisible());
    PeloraProxy::ShowBanner();
    EXPECT_TRUE(PeloraProxy::IsBannerVisible());

    // It has loaded by now, but unlike the banner it stays hidden until asked for.
    EXPECT_FALSE(PeloraProxy::IsMediumRectangleVisible());
    PeloraProxy::ShowMediumRectangle(PeloraProxy::ALIGN_PARENT_BOTTOM, 1, 2, 3, 4);
    d = Display();
    EXPECT_TRUE(d.mediumRectangleShown);
    EXPECT_EQ(d.mediumRectangleAlign, PeloraProxy::ALIGN_PARENT_BOTTOM);
    EXPECT_THAT(d.mediumRectangleMargins, ElementsAre(1, 2, 3, 4));
    // Drops the loaded rectangle. The show that follows is remembered, and the new one appears by
    // itself once its load of one second is done.
    PeloraProxy::DestoryMediumRectangle();
    PeloraProxy::ShowMediumRectangle(PeloraProxy::ALIGN_PARENT_TOP, 0, 0, 0, 0);
    EXPECT_FALSE(PeloraProxy::IsMediumRectangleVisible());  // a new one is loading
    t.StepSeconds(1.1f);
    EXPECT_TRUE(PeloraProxy::IsMediumRectangleVisible());
}

TEST_F(Sdk, StartedWithoutAdsTheSdkStillReportsItsUserButServesNoAd) {
    // Set before Start(), since the device code is read once per run and a later change would have
    // no effect.
    AndroidBridge::SetStatic("android.os.Build", "DEVICE", "FIJI");
    PeloraProxy::SetBlacklistForPeloraAds({"fiji"});
    Start({PeloraProxy::ADFORMAT_REWARDEDAD});
    std::vector<std::string> got = journal.Take();
    EXPECT_THAT(got, Contains(StartsWith("UserIdAvailable ")));
    EXPECT_THAT(got, Not(Contains("NetworkInitialized")));
    EXPECT_THAT(got, Not(Contains(StartsWith("RewardedAdLoaded"))));
    // The SDK counts as started even though it never reported its networks as ready, so code that
    // waits for NetworkInitialized hears nothing on such a device.
    EXPECT_TRUE(sdk::SimulatedSdk::Find()->initialized());
    EXPECT_FALSE(PeloraProxy::IsRewardedAdAvailable());
    PeloraProxy::ShowRewardedAd();
    t.Step(2);
    EXPECT_THAT(journal.Take(), ElementsAre(Line("RewardedAdFailedToShow", "sim_rewarded", "Ads are off on this device")));
}

TEST_F(Sdk, CallbacksComeFromTheSdksOwnThreadAndBadStartsAreRefused) {
    // Takes the place of the game's dispatcher and notes the thread of each call directly. Through
    // the main thread's queue every callback would seem to come from the test's own thread.
    struct Recording : engine::AndroidJavaProxy {
        Recording() : AndroidJavaProxy("com.pelora.IAppProxy") {}
        engine::JavaValue Invoke(const std::string& method, const engine::JavaArgs&) override {
            // The SDK calls in from its own thread, so the list is shared between threads and has
            // to be locked here and where the test reads it.
            std::lock_guard lock(mutex);
            calls.emplace_back(method, std::this_thread::get_id());
            return {};
        }
        std::mutex mutex;
        std::vector<std::pair<std::string, std::thread::id>> calls;
    };
    sdk::SimulatedSdk::Install(TestConfig());
    engine::AndroidJavaClass invoker(sdk::SimulatedSdk::kInvokerClass);
    // A proxy of another interface. This refusal and the one for wrong arguments must not count as
    // a start, or the valid init below would be turned away as a repeat.
    auto wrong = std::make_shared<engine::AndroidJavaProxy>("com.example.Other");
    invoker.CallStatic("init", nullptr, nullptr, 1, 1.0f, wrong, 0, false);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "init needs a proxy of com.pelora.IAppProxy"));
    invoker.CallStatic("init", 1, 2, 3);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "init does not take (int, int, int)"));

    auto proxy = std::make_shared<Recording>();
    invoker.CallStatic("init", nullptr, nullptr, 1, 1.0f, proxy, 0, false);
    // The repeat logs a warning and starts nothing: four callbacks are expected below, where a
    // second start would give eight.
    invoker.CallStatic("init", nullptr, nullptr, 1, 1.0f, proxy, 0, false);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "init called again"));
    t.StepSeconds(0.6f);
    std::lock_guard lock(proxy->mutex);
    // Stops the test on a wrong count, because the first entry is read right after. The four are
    // the start-up callbacks; no format was enabled, so no load adds to them.
    ASSERT_EQ(proxy->calls.size(), 4u);
    EXPECT_EQ(proxy->calls[0].first, "triggerNetworkInitialized");
    for (const auto& [method, thread] : proxy->calls) EXPECT_NE(thread, std::this_thread::get_id()) << method;
}

TEST(SdkDraws, TheSameSeedGivesTheSameFill) {
    // Loads and failures of a run that shows every ad as soon as it is there.
    auto run = [](uint32_t seed) {
        // Every run gets its own engine and SDK, so the draws begin from the seed again and
        // nothing is left of the run before.
        engine::testing::TestEngine e;
        ads_test::EventJournal j;
        sdk::SdkConfig config = TestConfig();
        config.fillRate = 0.5f;
        config.seed = seed;
        sdk::SimulatedSdk::Install(config);
        PeloraProxy::Init(1, 1.0f, 12, true, nullptr, nullptr);
        PeloraProxy::SetAdEnable({PeloraProxy::ADFORMAT_INTERSTITIALAD, PeloraProxy::ADFORMAT_REWARDEDAD});
        // Thirty seconds in all, enough for many loads. Showing an ad as soon as it is there makes
        // room for the next load and so for further draws.
        for (int i = 0; i < 60; ++i) {
            e.StepSeconds(0.5f);
            if (PeloraProxy::IsRewardedAdAvailable()) PeloraProxy::ShowRewardedAd();
            // If the rewarded ad has just been shown, this one is refused. That adds a failed show
            // to the journal, which the filter below leaves out.
            if (PeloraProxy::IsInterstitialAdAvailable()) PeloraProxy::ShowInterstitialAd();
        }
        std::vector<std::string> loads;
        // "Load" is found in both the "Loaded" and the "FailedToLoad" events, but not in those
        // about showing.
        for (const std::string& line : j.Take())
            if (line.find("Load") != std::string::npos) loads.push_back(line);
        return loads;
    };
    std::vector<std::string> first = run(7);
    EXPECT_EQ(run(7), first);
    // Both outcomes have to occur for both formats. Without these checks two empty or one-sided
    // runs would also count as equal.
    EXPECT_THAT(first, Contains(StartsWith("RewardedAdFailedToLoad")));
    EXPECT_THAT(first, Contains(StartsWith("RewardedAdLoaded")));
    EXPECT_THAT(first, Contains(StartsWith("InterstitialAdFailedToLoad")));
    EXPECT_THAT(first, Contains(StartsWith("InterstitialAdLoaded")));
}

TEST_F(Sdk, AnalyticsCallsBecomeOneJsonLineEach) {
    // No format is enabled, and enabling leaves no line of its own in the file: after "init" comes
    // the first logged call.
    Start({});
    PeloraProxy::LogMissionBegin("00007");
    PeloraProxy::LogEvent("EVT_ShopOpen", {{"groupID", "12"}, {"Level", "00007"}});
    PeloraProxy::LogEvent("coins", "amount", 3);
    // "z" is added before "a", so a file that sorted its keys would fail the comparison below.
    PeloraProxy::LogEvent("typed", TypedParameters().Add("z", 1.5f).Add("a", true));
    PeloraProxy::LogMissionFailed("00007", "37");
    PeloraProxy::LogLevel(8);
    // The line reports 4, the size after decoding, not the eight characters of Base64 that cross
    // the bridge.
    PeloraProxy::UploadFile("save.bin", {1, 2, 3, 4});
    // The byte FF is not valid UTF-8. It has to be written as the replacement character, EF BF BD,
    // or the line could not be parsed as JSON.
    PeloraProxy::LogEvent("bad \xff name", StringMap{});
    // Calls the SDK cannot read are logged and leave no line.
    engine::AndroidJavaClass invoker(sdk::SimulatedSdk::kInvokerClass);
    // Made on the class directly, because the proxy would not send these arguments itself.
    invoker.CallStatic("logEvent", "e", 5);
    invoker.CallStatic("uploadFile", "x.bin", "not base64!");
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "logEvent does not take (java.lang.String, int)"));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "uploadFile('x.bin') was given text that is not Base64"));

    // Read while the engine is still running, so each line has to be on disk by now and not held
    // back until shutdown.
    std::ifstream in(t.dataDir() / sdk::SimulatedSdk::kAnalyticsFile);
    // The ordered type keeps the keys as they stand in the file; the plain json type would sort
    // them and hide a change of order.
    std::vector<nlohmann::ordered_json> lines;
    for (std::string text; std::getline(in, text);) lines.push_back(nlohmann::ordered_json::parse(text));
    // Time and frame depend on the run, so they are checked for presence and then removed. The
    // parameter is a copy, which leaves the parsed lines untouched.
    auto without_clock = [](nlohmann::ordered_json j) {
        EXPECT_TRUE(j.contains("time") && j.contains("frame")) << j.dump();
        j.erase("time");
        j.erase("frame");
        return j.dump();
    };
    std::vector<std::string> got;
    for (const auto& j : lines) got.push_back(without_clock(j));
    EXPECT_THAT(got, ElementsAre(R"({"call":"init","abTestingId":12,"bannerStyle":1,"bannerWidthRatio":1.0,"enableAdsTest":true})",
                                 R"({"call":"logMissionBegin","mission":"00007"})",
                                 R"({"call":"logEvent","event":"EVT_ShopOpen","params":{"groupID":"12","Level":"00007"}})",
                                 R"({"call":"logEvent","event":"coins","params":{"amount":3}})",
                                 R"({"call":"logEventWithTypes","event":"typed","params":{"z":"1.5","a":"True"},"types":{"z":"Single","a":"Boolean"}})",
                                 R"({"call":"logMissionFailed","mission":"00007","cause":"37"})",
                                 R"({"call":"logLevel","level":8})",
                                 R"({"call":"uploadFile","file":"save.bin","bytes":4})",
                                 "{\"call\":\"logEvent\",\"event\":\"bad \xEF\xBF\xBD name\",\"params\":{}}"));
}

TEST(SdkTeardown, EndingTheEngineWhileTheSdkIsAboutToCallBackIsClean) {
    // Stop just before the start-up callbacks are due, and again while they are being
    // delivered one a frame.
    for (float runFor : {0.45f, 0.51f}) {
        SCOPED_TRACE(runFor);
        // Outlives the first engine because both subscribers refer to it.
        int heard = 0;
        {
            engine::testing::TestEngine first;
            sdk::SimulatedSdk::Install(TestConfig());
            PeloraProxy::Init(1, 1.0f, 12, true, nullptr, [&](const std::string&) { ++heard; });
            EventAgent::onNetworkInitialized.Subscribe([&] { ++heard; });
            PeloraProxy::SetAdEnable({3});
            first.StepSeconds(runFor);
            // Makes sure the engine really ends with work outstanding: start-up itself at 0.45 s,
            // the ad's load at 0.51 s.
            EXPECT_GT(sdk::SimulatedSdk::Find()->pendingJobs(), 0u);
            if (runFor > 0.5f) {
                EXPECT_GT(MainThreadDispatcher::pendingCount(), 0u);
            }
            // At 0.51 s some callbacks may already have arrived, which is allowed. From here on
            // the count must stay at zero.
            heard = 0;
        }
        // The SDK's class has to go with the engine, or the next one would find a class whose SDK
        // has ended.
        EXPECT_EQ(AndroidBridge::FindClass(sdk::SimulatedSdk::kInvokerClass), nullptr);
        engine::testing::TestEngine second;
        // A new pump is needed for this test to mean anything: without it, leftover callbacks
        // would never be delivered and would go unnoticed.
        MainThreadDispatcher::Init();
        // Runs well past 0.5 s and 1.5 s, when the old start-up and load would have come due.
        second.StepSeconds(3.0f);
        EXPECT_EQ(heard, 0);
        EXPECT_EQ(MainThreadDispatcher::pendingCount(), 0u);
    }
}

TEST(SdkInstall, TheUserIdIsKeptPerInstallAndABrokenOneIsReplaced) {
    // Declared outside the runs so that the folder outlives the engines and acts as one install
    // started several times.
    engine::testing::TempDir data;
    auto startOnce = [&] {
        engine::EngineSettings settings;
        // Points the engine at the shared folder, where the SDK keeps the user id between runs.
        settings.persistentDir = data.path();
        engine::testing::TestEngine e(settings);
        std::string id;
        sdk::SimulatedSdk::Install(TestConfig());
        PeloraProxy::Init(1, 1.0f, 12, true, nullptr, [&](const std::string& u) { id = u; });
        e.StepSeconds(0.6f);
        // Read before returning, since the log belongs to the engine that ends here.
        bool warned = e.log().Contains(engine::LogLevel::Warning, "holds no user id");
        return std::make_pair(id, warned);
    };
    auto [first, warnedFirst] = startOnce();
    EXPECT_EQ(first.size(), 16u);
    // A first start without a file is normal and must not warn; the warning is for a file that
    // cannot be used.
    EXPECT_FALSE(warnedFirst);
    EXPECT_EQ(startOnce().first, first);
    // The temporary stream replaces the old content and closes at the end of this statement, so
    // the next start finds the whole text.
    std::ofstream(data.path() / sdk::SimulatedSdk::kUserIdFile) << "garbage\n";
    auto [third, warnedThird] = startOnce();
    EXPECT_TRUE(warnedThird);
    EXPECT_EQ(third.size(), 16u);
    // All runs use the same configuration, so a different id shows that it is drawn anew and does
    // not follow from the settings.
    EXPECT_NE(third, first);
}
