/*
 * Checks how SDK callbacks travel from a foreign thread to the game's subscribers. InvokeFromJava
 * or a direct EventAgent trigger puts a callback in MainThreadDispatcher's queue, and each engine
 * step takes one from it and raises the matching EventAgent event on the stepping thread. The
 * queue, the pump instance and the events are static, so Init has to run while a TestEngine
 * exists, and the last test checks that all three are empty once that engine has ended.
 */
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/testing/Harness.h"
#include "game/bridge/EventAgent.h"
#include "game/bridge/EventDispatcher.h"
#include "game/bridge/MainThreadDispatcher.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/game/ads/AdsTestSupport.h"

using namespace com::pelora;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class BridgeCallbacks : public ::testing::Test {
protected:
    void SetUp() override {
        // Gives LoadScene("A") a scene with no objects of its own, so what lives on after the load
        // was there before it.
        t.WriteContent("Scenes/A.json", R"({"roots": []})");
        MainThreadDispatcher::Init();
    }
    // Declared first so that the engine exists before the dispatcher and is destroyed after it.
    engine::testing::TestEngine t;
    std::shared_ptr<EventDispatcher> dispatcher = std::make_shared<EventDispatcher>();
};

}  // namespace

TEST_F(BridgeCallbacks, CallbacksFromAnotherThreadReachSubscribersOnePerFrameInOrder) {
    ads_test::EventJournal journal;
    // Needs no lock: the subscriber is expected to run inside Step() on this thread, and the SDK
    // thread has been joined by then.
    std::vector<std::thread::id> threads;
    EventAgent::onNetworkInitialized.Subscribe([&] { threads.push_back(std::this_thread::get_id()); });
    std::thread sdk([&] {
        dispatcher->InvokeFromJava("triggerNetworkInitialized", {});
        dispatcher->InvokeFromJava("triggerRewardedAdLoaded", {"net", "unit"});
        dispatcher->InvokeFromJava("triggerRewardedAdEarnedReward", {"net", "unit", "coins", 5});
        dispatcher->InvokeFromJava("triggerRewardedAdDismissed", {"net", "unit"});
    });
    // Joining before the checks means all four calls have returned, so the count of 4 below is
    // exact and does not depend on timing.
    sdk.join();
    EXPECT_THAT(journal.Take(), IsEmpty());  // nothing runs on the SDK's thread
    EXPECT_EQ(MainThreadDispatcher::pendingCount(), 4u);

    std::vector<std::vector<std::string>> frames;
    // Four callbacks and five steps: the last frame has to be empty, which shows that nothing was
    // delivered twice.
    for (int i = 0; i < 5; ++i) {
        t.Step();
        frames.push_back(journal.Take());
    }
    EXPECT_THAT(frames, ElementsAre(ElementsAre("NetworkInitialized"), ElementsAre("RewardedAdLoaded net unit"),
                                    ElementsAre("RewardedAdEarnedReward net unit coins 5"),
                                    ElementsAre("RewardedAdDismissed net unit"), IsEmpty()));
    EXPECT_THAT(threads, ElementsAre(std::this_thread::get_id()));
}

TEST_F(BridgeCallbacks, ArgumentsArriveUnchangedAndBadOnesAreLoggedWithDefaults) {
    struct Case {
        const char* method;
        engine::JavaArgs args;
        const char* line;  // empty: nothing arrives
        // Null means the call must log no error at all, not merely that the text is left
        // unchecked.
        const char* logged;
    };
    // The amounts are chosen to print exactly: 0.25f has a finite binary form. With one argument
    // short, the missing placement arrives as an empty string, which is why the expected dismissal
    // line ends in a space.
    const Case cases[] = {
        {"triggerImpressionRevenue", {"net", "unit", "REWARDED", "estimated", "USD", 0.25f},
         "ImpressionRevenue net unit REWARDED estimated USD 0.25", nullptr},
        {"triggerBannerLoaded", {"net", "unit", 720, 100}, "BannerLoaded net unit 720 100", nullptr},
        {"triggerMediaSourceTracked", {"organic", "c1", "camp", "g1", "group", "cr1", "creative"},
         "MediaSourceTracked organic c1 camp g1 group cr1 creative", nullptr},
        {"triggerUserIdAvailable", {"user-1"}, "UserIdAvailable user-1", nullptr},
        // A reward amount that is not an int still ends the ad; the amount reads as 0.
        {"triggerRewardedAdEarnedReward", {"net", "unit", "coins", "five"}, "RewardedAdEarnedReward net unit coins 0",
         "IAppProxy.triggerRewardedAdEarnedReward gave java.lang.String, not int"},
        {"triggerRewardedAdDismissed", {"net"}, "RewardedAdDismissed net ",
         "triggerRewardedAdDismissed takes 2 arguments but got (java.lang.String)"},
        {"triggerNoSuchThing", {"x"}, "", "has no method 'triggerNoSuchThing'"},
    };
    ads_test::EventJournal journal;
    EventAgent::onImpressionRevenue.Subscribe([](auto&&...) {});  // a second subscriber changes nothing
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // Each case is judged on its own errors, so those of the case before have to go first.
        t.log().Clear();
        dispatcher->InvokeFromJava(c.method, c.args);
        // One step is enough, as a case queues one callback at most.
        t.Step();
        std::vector<std::string> got = journal.Take();
        if (*c.line) {
            EXPECT_THAT(got, ElementsAre(c.line));
        } else {
            EXPECT_THAT(got, IsEmpty());
        }
        if (c.logged) {
            EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, c.logged));
        } else {
            EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0);
        }
    }
}

TEST_F(BridgeCallbacks, UnsubscribedAndUnheardEventsAreDroppedQuietly) {
    std::vector<std::string> got;
    // The returned id is the handle for Unsubscribe. It is captured by reference below and has to
    // stay alive while events are raised.
    int a = EventAgent::onBannerClicked.Subscribe([&](const std::string& n, const std::string&) { got.push_back("a " + n); });
    EventAgent::onBannerClicked.Subscribe([&](const std::string& n, const std::string&) {
        got.push_back("b " + n);
        // Runs again during the second raise, when the id is already gone, so unsubscribing twice
        // has to be harmless and log no error.
        EventAgent::onBannerClicked.Unsubscribe(a);  // takes effect from the next raise
    });
    EventAgent::TriggerBannerClicked("one", "p");
    EventAgent::TriggerBannerClicked("two", "p");
    EventAgent::TriggerOpenAdShowed("nobody listens", "p");
    // Three events were triggered, so four steps empty the queue, including the one without a
    // subscriber.
    t.Step(4);
    EXPECT_THAT(got, ElementsAre("a one", "b one", "b two"));
    EXPECT_EQ(MainThreadDispatcher::pendingCount(), 0u);
    EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(BridgeCallbacks, OnePumpLivesAcrossScenesAndAQueuedActionThatThrowsIsLogged) {
    MainThreadDispatcher* pump = MainThreadDispatcher::Instance;
    ASSERT_NE(pump, nullptr);
    // A second Init has to keep the existing pump; a new one would break the pointer comparison
    // below.
    MainThreadDispatcher::Init();
    EXPECT_EQ(MainThreadDispatcher::Instance.get(), pump);
    EXPECT_EQ(pump->gameObject()->name(), "__MAIN_THREAD_DISPATCHER__");

    // A pump placed by hand stays idle: delivery stays at one callback a frame.
    engine::GameObject::Create("extra")->AddComponent<MainThreadDispatcher>();
    t.LoadScene("A");
    ASSERT_EQ(MainThreadDispatcher::Instance.get(), pump);
    int ran = 0;
    MainThreadDispatcher::Invoke([] { throw std::runtime_error("boom"); });
    MainThreadDispatcher::Invoke([&] { ++ran; });
    // Had the empty function been queued, one entry would still be pending after the two steps
    // below.
    MainThreadDispatcher::Invoke({});  // dropped
    // The throwing action uses up this frame's turn, so the counter moves in the next frame and
    // not in this one.
    t.Step();
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "a queued callback threw: boom"));
    EXPECT_EQ(ran, 0);
    t.Step();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(MainThreadDispatcher::pendingCount(), 0u);
}

TEST(BridgeTeardown, QueuedCallbacksAndSubscribersDoNotOutliveTheirEngine) {
    // Lives outside the engine's block because the subscriber holds a reference to it and might
    // still be called if teardown forgot to drop it.
    int heard = 0;
    {
        engine::testing::TestEngine first;
        MainThreadDispatcher::Init();
        EventAgent::onInterstitialAdDismissed.Subscribe([&](const std::string&, const std::string&) { ++heard; });
        EventAgent::TriggerInterstitialAdDismissed("n", "p");
        EventAgent::TriggerInterstitialAdDismissed("n", "p");
        // Delivers one of the two queued callbacks; the other is still waiting when the engine
        // ends.
        first.Step();
        EXPECT_EQ(heard, 1);
    }
    engine::testing::TestEngine second;
    EXPECT_EQ(MainThreadDispatcher::pendingCount(), 0u);
    EXPECT_EQ(EventAgent::onInterstitialAdDismissed.size(), 0u);
    EXPECT_FALSE(MainThreadDispatcher::Instance);
    // With a new pump running, a leftover callback or subscriber would now be served. Three steps
    // leave room for the old entry and the new one, yet the count has to stay at 1.
    MainThreadDispatcher::Init();
    EventAgent::TriggerInterstitialAdDismissed("n", "p");
    second.Step(3);
    EXPECT_EQ(heard, 1);
}
