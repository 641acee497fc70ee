#pragma once
// The SDK's callbacks as events the game subscribes to. A trigger may come from any thread;
// it is queued on the main thread's dispatcher, and the event is raised there, so subscribers
// only ever run on the main thread.
//
//     int id = EventAgent::onRewardedAdDismissed.Subscribe([](const std::string& network,
//                                                            const std::string& placement) { ... });
//     EventAgent::onRewardedAdDismissed.Unsubscribe(id);
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "game/bridge/MainThreadDispatcher.h"

namespace com::pelora {

// What every event shares: a place in the list that engine teardown empties.
class AgentEventBase {
public:
    AgentEventBase();
    virtual ~AgentEventBase();
    AgentEventBase(const AgentEventBase&) = delete;
    AgentEventBase& operator=(const AgentEventBase&) = delete;
    virtual void Clear() = 0;
    // Drops the subscribers of every event (the engine that owned them is gone).
    static void ClearAll();
};

// One event. The subscriber list is replaced as a whole on every change, so a raise works on
// the list as it was when it began and a subscriber may unsubscribe from inside its call.
template <class... Args>
class AgentEvent : public AgentEventBase {
public:
    using Handler = std::function<void(const Args&...)>;

    // Adds a subscriber; returns the id Unsubscribe takes (0 for an empty handler).
    int Subscribe(Handler handler) {
        if (!handler) return 0;
        std::lock_guard lock(mMutex);
        auto next = std::make_shared<List>(mList ? *mList : List{});
        next->emplace_back(++mNextId, std::move(handler));
        mList = std::move(next);
        return mNextId;
    }
    // Removes a subscriber; an unknown id changes nothing.
    void Unsubscribe(int id) {
        std::lock_guard lock(mMutex);
        if (!mList) return;
        auto next = std::make_shared<List>();
        for (const auto& entry : *mList)
            if (entry.first != id) next->push_back(entry);
        mList = std::move(next);
    }
    // Calls every subscriber, in subscription order, on the calling thread.
    void Raise(const Args&... args) const {
        std::shared_ptr<const List> list;
        {
            std::lock_guard lock(mMutex);
            list = mList;
        }
        if (!list) return;
        for (const auto& entry : *list) entry.second(args...);
    }
    // Queues a Raise with these arguments for the main thread; safe from any thread.
    void Trigger(Args... args) {
        MainThreadDispatcher::Invoke([this, captured = std::make_tuple(std::move(args)...)] {
            std::apply([this](const auto&... a) { Raise(a...); }, captured);
        });
    }
    size_t size() const {
        std::lock_guard lock(mMutex);
        return mList ? mList->size() : 0;
    }
    void Clear() override {
        std::shared_ptr<const List> old;
        std::lock_guard lock(mMutex);
        old.swap(mList);
    }

private:
    using List = std::vector<std::pair<int, Handler>>;
    mutable std::mutex mMutex;
    std::shared_ptr<const List> mList;
    int mNextId = 0;
};

class EventAgent {
public:
    using S = std::string;
    // (network, placement) of an ad.
    using AdEvent = AgentEvent<S, S>;
    // (network, placement, error).
    using AdErrorEvent = AgentEvent<S, S, S>;
    // (network, placement, rewardType, amount).
    using RewardEvent = AgentEvent<S, S, S, int>;

    static inline AgentEvent<> onNetworkInitialized;
    // (network, placement, adformat).
    static inline AgentEvent<S, S, S> onAdImpression;
    // (network, placement, adformat, precisionType, currencyCode, revenue).
    static inline AgentEvent<S, S, S, S, S, float> onImpressionRevenue;
    // (network, placement, pixelWidth, pixelHeight).
    static inline AgentEvent<S, S, int, int> onBannerLoaded;
    static inline AdErrorEvent onBannerFailedToLoad;
    static inline AdEvent onBannerOpened;
    static inline AdEvent onBannerClicked;
    static inline AdEvent onBannerClosed;
    static inline AdEvent onInterstitialAdLoaded;
    static inline AdErrorEvent onInterstitialAdFailedToLoad;
    static inline AdEvent onInterstitialAdShowed;
    static inline AdErrorEvent onInterstitialAdFailedToShow;
    static inline AdEvent onInterstitialAdDismissed;
    static inline AdEvent onRewardedAdLoaded;
    static inline AdErrorEvent onRewardedAdFailedToLoad;
    static inline AdEvent onRewardedAdShowed;
    static inline AdErrorEvent onRewardedAdFailedToShow;
    static inline AdEvent onRewardedAdDismissed;
    static inline RewardEvent onRewardedAdEarnedReward;
    static inline AdEvent onRewardedInterstitialAdLoaded;
    static inline AdErrorEvent onRewardedInterstitialAdFailedToLoad;
    static inline AdEvent onRewardedInterstitialAdShowed;
    static inline AdErrorEvent onRewardedInterstitialAdFailedToShow;
    static inline AdEvent onRewardedInterstitialAdDismissed;
    static inline RewardEvent onRewardedInterstitialAdEarnedReward;
    static inline AdEvent onOpenAdLoaded;
    static inline AdErrorEvent onOpenAdFailedToLoad;
    static inline AdEvent onOpenAdShowed;
    static inline AdErrorEvent onOpenAdFailedToShow;
    static inline AdEvent onOpenAdDismissed;
    // (cfg): the remote configuration as text.
    static inline AgentEvent<S> onRemoteConfigFetched;
    // (userId).
    static inline AgentEvent<S> onUserIdAvailable;
    // (mediaSource, campaignId, campaignName, adGroupId, adGroupName, creativeId, creativeName).
    static inline AgentEvent<S, S, S, S, S, S, S> onMediaSourceTracked;

    // The triggers: each queues its event for the main thread with the arguments unchanged.
    static void TriggerNetworkInitialized() { onNetworkInitialized.Trigger(); }
    static void TriggerAdImpression(S network, S placement, S adformat) {
        onAdImpression.Trigger(std::move(network), std::move(placement), std::move(adformat));
    }
    static void TriggerImpressionRevenue(S network, S placement, S adformat, S precisionType, S currencyCode,
                                         float revenue) {
        onImpressionRevenue.Trigger(std::move(network), std::move(placement), std::move(adformat),
                                    std::move(precisionType), std::move(currencyCode), revenue);
    }
    static void TriggerBannerLoaded(S network, S placement, int pixelWidth, int pixelHeight) {
        onBannerLoaded.Trigger(std::move(network), std::move(placement), pixelWidth, pixelHeight);
    }
    static void TriggerBannerFailedToLoad(S n, S p, S error) { onBannerFailedToLoad.Trigger(n, p, error); }
    static void TriggerBannerOpened(S n, S p) { onBannerOpened.Trigger(n, p); }
    static void TriggerBannerClicked(S n, S p) { onBannerClicked.Trigger(n, p); }
    static void TriggerBannerClosed(S n, S p) { onBannerClosed.Trigger(n, p); }
    static void TriggerInterstitialAdLoaded(S n, S p) { onInterstitialAdLoaded.Trigger(n, p); }
    static void TriggerInterstitialAdFailedToLoad(S n, S p, S error) { onInterstitialAdFailedToLoad.Trigger(n, p, error); }
    static void TriggerInterstitialAdShowed(S n, S p) { onInterstitialAdShowed.Trigger(n, p); }
    static void TriggerInterstitialAdFailedToShow(S n, S p, S error) { onInterstitialAdFailedToShow.Trigger(n, p, error); }
    static void TriggerInterstitialAdDismissed(S n, S p) { onInterstitialAdDismissed.Trigger(n, p); }
    static void TriggerRewardedAdLoaded(S n, S p) { onRewardedAdLoaded.Trigger(n, p); }
    static void TriggerRewardedAdFailedToLoad(S n, S p, S error) { onRewardedAdFailedToLoad.Trigger(n, p, error); }
    static void TriggerRewardedAdShowed(S n, S p) { onRewardedAdShowed.Trigger(n, p); }
    static void TriggerRewardedAdFailedToShow(S n, S p, S error) { onRewardedAdFailedToShow.Trigger(n, p, error); }
    static void TriggerRewardedAdDismissed(S n, S p) { onRewardedAdDismissed.Trigger(n, p); }
    static void TriggerRewardedAdEarnedReward(S n, S p, S rewardType, int amount) {
        onRewardedAdEarnedReward.Trigger(n, p, rewardType, amount);
    }
    static void TriggerRewardedInterstitialAdLoaded(S n, S p) { onRewardedInterstitialAdLoaded.Trigger(n, p); }
    static void TriggerRewardedInterstitialAdFailedToLoad(S n, S p, S error) {
        onRewardedInterstitialAdFailedToLoad.Trigger(n, p, error);
    }
    static void TriggerRewardedInterstitialAdShowed(S n, S p) { onRewardedInterstitialAdShowed.Trigger(n, p); }
    static void TriggerRewardedInterstitialAdFailedToShow(S n, S p, S error) {
        onRewardedInterstitialAdFailedToShow.Trigger(n, p, error);
    }
    static void TriggerRewardedInterstitialAdDismissed(S n, S p) { onRewardedInterstitialAdDismissed.Trigger(n, p); }
    static void TriggerRewardedInterstitialAdEarnedReward(S n, S p, S rewardType, int amount) {
        onRewardedInterstitialAdEarnedReward.Trigger(n, p, rewardType, amount);
    }
    static void TriggerOpenAdLoaded(S n, S p) { onOpenAdLoaded.Trigger(n, p); }
    static void TriggerOpenAdFailedToLoad(S n, S p, S error) { onOpenAdFailedToLoad.Trigger(n, p, error); }
    static void TriggerOpenAdShowed(S n, S p) { onOpenAdShowed.Trigger(n, p); }
    static void TriggerOpenAdFailedToShow(S n, S p, S error) { onOpenAdFailedToShow.Trigger(n, p, error); }
    static void TriggerOpenAdDismissed(S n, S p) { onOpenAdDismissed.Trigger(n, p); }
    static void TriggerRemoteConfigFetched(S cfg) { onRemoteConfigFetched.Trigger(std::move(cfg)); }
    static void TriggerUserIdAvailable(S userId) { onUserIdAvailable.Trigger(std::move(userId)); }
    static void TriggerMediaSourceTracked(S mediaSource, S campaignId, S campaignName, S adGroupId, S adGroupName,
                                          S creativeId, S creativeName) {
        onMediaSourceTracked.Trigger(mediaSource, campaignId, campaignName, adGroupId, adGroupName, creativeId,
                                     creativeName);
    }
};

}  // namespace com::pelora
