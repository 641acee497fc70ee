#pragma once
#include "sdk/SimulatedSdk.h"
// Shared pieces of the ad bridge tests: the bridge's events as the game sees them, written
// down as lines, and a readable form of the arguments the SDK received.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "fmt/format.h"
#include "game/bridge/EventAgent.h"

namespace ads_test {

// Strings quoted, numbers as they are, int arrays in brackets, maps as {k=v}, other objects by
// their class, proxies by their interface.
inline std::string Describe(const engine::JavaValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return "null";
            else if constexpr (std::is_same_v<T, bool>) return x ? "true" : "false";
            else if constexpr (std::is_same_v<T, std::string>) return "\"" + x + "\"";
            else if constexpr (std::is_same_v<T, std::vector<int32_t>>) return fmt::format("[{}]", fmt::join(x, ","));
            else if constexpr (std::is_same_v<T, std::shared_ptr<engine::JavaObject>>) {
                if (x->className() == "java.lang.String") return "\"" + engine::JavaValue(x).template As<std::string>() + "\"";
                if (x->className() != "java.util.HashMap") return x->className();
                std::string out;
                for (const auto& [k, val] : engine::AndroidBridge::MapEntries(x))
                    out += (out.empty() ? "" : ",") + k.template As<std::string>() + "=" +
                           val.template As<std::string>();
                return "{" + out + "}";
            } else if constexpr (std::is_same_v<T, std::shared_ptr<engine::AndroidJavaProxy>>) {
                return "proxy " + x->javaInterface();
            } else {
                return fmt::format("{}", x);
            }
        },
        v.storage());
}

inline std::string Describe(const engine::JavaArgs& args) {
    std::vector<std::string> parts;
    for (const auto& v : args.values()) parts.push_back(Describe(v));
    return fmt::format("{}", fmt::join(parts, ", "));
}

// Notes the bridge events the tests look at as "Name arg arg ...", in the order the
// subscribers are called.
class EventJournal {
public:
    EventJournal() {
        using com::pelora::EventAgent;
        Watch(EventAgent::onNetworkInitialized, "NetworkInitialized");
        Watch(EventAgent::onRemoteConfigFetched, "RemoteConfigFetched");
        Watch(EventAgent::onUserIdAvailable, "UserIdAvailable");
        Watch(EventAgent::onMediaSourceTracked, "MediaSourceTracked");
        Watch(EventAgent::onAdImpression, "AdImpression");
        Watch(EventAgent::onImpressionRevenue, "ImpressionRevenue");
        Watch(EventAgent::onBannerLoaded, "BannerLoaded");
        Watch(EventAgent::onBannerFailedToLoad, "BannerFailedToLoad");
        Watch(EventAgent::onInterstitialAdLoaded, "InterstitialAdLoaded");
        Watch(EventAgent::onInterstitialAdFailedToLoad, "InterstitialAdFailedToLoad");
        Watch(EventAgent::onInterstitialAdShowed, "InterstitialAdShowed");
        Watch(EventAgent::onInterstitialAdFailedToShow, "InterstitialAdFailedToShow");
        Watch(EventAgent::onInterstitialAdDismissed, "InterstitialAdDismissed");
        Watch(EventAgent::onRewardedAdLoaded, "RewardedAdLoaded");
        Watch(EventAgent::onRewardedAdFailedToLoad, "RewardedAdFailedToLoad");
        Watch(EventAgent::onRewardedAdShowed, "RewardedAdShowed");
        Watch(EventAgent::onRewardedAdFailedToShow, "RewardedAdFailedToShow");
        Watch(EventAgent::onRewardedAdDismissed, "RewardedAdDismissed");
        Watch(EventAgent::onRewardedAdEarnedReward, "RewardedAdEarnedReward");
    }
    ~EventJournal() {
        for (auto& undo : mUnsubscribe) undo();
    }
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    // The lines so far, emptying the journal.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    std::vector<std::string> lines;

private:
    template <class... A>
    void Watch(com::pelora::AgentEvent<A...>& event, std::string label) {
        int id = event.Subscribe([this, label](const A&... a) {
            std::string line = label;
            ((line += " " + fmt::format("{}", a)), ...);
            lines.push_back(line);
        });
        mUnsubscribe.push_back([&event, id] { event.Unsubscribe(id); });
    }
    std::vector<std::function<void()>> mUnsubscribe;
};

// Quick, deterministic SDK timings for tests: init 0.5 s, load 1 s, retry 3 s, show 2 s.
inline sdk::SdkConfig TestConfig() {
    sdk::SdkConfig c;
    c.initDelay = 0.5;
    c.loadDelay = 1.0;
    c.retryDelay = 3.0;
    c.showDuration = 2.0;
    return c;
}

}  // namespace ads_test
