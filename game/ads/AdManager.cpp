/*
 * Stands between the game and the ad provider: one persistent manager forwards requests to a
 * provider that it creates outside the editor and keeps until it is destroyed. Without a provider,
 * load and show requests do nothing, but those that carry a callback still answer it, so waiting
 * game code goes on. The stored NoForcedAds setting holds back the banner and interstitial
 * loading, not the rewarded ads.
 */
#include "game/ads/AdManager.h"

#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdPerception.h"
#include "game/ads/PeloraAdsProvider.h"
#include "game/services/GMS.h"
#include "game/services/GMSExt.h"

namespace zorby {

using engine::Application;
using engine::PlayerPrefs;

void AdManager::Awake() {
    static std::once_flag once;
    // Awake runs for each manager, while the hook must be added once per process. It puts the
    // static flag back to true on an engine reset.
    std::call_once(once, [] { engine::Engine::AddResetHook([] { AdEnable = true; }); });
    // The latest manager to wake takes over as the instance.
    instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void AdManager::OnEnable() {
    // The provider survives a disable, so enabling again does not create a second one.
    if (!Application::isEditor && !mAdProvider) mAdProvider = std::make_unique<PeloraAdsProvider>();
}

void AdManager::OnDestroy() {
    mAdProvider.reset();
    // Cleared only if it still points here, so destroying an older manager does not unset a newer
    // one.
    if (instance.get() == this) instance = engine::Ref<AdManager>();
}

bool AdManager::IsInitialized() {
    AdManager* m = instance.get();
    return m && m->mAdProvider && m->mAdProvider->IsSdkInitialized();
}

bool AdManager::NoForcedAds() { return PlayerPrefs::GetInt(kNoForcedAdsKey, 0) != 0; }

void AdManager::set_NoForcedAds(bool value) {
    // Stored before the calls below, because both of them read this setting and would return at
    // once if it were still on.
    PlayerPrefs::SetInt(kNoForcedAdsKey, value ? 1 : 0);
    if (value) return;
    // The provider left the banner and interstitials off while the setting was on; they are
    // enabled now (each at most once per process, so clearing it twice changes nothing).
    if (AdManager* manager = instance.get()) {
        manager->CreateBanner();
        manager->LoadInterstitialAd();
    }
}

// The limit itself counts as reached: with a limit of 5, level 4 gives false and 5 gives true. A
// missing entry counts as level 0.
bool AdManager::isOverNoAdLevel() { return PlayerPrefs::GetInt(kCurrMaxLevelKey, 0) >= AdPerception::noAdLevel; }

bool AdManager::isOverNoBannerLevel() {
    return PlayerPrefs::GetInt(kCurrMaxLevelKey, 0) >= AdPerception::noBannerLevel;
}

AdState AdManager::bannerState() const {
    // With forced ads off the banner reports Request, whereas the interstitial state below reports
    // Nil.
    if (NoForcedAds()) return AdState::Request;
    return mAdProvider ? mAdProvider->GetBannerState() : AdState::Nil;
}

void AdManager::CreateBanner() {
    if (Application::isEditor || NoForcedAds() || !mAdProvider) return;
    mAdProvider->CreateBanner();
}

void AdManager::DestoryBanner() {
    if (Application::isEditor || !mAdProvider) return;
    mAdProvider->DestoryBanner();
}

void AdManager::SetBannerVisible(bool visible) {
    // Below the banner level a request to hide is dropped as well as one to show.
    if (Application::isEditor || !mAdProvider || !isOverNoBannerLevel()) return;
    // With forced ads off a request to show is passed on as a request to hide.
    mAdProvider->SetBannerVisible(visible && !NoForcedAds());
}

AdState AdManager::interstitialAdState() const {
    if (NoForcedAds() || !mAdProvider) return AdState::Nil;
    return mAdProvider->GetInterstitialAdState();
}

void AdManager::LoadInterstitialAd() {
    if (NoForcedAds() || !mAdProvider) return;
    mAdProvider->LoadInterstitialAd();
}

// Does not look at the level or the NoForcedAds setting itself; TryPlayInterstitialAd checks them
// first.
void AdManager::ShowInterstitialAd(AdClosedCallback onClose) {
    if (mAdProvider)
        mAdProvider->ShowInterstitialAd(std::move(onClose));
    else if (onClose)
        onClose();
}

bool AdManager::HasLoadedRewardedAd() { return mAdProvider && mAdProvider->HasLoadedRewardedAd(); }

void AdManager::LoadRewardedAd() {
    if (mAdProvider) mAdProvider->LoadRewardedAd();
}

void AdManager::LoadAndShowRewardedAd(RewardedAdCallback callback, float timeout) {
    if (mAdProvider) {
        mAdProvider->LoadAndShowRewardedAd(std::move(callback), timeout);
        return;
    }
    engine::Log::Warning("AdManager: no ad provider, the rewarded ad is refused");
    // Reported as not rewarded, so the caller is not left waiting for an ad.
    if (callback) callback(false, "", 0);
}

void AdManager::CancelRewardedAdLoadAndPlay() {
    if (mAdProvider) mAdProvider->CancelRewardedAdLoadAndPlay();
}

// Shows an interstitial only if one is loaded, the level is high enough and forced ads are on.
// Otherwise the callback runs straight away, so callers can put their next step in it either way.
void AdManager::TryPlayInterstitialAd(AdClosedCallback callback, InterstitialAdType type) {
    if (!Application::isEditor && interstitialAdState() == AdState::Loaded && isOverNoAdLevel() && !NoForcedAds()) {
        PlayInterstitialAd = true;
        ShowInterstitialAd(std::move(callback));
        GMSExt::LogInterstitialAd(GMS::Instance(), type);
        // The callback has been moved into the show call, so leaving here keeps the line below
        // from touching it.
        return;
    }
    if (callback) callback();
}

void AdManager::ShowMediumRectangle(int align, int leftMarginInDp, int rightMarginInDp, int topMarginInDp,
                                    int bottomMarginInDp) {
    if (mAdProvider)
        mAdProvider->ShowMediumRectangle(align, leftMarginInDp, rightMarginInDp, topMarginInDp, bottomMarginInDp);
}

void AdManager::HideMediumRectangle() {
    if (mAdProvider) mAdProvider->HideMediumRectangle();
}

}  // namespace zorby
