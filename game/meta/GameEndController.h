#pragma once
// The result panel of a battle: victory or defeat, the fight's gold, a soldier the level
// unlocked, and the two ways to collect: the next button pays the gold, the double button
// pays five times as much after a watched rewarded ad (on a win). The coins fly one second
// after the choice; when they land the gold is paid and the battle is closed. One battle
// pays once, whichever buttons are pressed and whenever the ad answers.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/meta/RewardedAdRequest.h"

namespace engine {
class Animation;
class Button;
class FieldTable;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace zorby {

class FlyIconAnim;

class GameEndController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "GameEndController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/GameEnd";
    static constexpr int kUnlockSoldierStageType = 4;  // stages whose UnlockItemValue names a soldier
    static constexpr float kSpinTurnTime = 0.2f;       // one turn of the ad spinner
    static constexpr float kCountUpDelay = 1.0f;       // before the doubled gold counts up
    static constexpr float kCountUpTime = 0.8f;
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::GameObject> winPanel, losePanel;
    engine::Ref<engine::Button> nextBtn, doubleBtn;
    engine::Ref<engine::GameObject> adIcon, adLoading;  // on the double button
    engine::Ref<engine::Text> awardGold, curGold;
    engine::Ref<FlyIconAnim> flyIcon;
    engine::Ref<engine::GameObject> unlockSoldier;  // the badge of a soldier unlocked by the level
    engine::Ref<engine::Image> soldierIcon, soldierKind;
    engine::Ref<engine::Animation> noAdAni;
    static constexpr float mDuring = 1.0f;  // from the choice to the coins
    float mCurDeltaTime = 0.0f;
    bool IsPlayFlyIcon = false;
    int mKillMoney = 0;  // the fight's gold

    // Binds the handlers and buttons and hides the panel.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void WinGame(int gold);
    void LoseGame(int gold);
    // The next button: the fight's gold.
    void NextLevel();
    // The double button: a rewarded ad for five times the gold; only after a win.
    void DoubleGold();
    void SettleGold(int n);

    // What the coins will pay when they land; 0 until a payout is chosen.
    int payout() const { return mPayout; }
    bool paid() const { return mPaid; }
    const RewardedAdRequest& adRequest() const { return mAd; }

private:
    enum class Result { None, Win, Lose };
    // Shows the panel for a result; false when this battle already has one.
    bool ShowResult(Result result, int gold);
    // Both buttons on or off.
    void SetButtons(bool on);
    // The choice is made: `amount` is paid when the coins land, and the battle closes.
    void ChoosePayout(int amount);
    void PlayCoins();
    void OnCoinsLanded();
    void OnAdAnswer(bool rewarded);
    void OnNoAd();
    void ShowAdWait(bool waiting);
    void ShowUnlockedSoldier();
    void RefreshCurGold();

    Result mResult = Result::None;
    int mPayout = 0;
    bool mPayoutChosen = false;
    bool mPaid = false;
    RewardedAdRequest mAd;
    engine::Tween mSpin, mCountUp;
    bool mSubscribed = false;
};

}  // namespace zorby
