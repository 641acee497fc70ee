#pragma once
// Decides when interstitials are offered: after a battle it waits a few seconds for a loaded
// interstitial and shows it, drops the wait when the player is back on the battle screen,
// and remembers the highest level reached. Placed in the first scene beside the AdManager.
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"
#include "game/bridge/AdTypes.h"

namespace zorby {

class AdPerception : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "AdPerception";
    static constexpr const char* kAppStartupCountKey = "AppStartupCount";
    // How long a battle end waits for an interstitial to load.
    static constexpr float kBattleEndWaitSeconds = 5.0f;

    // Interstitials and banner changes only from these levels on.
    static inline int noAdLevel = 1;
    static inline int noBannerLevel = 1;

    // The pending battle-end routine.
    engine::Coroutine battleEndInterstitialAdCor;

    // Counts an application start ("AppStartupCount").
    void OnAppStartup();
    // A battle of `level` has ended (BATTLE_END_AD).
    void OnBattleEnd(int level);
    // The battle screen is up again (BATTLE_CANCEL_AD).
    void OnCancelBattleEndAD();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine BattleEndInterstitialAd(InterstitialAdType adtype, float expiredSec);
    void OnActiveSceneChanged();
    int mSceneChangedId = 0;
};

}  // namespace zorby
