#pragma once
// The ad provider on the device: enables the formats in the native SDK (which then loads and
// reloads by itself), shows the ads and turns the SDK's callbacks into the game's. On a
// blacklisted device it does nothing at all.
#include <vector>

#include "engine/routine/Routine.h"
#include "game/ads/AdProvider.h"

namespace zorby {

class PeloraAdsProvider : public AdProvider {
public:
    // How long a rewarded ad may take to become available before the player is told no.
    static constexpr double kRewardedWaitSeconds = 2.0;

    PeloraAdsProvider();
    ~PeloraAdsProvider() override;
    PeloraAdsProvider(const PeloraAdsProvider&) = delete;
    PeloraAdsProvider& operator=(const PeloraAdsProvider&) = delete;

    bool IsSdkInitialized() const override { return isInited; }
    // The SDK shows the banner by itself once enabled, so there is no state to report.
    AdState GetBannerState() override { return AdState::Nil; }
    void CreateBanner() override;
    void DestoryBanner() override {}
    void SetBannerVisible(bool visible) override;
    AdState GetInterstitialAdState() override;
    void LoadInterstitialAd() override;
    void ShowInterstitialAd(AdClosedCallback OnClose) override;
    bool HasLoadedRewardedAd() override;
    void LoadRewardedAd() override;
    // Waits kRewardedWaitSeconds of real time whatever `timeout` says: the buttons arm their
    // own, longer fallback around it.
    void LoadAndShowRewardedAd(RewardedAdCallback rewardCallback, float timeout) override;
    void CancelRewardedAdLoadAndPlay() override;
    bool IsInBlackList() const override { return m_IsInBlackList; }
    void set_IsInBlackList(bool value) override { m_IsInBlackList = value; }
    void ShowMediumRectangle(int align, int leftMarginInDp, int rightMarginInDp, int topMarginInDp,
                             int bottomMarginInDp) override;
    void HideMediumRectangle() override;

    // To call when the shown interstitial closes or fails to show.
    AdClosedCallback OnInterstitialAdClose;
    // To call with the outcome of the shown rewarded ad.
    RewardedAdCallback OnRewardedAdReward;
    bool m_IsInBlackList = false;
    // The pending load-and-show wait.
    engine::Coroutine rewardedAdCor;

    // The SDK reported its ad networks ready. These flags stand for the process; an engine
    // teardown (a test's end) clears them.
    static inline bool isInited = false;
    static inline bool bannerEnable = false;
    static inline bool interstitialAdEnable = false;
    static inline bool rewardedAdEnable = false;

private:
    void SubscribeSdkEvents();
    void InterstitialGone();
    void RewardedGone();
    std::vector<std::function<void()>> mUnsubscribe;
};

}  // namespace zorby
