#pragma once
// What the ad manager needs from an ad back end. The manager applies the player's settings
// and the level thresholds; a provider only talks to its SDK.
#include "game/bridge/AdTypes.h"

namespace zorby {

class AdProvider {
public:
    virtual ~AdProvider() = default;

    // The SDK's ad networks are ready.
    virtual bool IsSdkInitialized() const = 0;
    virtual AdState GetBannerState() = 0;
    virtual void CreateBanner() = 0;
    virtual void DestoryBanner() = 0;
    virtual void SetBannerVisible(bool visible) = 0;
    virtual AdState GetInterstitialAdState() = 0;
    virtual void LoadInterstitialAd() = 0;
    // Shows the loaded interstitial; OnClose runs once it closes or fails to show.
    virtual void ShowInterstitialAd(AdClosedCallback OnClose) = 0;
    virtual bool HasLoadedRewardedAd() = 0;
    virtual void LoadRewardedAd() = 0;
    // Waits a little for a rewarded ad and shows it; rewardCallback runs exactly once with
    // the outcome, unless CancelRewardedAdLoadAndPlay stops the wait first.
    virtual void LoadAndShowRewardedAd(RewardedAdCallback rewardCallback, float timeout) = 0;
    virtual void CancelRewardedAdLoadAndPlay() = 0;
    // This device gets no ads.
    virtual bool IsInBlackList() const = 0;
    virtual void set_IsInBlackList(bool value) = 0;
    virtual void ShowMediumRectangle(int align, int leftMarginInDp, int rightMarginInDp, int topMarginInDp,
                                     int bottomMarginInDp) = 0;
    virtual void HideMediumRectangle() = 0;
};

}  // namespace zorby
