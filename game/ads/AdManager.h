#pragma once
// The one place the game asks for ads. It applies the player's "no forced ads" setting and
// the level thresholds, and forwards the rest to the provider. Placed in the first scene; it
// survives scene changes and is reached through `instance`.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ads/AdProvider.h"

namespace zorby {

class AdManager : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "AdManager";
    static constexpr const char* kNoForcedAdsKey = "NO_FORCED_ADS";
    static constexpr const char* kCurrMaxLevelKey = "CURR_MAX_LEVEL";

    // The live manager; null before one is made and once it is gone.
    static inline engine::Ref<AdManager> instance;
    // Master switch of the battle-end interstitials (true at each start).
    static inline bool AdEnable = true;

    // An interstitial has been handed to the SDK since the last battle end.
    bool PlayInterstitialAd = false;
    // When (seconds of Utils::timestamp) the last interstitial closed or failed to show.
    int LastAdClosedTime = 0;

    // The provider; none in the editor.
    AdProvider* adProvider() const { return mAdProvider.get(); }

    // There is a manager, it has a provider and the provider's SDK is ready.
    static bool IsInitialized();
    // The player has turned banner and interstitials off ("NO_FORCED_ADS" non-zero).
    static bool NoForcedAds();
    // Clearing it enables the banner and interstitial formats the provider left off.
    static void set_NoForcedAds(bool value);
    // The highest level reached is past the thresholds of AdPerception.
    static bool isOverNoAdLevel();
    static bool isOverNoBannerLevel();

    AdState bannerState() const;
    void CreateBanner();
    void DestoryBanner();
    void SetBannerVisible(bool visible);
    AdState interstitialAdState() const;
    void LoadInterstitialAd();
    void ShowInterstitialAd(AdClosedCallback onClose);
    bool HasLoadedRewardedAd();
    void LoadRewardedAd();
    // Without a provider the callback hears (false, "", 0) at once.
    void LoadAndShowRewardedAd(RewardedAdCallback callback, float timeout);
    void CancelRewardedAdLoadAndPlay();
    // Shows the loaded interstitial when the player may see one (reporting it), otherwise
    // calls `callback` at once.
    void TryPlayInterstitialAd(AdClosedCallback callback, InterstitialAdType type);
    void ShowMediumRectangle(int align, int leftMarginInDp, int rightMarginInDp, int topMarginInDp,
                             int bottomMarginInDp);
    void HideMediumRectangle();

    void Awake() override;
    // The first activation makes the provider.
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::unique_ptr<AdProvider> mAdProvider;
};

}  // namespace zorby
