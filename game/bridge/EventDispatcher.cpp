/*
 * Routes the SDK's callbacks, which arrive as a method name and boxed Java arguments, to typed C++
 * triggers. Invoke looks the name up in a table whose entries Bind made from EventAgent's
 * functions; the entry checks the argument count, unboxes the arguments and calls the trigger. The
 * trigger only queues its event, so Invoke returns to the SDK's thread before a subscriber has
 * run.
 */
#include "game/bridge/EventDispatcher.h"

#include <map>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "game/bridge/EventAgent.h"

namespace com::pelora {
namespace {

using engine::JavaArgs;
using Forward = std::function<void(const std::string& method, const JavaArgs& args)>;

template <class... P, size_t... I>
void CallWith(void (*trigger)(P...), const JavaArgs& args, const std::string& where, std::index_sequence<I...>) {
    trigger(args[I].template As<std::decay_t<P>>(where)...);
}

// Unboxes the Java arguments into the trigger's parameter types.
template <class... P>
Forward Bind(void (*trigger)(P...)) {
    return [trigger](const std::string& method, const JavaArgs& args) {
        // A wrong count is logged but does not stop the call. The index sequence comes from the
        // trigger's own parameters, so surplus arguments are never read.
        if (args.size() != sizeof...(P))
            engine::Log::Error("EventDispatcher: {} takes {} arguments but got {}", method, sizeof...(P),
                               args.Signature());
        CallWith(trigger, args, std::string(EventDispatcher::kInterface) + "." + method,
                 std::index_sequence_for<P...>{});
    };
}

const std::map<std::string, Forward>& Callbacks() {
    using A = EventAgent;
    // Built once, on the first callback, and only read afterwards, so several SDK threads can
    // search it without a lock. A key must match the Java method name exactly, with its small
    // first letter. Bind deduces the parameter types from the function pointer, so a trigger
    // listed here cannot be overloaded.
    static const std::map<std::string, Forward> table = {
        {"triggerNetworkInitialized", Bind(&A::TriggerNetworkInitialized)},
        {"triggerAdImpression", Bind(&A::TriggerAdImpression)},
        {"triggerImpressionRevenue", Bind(&A::TriggerImpressionRevenue)},
        {"triggerBannerLoaded", Bind(&A::TriggerBannerLoaded)},
        {"triggerBannerFailedToLoad", Bind(&A::TriggerBannerFailedToLoad)},
        {"triggerBannerOpened", Bind(&A::TriggerBannerOpened)},
        {"triggerBannerClicked", Bind(&A::TriggerBannerClicked)},
        {"triggerBannerClosed", Bind(&A::TriggerBannerClosed)},
        {"triggerInterstitialAdLoaded", Bind(&A::TriggerInterstitialAdLoaded)},
        {"triggerInterstitialAdFailedToLoad", Bind(&A::TriggerInterstitialAdFailedToLoad)},
        {"triggerInterstitialAdShowed", Bind(&A::TriggerInterstitialAdShowed)},
        {"triggerInterstitialAdFailedToShow", Bind(&A::TriggerInterstitialAdFailedToShow)},
        {"triggerInterstitialAdDismissed", Bind(&A::TriggerInterstitialAdDismissed)},
        {"triggerRewardedAdLoaded", Bind(&A::TriggerRewardedAdLoaded)},
        {"triggerRewardedAdFailedToLoad", Bind(&A::TriggerRewardedAdFailedToLoad)},
        {"triggerRewardedAdShowed", Bind(&A::TriggerRewardedAdShowed)},
        {"triggerRewardedAdFailedToShow", Bind(&A::TriggerRewardedAdFailedToShow)},
        {"triggerRewardedAdDismissed", Bind(&A::TriggerRewardedAdDismissed)},
        {"triggerRewardedAdEarnedReward", Bind(&A::TriggerRewardedAdEarnedReward)},
        {"triggerRewardedInterstitialAdLoaded", Bind(&A::TriggerRewardedInterstitialAdLoaded)},
        {"triggerRewardedInterstitialAdFailedToLoad", Bind(&A::TriggerRewardedInterstitialAdFailedToLoad)},
        {"triggerRewardedInterstitialAdShowed", Bind(&A::TriggerRewardedInterstitialAdShowed)},
        {"triggerRewardedInterstitialAdFailedToShow", Bind(&A::TriggerRewardedInterstitialAdFailedToShow)},
        {"triggerRewardedInterstitialAdDismissed", Bind(&A::TriggerRewardedInterstitialAdDismissed)},
        {"triggerRewardedInterstitialAdEarnedReward", Bind(&A::TriggerRewardedInterstitialAdEarnedReward)},
        {"triggerOpenAdLoaded", Bind(&A::TriggerOpenAdLoaded)},
        {"triggerOpenAdFailedToLoad", Bind(&A::TriggerOpenAdFailedToLoad)},
        {"triggerOpenAdShowed", Bind(&A::TriggerOpenAdShowed)},
        {"triggerOpenAdFailedToShow", Bind(&A::TriggerOpenAdFailedToShow)},
        {"triggerOpenAdDismissed", Bind(&A::TriggerOpenAdDismissed)},
        {"triggerRemoteConfigFetched", Bind(&A::TriggerRemoteConfigFetched)},
        {"triggerUserIdAvailable", Bind(&A::TriggerUserIdAvailable)},
        {"triggerMediaSourceTracked", Bind(&A::TriggerMediaSourceTracked)},
    };
    return table;
}

}  // namespace

engine::JavaValue EventDispatcher::Invoke(const std::string& method, const JavaArgs& args) {
    const auto& table = Callbacks();
    auto it = table.find(method);
    if (it == table.end()) return AndroidJavaProxy::Invoke(method, args);  // logs the unknown method
    // The SDK gets an empty value back, since the triggers return nothing.
    it->second(method, args);
    return {};
}

}  // namespace com::pelora
