/*
 * Runs the battle-end ad flow from event bus messages. A battle end clears the manager's
 * PlayInterstitialAd flag and starts a coroutine that checks each frame for a loaded interstitial
 * until its time is up. A cancel message stops that coroutine, unless the flag says the ad has
 * already been handed over. Scene changes take the banner down for players who turned forced ads
 * off.
 */
#include "game/ads/AdPerception.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdManager.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/services/GMSExt.h"

namespace zorby {

using brisko::EventBus;
using engine::PlayerPrefs;

void AdPerception::Awake() {
    OnAppStartup();
    EventBus::MarkPermanent(MsgType::BATTLE_END_AD);
    EventBus::MarkPermanent(MsgType::BATTLE_CANCEL_AD);
    EventBus::Subscribe(MsgType::BATTLE_END_AD, this, &AdPerception::OnBattleEnd);
    EventBus::Subscribe(MsgType::BATTLE_CANCEL_AD, this, &AdPerception::OnCancelBattleEndAD);
    // The handler captures this, so its id is kept for OnDestroy to remove it.
    mSceneChangedId =
        engine::SceneManager::activeSceneChanged().Add([this](engine::Scene&, engine::Scene&) { OnActiveSceneChanged(); });
}

void AdPerception::OnDestroy() {
    EventBus::Unsubscribe(MsgType::BATTLE_END_AD, this, &AdPerception::OnBattleEnd);
    EventBus::Unsubscribe(MsgType::BATTLE_CANCEL_AD, this, &AdPerception::OnCancelBattleEndAD);
    engine::SceneManager::activeSceneChanged().Remove(mSceneChangedId);
}

void AdPerception::OnAppStartup() {
    PlayerPrefs::SetInt(kAppStartupCountKey, PlayerPrefs::GetInt(kAppStartupCountKey, 0) + 1);
}

void AdPerception::OnBattleEnd(int level) {
    // Returning here also skips the level record at the end.
    if (level <= 0 || !AdManager::IsInitialized()) return;
    if (GMSExt::IsSkipNextINTER_Ad) {
        // The skip is used up by one battle end; the level is still recorded below.
        GMSExt::IsSkipNextINTER_Ad = false;
    } else {
        // Must be cleared before the new wait: a flag left from the previous battle would make
        // OnCancelBattleEndAD return early and leave this wait running.
        AdManager::instance->PlayInterstitialAd = false;
        if (battleEndInterstitialAdCor.isRunning()) StopCoroutine(battleEndInterstitialAdCor);
        battleEndInterstitialAdCor =
            StartCoroutine(BattleEndInterstitialAd(InterstitialAdType::LEVEL_END, kBattleEndWaitSeconds));
    }
    // Only ever raises the stored level: with 7 stored, 5 changes nothing and 8 is written.
    if (PlayerPrefs::GetInt(AdManager::kCurrMaxLevelKey, 0) < level)
        PlayerPrefs::SetInt(AdManager::kCurrMaxLevelKey, level);
}

void AdPerception::OnCancelBattleEndAD() {
    AdManager* manager = AdManager::instance.get();
    if (manager && manager->PlayInterstitialAd) return;  // already on its way to the screen
    if (battleEndInterstitialAdCor) StopCoroutine(battleEndInterstitialAdCor);
    battleEndInterstitialAdCor = {};
}

engine::Routine AdPerception::BattleEndInterstitialAd(InterstitialAdType adtype, float expiredSec) {
    if (!AdManager::AdEnable) co_return;
    const double deadline = engine::Time::timeAsDouble() + expiredSec;
    // Asks for the manager afresh on each call, since it may go away between frames.
    auto loaded = [] {
        return AdManager::IsInitialized() && AdManager::instance->interstitialAdState() == AdState::Loaded;
    };
    while (!loaded() && engine::Time::timeAsDouble() <= deadline) co_await engine::NextFrame();
    // The loop also ends at the deadline, so the state is checked once more.
    if (loaded()) AdManager::instance->TryPlayInterstitialAd(nullptr, adtype);
}

void AdPerception::OnActiveSceneChanged() {
    if (!AdManager::AdEnable || !AdManager::IsInitialized()) return;
    const bool noForced = AdManager::NoForcedAds();
    engine::Log::Info("NoForcedAds: {}", noForced ? "True" : "False");
    if (noForced) {
        AdManager::instance->SetBannerVisible(false);
        AdManager::instance->DestoryBanner();
    }
}

}  // namespace zorby
