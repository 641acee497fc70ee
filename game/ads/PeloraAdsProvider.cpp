/*
 * Connects the game's ad requests to PeloraProxy and the EventAgent events back to the game's
 * callbacks. The constructor subscribes first and then enables formats, each at most once per
 * engine run through static flags. A show call stores its callback in a member, and the matching
 * event takes it out and calls it, so each stored callback is used once. Rewarded ads go through a
 * short wait first, which can be cancelled until the ad is shown.
 */
#include "game/ads/PeloraAdsProvider.h"

#include <mutex>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/ads/AdManager.h"
#include "game/ads/Blacklist.h"
#include "game/bridge/EventAgent.h"
#include "game/bridge/PeloraProxy.h"
#include "game/core/GameCoroutine.h"
#include "game/core/Utils.h"

namespace zorby {

using com::pelora::EventAgent;
using com::pelora::PeloraProxy;

namespace {

// The flags are static and outlive a provider, so the hook is added once per process however many
// providers are made.
void HookProcessReset() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::Engine::AddResetHook([] {
            PeloraAdsProvider::isInited = false;
            PeloraAdsProvider::bannerEnable = false;
            PeloraAdsProvider::interstitialAdEnable = false;
            PeloraAdsProvider::rewardedAdEnable = false;
        });
    });
}

}  // namespace

PeloraAdsProvider::PeloraAdsProvider() {
    HookProcessReset();
    m_IsInBlackList = com::pelora::Blacklist::Has();
    if (m_IsInBlackList) return;
    // Comes before any format is enabled, so that events caused by enabling find their handlers in
    // place.
    SubscribeSdkEvents();
    // A player who turned forced ads off must not see the banner the SDK would put up by
    // itself once enabled; AdManager::set_NoForcedAds(false) enables both formats later.
    if (!AdManager::NoForcedAds()) {
        CreateBanner();
        LoadInterstitialAd();
    }
    // Outside the check above: rewarded ads stay available to players who turned forced ads off.
    LoadRewardedAd();
}

PeloraAdsProvider::~PeloraAdsProvider() {
    // The pending wait and the event handlers capture this, so both must be gone before the object
    // is.
    CancelRewardedAdLoadAndPlay();
    for (auto& undo : mUnsubscribe) undo();
}

void PeloraAdsProvider::SubscribeSdkEvents() {
    // Subscribes and stores the matching undo step. The undo holds the event by reference, so the
    // event must outlive this provider.
    auto watch = [this](auto& event, auto handler) {
        int id = event.Subscribe(std::move(handler));
        mUnsubscribe.push_back([&event, id] { event.Unsubscribe(id); });
    };
    using S = std::string;
    watch(EventAgent::onNetworkInitialized, [] { isInited = true; });
    watch(EventAgent::onInterstitialAdFailedToShow, [this](const S&, const S&, const S&) { InterstitialGone(); });
    watch(EventAgent::onInterstitialAdDismissed, [this](const S&, const S&) { InterstitialGone(); });
    watch(EventAgent::onRewardedAdFailedToShow, [this](const S&, const S&, const S&) { RewardedGone(); });
    watch(EventAgent::onRewardedAdDismissed, [this](const S&, const S&) { RewardedGone(); });
    watch(EventAgent::onRewardedAdEarnedReward,
          [this](const S&, const S&, const S& rewardType, const int& amount) {
              // Cleared before the call so the dismissal that follows finds nothing to report.
              if (auto cb = std::exchange(OnRewardedAdReward, nullptr)) cb(true, rewardType, amount);
          });
}

// The callback is taken out before it runs, so it may start another show without its new callback
// being wiped. The closing time is recorded even when no callback was stored.
void PeloraAdsProvider::InterstitialGone() {
    if (auto cb = std::exchange(OnInterstitialAdClose, nullptr)) cb();
    if (AdManager* manager = AdManager::instance.get()) manager->LastAdClosedTime = brisko::Utils::timestamp();
}

// Reports failure only if no reward came first. Reward then dismissal gives a single true;
// dismissal alone gives a single false.
void PeloraAdsProvider::RewardedGone() {
    if (auto cb = std::exchange(OnRewardedAdReward, nullptr)) cb(false, "", 0);
}

void PeloraAdsProvider::CreateBanner() {
    if (m_IsInBlackList || bannerEnable) return;
    bannerEnable = true;
    // The banner flag covers the medium rectangle as well; both are enabled together.
    PeloraProxy::SetAdEnable({PeloraProxy::ADFORMAT_BANNER, PeloraProxy::ADFORMAT_MEDIUMRECTANGLE});
}

void PeloraAdsProvider::LoadInterstitialAd() {
    if (m_IsInBlackList || interstitialAdEnable) return;
    interstitialAdEnable = true;
    PeloraProxy::SetAdEnable({PeloraProxy::ADFORMAT_INTERSTITIALAD});
}

void PeloraAdsProvider::LoadRewardedAd() {
    if (m_IsInBlackList || rewardedAdEnable) return;
    rewardedAdEnable = true;
    PeloraProxy::SetAdEnable({PeloraProxy::ADFORMAT_REWARDEDAD});
}

void PeloraAdsProvider::SetBannerVisible(bool visible) {
    if (visible)
        PeloraProxy::ShowBanner();
    else
        PeloraProxy::HideBanner();
}

AdState PeloraAdsProvider::GetInterstitialAdState() {
    return PeloraProxy::IsInterstitialAdAvailable() ? AdState::Loaded : AdState::Nil;
}

void PeloraAdsProvider::ShowInterstitialAd(AdClosedCallback OnClose) {
    // Stored before the show call, so an event raised during that call already finds it.
    OnInterstitialAdClose = std::move(OnClose);
    PeloraProxy::ShowInterstitialAd();
}

bool PeloraAdsProvider::HasLoadedRewardedAd() { return PeloraProxy::IsRewardedAdAvailable(); }

void PeloraAdsProvider::LoadAndShowRewardedAd(RewardedAdCallback rewardCallback, float /*timeout*/) {
    LoadRewardedAd();
    // A request made at 10.0 s gives up after 12.0 s.
    const double deadline = engine::Time::realtimeSinceStartupAsDouble() + kRewardedWaitSeconds;
    rewardedAdCor = brisko::GameCoroutine::WaitCallUntil(
        [deadline] {
            return PeloraProxy::IsRewardedAdAvailable() || engine::Time::realtimeSinceStartupAsDouble() > deadline;
        },
        [this, cb = std::move(rewardCallback)] {
            rewardedAdCor = {};
            // The wait ends on availability or on the deadline, so this tells which it was.
            if (!PeloraProxy::IsRewardedAdAvailable()) {
                OnRewardedAdReward = nullptr;
                if (cb) cb(false, "", 0);
                return;
            }
            // Set only now, right before showing, so events of an earlier ad cannot consume it
            // during the wait.
            OnRewardedAdReward = cb;
            PeloraProxy::ShowRewardedAd();
        });
}

// A cancelled wait never calls its callback. An ad already on screen is unaffected, as its
// callback sits in OnRewardedAdReward.
void PeloraAdsProvider::CancelRewardedAdLoadAndPlay() {
    // A wait whose host object is already gone has stopped with it; asking the host to
    // cancel would only make a new one.
    if (rewardedAdCor.isRunning()) brisko::GameCoroutine::CancelCall(rewardedAdCor);
    rewardedAdCor = {};
}

void PeloraAdsProvider::ShowMediumRectangle(int align, int leftMarginInDp, int rightMarginInDp, int topMarginInDp,
                                            int bottomMarginInDp) {
    PeloraProxy::ShowMediumRectangle(align, leftMarginInDp, rightMarginInDp, topMarginInDp, bottomMarginInDp);
}

void PeloraAdsProvider::HideMediumRectangle() { PeloraProxy::HideMediumRectangle(); }

}  // namespace zorby
