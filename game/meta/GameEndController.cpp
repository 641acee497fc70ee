/*
 * Takes a battle from its result to its payment. The event bus calls WinGame or LoseGame, and
 * ShowResult lets the first of them through. The buttons, or the ad's answer, end in ChoosePayout,
 * which stores the amount and starts the countdown in Update. PlayCoins then launches the icons,
 * and OnCoinsLanded saves the gold and broadcasts END_BATTLE. Three values hold the order
 * together: mResult, mPayoutChosen and mPaid are each set once and never reset, so a second battle
 * needs a new controller.
 */
#include "game/meta/GameEndController.h"

#include <charconv>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/boot/LevelChoice.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/meta/FlyIconAnim.h"
#include "game/save/SaveManager.h"
#include "game/services/GMS.h"
#include "game/services/GMSExt.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using G = GameEndController;

namespace {

void PlaySound(const std::string& path) { brisko::SoundManager::Instance().PlaySoundByName(path, false); }

// Does nothing for a null object or one already in the wanted state, so callers can pass optional
// widgets and repeat a call freely.
void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}

}  // namespace

void GameEndController::DeclareFields(engine::FieldTable& t) {
    t.Field("winPanel", &G::winPanel)
        .Field("losePanel", &G::losePanel)
        .Field("nextBtn", &G::nextBtn)
        .Field("doubleBtn", &G::doubleBtn)
        .Field("adIcon", &G::adIcon)
        .Field("adLoading", &G::adLoading)
        .Field("awardGold", &G::awardGold)
        .Field("curGold", &G::curGold)
        .Field("flyIcon", &G::flyIcon)
        .Field("unlockSoldier", &G::unlockSoldier)
        .Field("soldierIcon", &G::soldierIcon)
        .Field("soldierKind", &G::soldierKind)
        .Field("noAdAni", &G::noAdAni);
}

void GameEndController::Awake() {
    // Permanent: the panel is made with its scene, before the purge that follows the load.
    EventBus::MarkPermanent(MsgType::BATTLE_WIN);
    EventBus::MarkPermanent(MsgType::BATTLE_LOSE);
    EventBus::Subscribe(MsgType::BATTLE_WIN, this, &G::WinGame);
    EventBus::Subscribe(MsgType::BATTLE_LOSE, this, &G::LoseGame);
    mSubscribed = true;
    if (nextBtn) nextBtn->onClick.AddListener([this] { NextLevel(); });
    if (doubleBtn) doubleBtn->onClick.AddListener([this] { DoubleGold(); });
    // Hiding comes last, once the handlers are bound; ShowResult turns the object on again when a
    // result arrives.
    gameObject()->SetActive(false);
}

void GameEndController::OnDestroy() {
    // The flag limits this to handlers that Awake really subscribed.
    if (mSubscribed) {
        EventBus::Unsubscribe(MsgType::BATTLE_WIN, this, &G::WinGame);
        EventBus::Unsubscribe(MsgType::BATTLE_LOSE, this, &G::LoseGame);
        mSubscribed = false;
    }
    // The ad callbacks hold a raw `this`, and the tweens work on this panel's widgets, so all
    // three are stopped before the panel goes.
    mAd.Cancel();
    mSpin.Kill();
    mCountUp.Kill();
}

// Adds up frame times until they reach mDuring. With frames of 0.4 s the sum goes 0.4, 0.8, 1.2,
// and the coins leave on the third frame. Flag and sum are cleared before PlayCoins, so one
// request gives one flight and the next countdown starts from zero.
void GameEndController::Update() {
    if (!IsPlayFlyIcon) return;
    mCurDeltaTime += engine::Time::deltaTime();
    if (mCurDeltaTime < mDuring) return;
    IsPlayFlyIcon = false;
    mCurDeltaTime = 0.0f;
    PlayCoins();
}

// ---- results ----

bool GameEndController::ShowResult(Result result, int gold) {
    // The first result stands. A later one returns before anything is touched, so it can't change
    // the gold or turn the buttons back on.
    if (mResult != Result::None) return false;
    mResult = result;
    gameObject()->SetActive(true);
    mKillMoney = gold;
    RefreshCurGold();
    Show(winPanel.get(), result == Result::Win);
    Show(losePanel.get(), result == Result::Lose);
    Show(unlockSoldier.get(), false);
    ShowAdWait(false);
    SetButtons(true);
    if (awardGold) awardGold->text = std::to_string(gold);
    return true;
}

void GameEndController::WinGame(int gold) {
    if (ShowResult(Result::Win, gold)) ShowUnlockedSoldier();
}

void GameEndController::LoseGame(int gold) {
    // The coins fly once to show the purse; nothing is paid before a button says how much.
    if (ShowResult(Result::Lose, gold)) IsPlayFlyIcon = true;
}

// Each early return leaves the badge hidden, as ShowResult has just set it; the badge appears only
// when the stage names a soldier that has a table row.
void GameEndController::ShowUnlockedSoldier() {
    auto& data = brisko::DataManager::Instance();
    const int won = brisko::SaveManager::Instance().playerConfig.curLevelID;  // already raised by the win
    if (won > GlobalConstant::MaxStageNum) return;
    const brisko::BattleStageDefine* stage = brisko::CampaignStage(won);
    if (!stage || stage->StageType != kUnlockSoldierStageType || stage->UnlockItemValue.empty()) return;
    const std::string& text = stage->UnlockItemValue;
    int64_t id = 0;
    // The whole text has to be one positive number. "12" gives 12; "12a" stops before the end and
    // is refused, as are "0", "-3" and a number too large for 64 bits.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id <= 0) return;
    const brisko::KnightArmyDefine* row = data.GetKnightArmyByID(id);
    if (!row) return;  // the lookup logs it
    Show(unlockSoldier.get(), true);
    // Keeps the part before the first underscore: "archer_02" gives "archer". Without an
    // underscore, find returns npos and substr keeps the whole name.
    const std::string prefix = row->Icon.substr(0, row->Icon.find('_'));
    if (soldierIcon)
        brisko::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, GlobalConstant::HeadIconPrefex + prefix,
                                           soldierIcon.get());
    if (soldierKind)
        brisko::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, GlobalConstant::HeadKindPrefex + prefix,
                                           soldierKind.get());
}

// ---- collecting ----

void GameEndController::NextLevel() {
    // The pending check matters because OnAdAnswer doesn't look at mPayoutChosen itself: a plain
    // payout taken during the ad would be overwritten by the doubled one.
    if (mResult == Result::None || mPayoutChosen || mAd.pending()) return;
    PlaySound(GlobalConstant::ui_click);
    ChoosePayout(mKillMoney);
}

void GameEndController::DoubleGold() {
    // The bonus is a win's; a double button left on a loss panel pays nothing extra.
    if (mResult != Result::Win || mPayoutChosen || mAd.pending()) return;
    // The waiting state is set before the request starts. If an answer came back from within
    // Start, OnNoAd would turn the buttons on, and setting them afterwards would leave them off.
    SetButtons(false);
    ShowAdWait(true);
    PlaySound(GlobalConstant::ui_click);
    mAd.Start(this, [this](bool rewarded) { OnAdAnswer(rewarded); }, [this] { OnNoAd(); });
}

void GameEndController::OnAdAnswer(bool rewarded) {
    ShowAdWait(false);
    if (!rewarded) {
        OnNoAd();
        return;
    }
    GMSExt::LogRewardedAd(GMS::Instance(), "DoubleGold", RewardedAdType::DOUBLE_GOLD);
    // With a rate of 5, a fight worth 120 gold pays 600.
    const int doubled = mKillMoney * GlobalConstant::GameWinADGoldRate;
    if (awardGold) {
        // An older count-up is stopped first, so two tweens never write to the same text. The
        // counter only changes what is displayed; the amount paid comes from mPayout. Its 1 s
        // delay equals mDuring, so the number starts to rise about when the coins take off.
        mCountUp.Kill();
        mCountUp = engine::UITweens::Counter(awardGold.get(), mKillMoney, doubled, kCountUpTime).SetDelay(kCountUpDelay);
    }
    ChoosePayout(doubled);
}

// Serves both a missing ad and one that ended without a reward. mPayoutChosen is still false here,
// so the player can try the ad again or take the plain gold.
void GameEndController::OnNoAd() {
    ShowAdWait(false);
    SetButtons(true);
    if (noAdAni) noAdAni->Play();
}

// After a loss the countdown may already be running, and a choice joins it instead of restarting
// it: chosen 0.6 s in, the coins leave 0.4 s later and pay this amount.
void GameEndController::ChoosePayout(int amount) {
    mPayoutChosen = true;
    mPayout = amount;
    SetButtons(false);
    // Coins already in the air pay when they land; otherwise they take off a second from now.
    if (flyIcon && (flyIcon->isInit() || flyIcon->IsUpdate())) return;
    IsPlayFlyIcon = true;
}

void GameEndController::PlayCoins() {
    if (flyIcon) {
        // Set before every Play, because the animation forgets its callback after a flight.
        flyIcon->Complete = [this] { OnCoinsLanded(); };
        flyIcon->Play();
        if (flyIcon->isInit()) return;
    }
    // No coins to fly (the animation is missing or broken): the purse must still be paid.
    OnCoinsLanded();
}

// A flight that lands before a choice, as after a loss, only refreshes the purse; the choice then
// starts another flight, which pays.
void GameEndController::OnCoinsLanded() {
    RefreshCurGold();
    if (!mPayoutChosen || mPaid) return;
    // Set before the gold is added and END_BATTLE goes out, so a landing reported again during
    // either can't pay twice.
    mPaid = true;
    PlaySound(GlobalConstant::goldFly);
    SettleGold(mPayout);
    // Comes after the save, so listeners that close the battle find the gold already stored.
    EventBus::Broadcast(MsgType::END_BATTLE);
}

// Adds to the purse and saves at once. It has no guard against repeats: each call adds n again,
// and mPaid in OnCoinsLanded is what keeps it to one payment.
void GameEndController::SettleGold(int n) {
    PlaySound(GlobalConstant::goldBreakout);
    auto& save = brisko::SaveManager::Instance();
    save.playerConfig.gold += n;
    save.SavePlayerCfg();
    RefreshCurGold();
}

// ---- widgets ----

void GameEndController::SetButtons(bool on) {
    if (nextBtn) nextBtn->interactable = on;
    if (doubleBtn) doubleBtn->interactable = on;
}

void GameEndController::ShowAdWait(bool waiting) {
    Show(adIcon.get(), !waiting);
    Show(adLoading.get(), waiting);
    // The endless spin is stopped on every call, so repeated calls don't stack tweens, and the
    // icon is set upright so that each spin starts from zero.
    mSpin.Kill();
    if (!adLoading) return;
    engine::Transform* spinner = adLoading->transform();
    spinner->set_localRotation(engine::Quaternion::identity());
    // A turn of -360 degrees ends where it began, so Restart loops without a visible jump. At 0.2
    // s a turn the icon goes round five times a second.
    if (waiting)
        mSpin = engine::Tweens::LocalRotate(spinner, engine::Vector3(0, 0, -360), kSpinTurnTime, engine::RotateMode::Euler)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Restart);
}

void GameEndController::RefreshCurGold() {
    if (curGold) curGold->text = std::to_string(brisko::SaveManager::Instance().playerConfig.gold);
}

}  // namespace zorby
