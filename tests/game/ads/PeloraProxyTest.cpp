/*
 * Checks what PeloraProxy hands to the SDK across the Android bridge and how it behaves when it
 * cannot. Most tests install the simulated SDK, call the proxy and compare the newest call the SDK
 * received, written out as text. The SDK class has to be installed before Init, and Init has to
 * come before the other calls, which otherwise log an error and return without reaching the SDK.
 * The last two tests cover the device blacklist and the conversions of bytes and typed values to
 * text.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "engine/testing/Harness.h"
#include "game/ads/Blacklist.h"
#include "game/bridge/EventAgent.h"
#include "game/bridge/PeloraProxy.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "sdk/SimulatedSdk.h"
#include "tests/game/ads/AdsTestSupport.h"

using namespace com::pelora;
using engine::AndroidBridge;
using ::testing::ElementsAre;

namespace {

class Proxy : public ::testing::Test {
protected:
    void StartSdk() {
        // Install comes first because Init calls the SDK's class through the bridge.
        sdk::SimulatedSdk::Install({.initDelay = 0.5});
        PeloraProxy::Init(PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 12, true, nullptr, nullptr);
    }
    // The last call the SDK received, as "method(arguments)".
    std::string LastCall() {
        // A copy of the list, so the reference to its last entry stays valid while the text is
        // built.
        auto calls = sdk::SimulatedSdk::Find()->receivedCalls();
        if (calls.empty()) return "nothing";
        return calls.back().method + "(" + ads_test::Describe(calls.back().args) + ")";
    }
    engine::testing::TestEngine t;
};

}  // namespace

TEST_F(Proxy, EveryCallReachesTheSdkWithItsMethodAndArgumentsInOrder) {
    StartSdk();
    TypedParameters typed;
    // The shift gives 1099511627776, which does not fit in 32 bits, so a value cut to int on the
    // way would show. The keys are not in alphabetical order, so the expected text also proves
    // that the order of adding is kept.
    typed.Add("count", 3).Add("ratio", 1.5f).Add("big", int64_t{1} << 40).Add("done", true).Add("who", "me");
    struct Case {
        std::function<void()> call;
        std::string expected;
    };
    // Constants appear as their numbers, such as 1 and 6 for the two formats. Typed parameters go
    // to a method of their own with two maps, one of values as text and one of type names. The
    // four uploaded bytes become "Zm9v" for "foo" and "Yg==" for the lone "b". The lambda with the
    // typed parameters refers to the local above, so that has to outlive the loop.
    const Case cases[] = {
        {[] { PeloraProxy::SetAdEnable({PeloraProxy::ADFORMAT_BANNER, PeloraProxy::ADFORMAT_MEDIUMRECTANGLE}); },
         "setAdEnable([1,6])"},
        {[] { PeloraProxy::IsBannerVisible(); }, "isBannerVisible()"},
        {[] { PeloraProxy::ShowBanner(); }, "showBanner()"},
        {[] { PeloraProxy::HideBanner(); }, "hideBanner()"},
        {[] { PeloraProxy::IsMediumRectangleVisible(); }, "isMediumRectangleVisible()"},
        {[] { PeloraProxy::ShowMediumRectangle(PeloraProxy::ALIGN_PARENT_BOTTOM, 1, 2, 3, 4); },
         "showMediumRectangle(12, 1, 2, 3, 4)"},
        {[] { PeloraProxy::HideMediumRectangle(); }, "hideMediumRectangle()"},
        {[] { PeloraProxy::DestoryMediumRectangle(); }, "destoryMediumRectangle()"},
        {[] { PeloraProxy::IsInterstitialAdAvailable(); }, "isInterstitialAdAvailable()"},
        {[] { PeloraProxy::ShowInterstitialAd(); }, "showInterstitialAd()"},
        {[] { PeloraProxy::IsRewardedAdAvailable(); }, "isRewardedAdAvailable()"},
        {[] { PeloraProxy::ShowRewardedAd(); }, "showRewardedAd()"},
        {[] { PeloraProxy::IsRewardedInterstitialAdAvailable(); }, "isRewardedInterstitialAdAvailable()"},
        {[] { PeloraProxy::ShowRewardedInterstitialAd(); }, "showRewardedInterstitialAd()"},
        {[] { PeloraProxy::IsOpenAdAvailable(); }, "isOpenAdAvailable()"},
        {[] { PeloraProxy::ShowOpenAd(); }, "showOpenAd()"},
        {[] { PeloraProxy::LogMissionBegin("00007"); }, R"(logMissionBegin("00007"))"},
        {[] { PeloraProxy::LogMissionCompleted("00007"); }, R"(logMissionCompleted("00007"))"},
        {[] { PeloraProxy::LogMissionFailed("00007", "fail"); }, R"(logMissionFailed("00007", "fail"))"},
        {[] { PeloraProxy::LogLevel(7); }, "logLevel(7)"},
        {[] { PeloraProxy::LogEvent("e", "p", "text"); }, R"(logEvent("e", "p", "text"))"},
        {[] { PeloraProxy::LogEvent("e", "p", 3); }, R"(logEvent("e", "p", 3))"},
        {[] { PeloraProxy::LogEvent("e", "p", 0.5f); }, R"(logEvent("e", "p", 0.5))"},
        {[] { PeloraProxy::LogEvent("e", "p", 0.25); }, R"(logEvent("e", "p", 0.25))"},
        {[] { PeloraProxy::LogEvent("EVT_ShopOpen", {{"groupID", "12"}, {"Level", "00007"}}); },
         R"(logEvent("EVT_ShopOpen", {groupID=12,Level=00007}))"},
        {[&] { PeloraProxy::LogEvent("typed", typed); },
         R"(logEventWithTypes("typed", {count=3,ratio=1.5,big=1099511627776,done=True,who=me}, )"
         R"({count=Int32,ratio=Single,big=Int64,done=Boolean,who=String}))"},
        {[] { PeloraProxy::UploadFile("save.bin", {'f', 'o', 'o', 'b'}); }, R"(uploadFile("save.bin", "Zm9vYg=="))"},
        {[] { PeloraProxy::UploadFile("/tmp/log.txt"); }, R"(uploadFile("/tmp/log.txt"))"},
        {[] { PeloraProxy::FixBaseCameraBug(); }, std::string("fixBaseCameraBug(") + AndroidBridge::kPlayerClass + ")"},
    };
    // Compared after every call, since LastCall() sees just the newest one and an earlier mismatch
    // would be hidden.
    for (const Case& c : cases) {
        c.call();
        EXPECT_EQ(LastCall(), c.expected);
    }
    EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0);
}

TEST_F(Proxy, InitHandsTheSdkTheActivityPlayerAndCallbackProxy) {
    sdk::SimulatedSdk::Install({.initDelay = 0.5});
    std::vector<std::string> got;
    // The SDK takes these in another order than Init: the callback proxy sits between the width
    // ratio and the 12. The ratio 1.0f is written as 1 in the expected text.
    PeloraProxy::Init(PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 12, true,
                      [&](const std::string& cfg) { got.push_back("config " + cfg); },
                      [&](const std::string& id) { got.push_back("user " + std::to_string(id.size())); });
    EXPECT_EQ(LastCall(), std::string("init(") + AndroidBridge::kActivityClass + ", " + AndroidBridge::kPlayerClass +
                              ", 1, 1, proxy com.pelora.IAppProxy, 12, true)");
    // Start-up takes 0.5 s and callbacks arrive one a frame, so a full second leaves frames enough
    // for both.
    t.StepSeconds(1.0f);
    EXPECT_THAT(got, ElementsAre("config {}", "user 16"));
}

TEST_F(Proxy, ABlacklistedDeviceStartsTheSdkWithoutAds) {
    // Has to be set before the SDK starts, because the device code is read once per run. It is in
    // lower case while the list entry is in upper case, so the match must not depend on the case
    // of the device code.
    AndroidBridge::SetStatic("android.os.Build", "DEVICE", "hulk_7_kids_wifi");
    PeloraProxy::SetBlacklistForPeloraAds({"HULK_7_KIDS_WIFI"});
    // A second call adds to the list and does not replace it.
    PeloraProxy::SetBlacklistForPeloraAds({"U500"});
    EXPECT_THAT(PeloraProxy::blacklistDevices, ElementsAre("HULK_7_KIDS_WIFI", "U500"));
    // The same Init call as elsewhere, but it now reaches a different SDK method, one that gets no
    // player, banner settings or test flag.
    StartSdk();
    EXPECT_EQ(LastCall(), std::string("initPeloraData(") + AndroidBridge::kActivityClass +
                              ", proxy com.pelora.IAppProxy, 12)");
}

TEST_F(Proxy, CallsBeforeInitAreLoggedAndAnswerNothing) {
    // The SDK is there and could answer, so Init is the one thing lacking and an empty list of
    // calls means the proxy held them back.
    sdk::SimulatedSdk::Install();
    EXPECT_FALSE(PeloraProxy::IsRewardedAdAvailable());
    PeloraProxy::LogEvent("e", StringMap{{"a", "b"}});
    PeloraProxy::ShowRewardedAd();
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "PeloraProxy: 'isRewardedAdAvailable' called before Init"));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "PeloraProxy: 'logEvent' called before Init"));
    EXPECT_EQ(LastCall(), "nothing");
}

TEST_F(Proxy, AnSdkFailingInInitReachesTheCallerWithTheHandlesReleased) {
    // Stands in for the SDK under the class name the proxy looks up, with methods that throw, so
    // failures during Init and after it can both be tried.
    AndroidBridge::RegisterClass(PeloraProxy::kInvokerClass, [](engine::JavaClass& c) {
        c.StaticMethod("init", [](const engine::JavaArgs&) -> engine::JavaValue {
            throw engine::AndroidJavaException("no network stack");
        });
        c.StaticMethod("isRewardedAdAvailable", [](const engine::JavaArgs&) -> engine::JavaValue {
            throw engine::AndroidJavaException("broken");
        });
    });
    auto activity = AndroidBridge::GetStatic(AndroidBridge::kPlayerClass, AndroidBridge::kCurrentActivityField)
                        .As<std::shared_ptr<engine::JavaObject>>();
    // The count already includes the local pointer above. Comparing it after the failed Init shows
    // whether the proxy kept a handle on the activity.
    long held = activity.use_count();
    int heard = 0;
    EXPECT_THROW(PeloraProxy::Init(1, 1.0f, 12, true, nullptr, [&](const std::string&) { ++heard; }),
                 engine::AndroidJavaException);
    EXPECT_EQ(activity.use_count(), held);
    // The user id callback passed to Init must not stay subscribed when Init throws.
    EXPECT_EQ(EventAgent::onUserIdAvailable.size(), 0u);
    // Later calls only log what the SDK throws.
    EXPECT_FALSE(PeloraProxy::IsRewardedAdAvailable());
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "'isRewardedAdAvailable' failed"));
}

TEST(ProxyBlacklist, MatchesTheDeviceCodeUpperCasedAndReadsItOncePerRun) {
    struct Case {
        const char* device;
        bool listed;
    };
    // Whole codes are compared, not prefixes: "u500" is listed but "U5000" is not. An empty code
    // counts as not listed.
    for (Case c : {Case{"u500", true}, Case{"King_Kong_7_4G", true}, Case{"HWCRO-U6580M", true},
                   Case{"desktop", false}, Case{"U5000", false}, Case{"", false}}) {
        engine::testing::TestEngine fresh;  // the code is read once per run
        AndroidBridge::SetStatic("android.os.Build", "DEVICE", c.device);
        EXPECT_EQ(Blacklist::Has(), c.listed) << c.device;
        // Both listed and unlisted devices pass through here. Whatever "FIJI" itself would answer,
        // a second read would give the same result for all of them and so fail some of the cases.
        AndroidBridge::SetStatic("android.os.Build", "DEVICE", "FIJI");
        EXPECT_EQ(Blacklist::Has(), c.listed) << "cached: " << c.device;
    }
}

TEST(ProxyConversions, Base64AndTypedValueText) {
    auto b64 = [](std::string s) { return PeloraProxy::ToBase64({s.begin(), s.end()}); };
    EXPECT_EQ(b64(""), "");
    // One byte left over gives two padding signs, two bytes give one, and a full group of three
    // gives none.
    EXPECT_EQ(b64("f"), "Zg==");
    EXPECT_EQ(b64("fo"), "Zm8=");
    EXPECT_EQ(b64("foo"), "Zm9v");
    // The bits of FF EF 00 split into 63, 62, 60 and 0, which covers both symbols outside letters
    // and digits as well as a zero byte. A conversion that stopped at zero would lose the end.
    EXPECT_EQ(PeloraProxy::ToBase64({0xFF, 0xEF, 0x00, 0x3F}), "/+8APw==");
    EXPECT_EQ(TypedParameters::Text(false), "False");
    EXPECT_EQ(TypedParameters::Text(-0.1), "-0.1");
    EXPECT_EQ(TypedParameters::Text(int32_t{-7}), "-7");
    // A plain 2.0 is a double; the float 1.5f above is reported as Single, so the type name
    // depends on the C++ type and not on the value.
    EXPECT_STREQ(TypedParameters::TypeName(2.0), "Double");
}
