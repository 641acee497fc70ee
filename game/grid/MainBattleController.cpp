/*
 * Runs the battle screen's buttons, labels and pop-ups, mostly in answer to bus events. Awake
 * subscribes, wires the buttons and hides them; RunnerFinish then opens the grid phase, in which
 * the player buys, merges and may go home. BeginBattle swaps the grid buttons for the fight
 * display, and ShowVSInfo ends the grid phase once the fight is really on. Two values run through
 * the buying code: mTakeOutCost, the level's price, and freeArmyNumber, the count of free soldiers
 * on the badge, which turns the displayed price to 0.
 */
#include "game/grid/MainBattleController.h"

#include <cmath>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "fmt/format.h"
#include "game/boot/LevelChoice.h"
#include "game/boot/SplashController.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/sound/SoundManager.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/BattleController.h"
#include "game/grid/DragDropController.h"
#include "game/meta/FlyIconAnim.h"
#include "game/meta/BattleShowGoldController.h"
#include "game/meta/GuideController.h"
#include "game/meta/ItemArmyInfo.h"
#include "game/save/SaveManager.h"
#include "game/services/GMS.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector2;
using engine::Vector3;
using M = MainBattleController;

void MainBattleController::DeclareFields(engine::FieldTable& t) {
    t.Field("battleCtrl", &M::battleCtrl)
        .Field("bottom", &M::bottom)
        .Field("shopBtn", &M::shopBtn)
        .Field("unlockBtn", &M::unlockBtn)
        .Field("campBtn", &M::campBtn)
        .Field("campInfo", &M::campInfo)
        .Field("knightBtn", &M::knightBtn)
        .Field("battleBtn", &M::battleBtn)
        .Field("buyBtn", &M::buyBtn)
        .Field("pauseBtn", &M::pauseBtn)
        .Field("homeBtn", &M::homeBtn)
        .Field("shopRed", &M::shopRed)
        .Field("red", &M::red)
        .Field("buyCost", &M::buyCost)
        .Field("flyIcon", &M::flyIcon)
        .Field("mMainCanvas", &M::mMainCanvas)
        .Field("tempGoldText", &M::tempGoldText)
        .Field("curLevelText", &M::curLevelText)
        .Field("knightNum", &M::knightNum)
        .Field("enemyNum", &M::enemyNum)
        .Field("armyNum", &M::armyNum)
        .Field("battleState", &M::battleState)
        .Field("battleCoin", &M::battleCoin)
        .Field("battleStateAnim", &M::battleStateAnim)
        .Field("curGoldText", &M::curGoldText)
        .Field("stageNumGo", &M::stageNumGo)
        .Field("tmpGoldGo", &M::tmpGoldGo)
        .Field("campPanel", &M::campPanel)
        .Field("shopPanel", &M::shopPanel);
}

brisko::PlayerConfig& MainBattleController::Player() { return brisko::SaveManager::Instance().playerConfig; }
brisko::GlobalConfig& MainBattleController::Settings() { return brisko::SaveManager::Instance().globalConfig; }
void MainBattleController::PlaySound(const std::string& path) {
    brisko::SoundManager::Instance().PlaySoundByName(path, false);
}
GMS* MainBattleController::Analytics() { return GMS::Instance(); }
void MainBattleController::SetShown(engine::Component* c, bool on) {
    // Null is accepted, so a scene may leave out a button or label and callers need no check.
    // SetActive runs only on a real change.
    if (c && c->gameObject()->activeSelf() != on) c->gameObject()->SetActive(on);
}
void MainBattleController::SetShown(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
bool MainBattleController::IsShown(engine::Component* c) { return c && c->gameObject()->activeSelf(); }
void MainBattleController::SetText(engine::Text* t, const std::string& s) {
    if (t) t->text = s;
}

namespace {

// The panel a display sits on.
engine::GameObject* PanelOf(engine::Component* c) {
    // Gives null for a missing display or one without a parent, which SetShown then ignores.
    if (!c || !c->transform()->parent()) return nullptr;
    return c->transform()->parent()->gameObject();
}
// Scales a transform from 1 to `to` (uniformly), linear; the start is fixed so repeated pulses match.
engine::Tween ScalePulse(engine::Transform* t, float to, float duration) {
    // The getter returns a constant 1 and not the current scale: a pulse begun while another stood
    // at 1.07 would otherwise start there and grow less.
    return engine::Tweens::To(
               t, [] { return 1.0f; }, [t](float s) { t->set_localScale(Vector3(s, s, s)); }, to, duration)
        .SetEase(engine::Ease::Linear);
}
engine::Tween EndlessPulse(engine::Transform* t, float to, float duration) {
    // With -1 loops it runs until killed, so the caller must keep the handle. Yoyo plays every
    // second loop backwards: with a duration of 0.5 the scale goes from 1 to `to` and back in one
    // second.
    return ScalePulse(t, to, duration).SetLoops(-1, engine::LoopType::Yoyo);
}

// Awake and OnDestroy both walk this one list, so what is subscribed is also what is unsubscribed.
// `fn` has to be generic because the handlers differ in their arguments.
template <class Fn>
void ForEachSubscription(Fn&& fn) {
    fn(MsgType::RECYCLE_INIT, &M::HideBtn);
    fn(MsgType::RECYCLE_HIDE, &M::ShowBtn);
    fn(MsgType::REFRESH_GOLD, &M::RefreshGold);
    fn(MsgType::BATTLE_INFO, &M::SetBattleInfo);
    fn(MsgType::KILL_ENEMY_GOLD, &M::ShowKillEnemyGold);
    fn(MsgType::SHOW_MERGE_SOLDIER, &M::ShowGuideMerge);
    fn(MsgType::REFRESH_TEMP_BATTLE_GOLD, &M::RefreshTempGold);
    fn(MsgType::CAMP_PANEL_MOVE_DOWN, &M::CampMoveDown);
    fn(MsgType::CAMP_REFRESH_SOLDIER_COUNT, &M::RefreshCampSoldierCount);
    fn(MsgType::AFTER_VS_BEGIN_BATTLE, &M::ShowVSInfo);
    fn(MsgType::ShowFightBtn, &M::RunnerFinish);
    fn(MsgType::ShowBuyBtn, &M::OnShowBuyBtn);
    fn(MsgType::MergeArmy, &M::FirstMergeShowArmyInfo);
    fn(MsgType::ModifyLeftNumber, &M::OnMofiyLeftNumber);
    fn(MsgType::RunnerStart, &M::OnRunnerStart);
    fn(MsgType::RefreshUnlockGridInfo, &M::OnRefreshUnlockGridInfo);
    fn(MsgType::SHOP_OBTAIN_SOLIDER, &M::ObtainSolider);
    fn(MsgType::SHOP_PANEL_MOVE_DOWN, &M::ShopMoveDown);
    // Both ways of closing the shop end in the same handler; only the camera treats them
    // differently.
    fn(MsgType::SHOP_PANEL_QUICK_MOVE_DOWN, &M::ShopMoveDown);
    fn(MsgType::Fly_Gold_With_Screen_Center, &M::OnFlyGoldWithScreenCenter);
    fn(MsgType::ShowBuyGuide, &M::OnShowBuyGuide);
}

}  // namespace

int MainBattleController::TakeOutCostForLevel(int level) {
    auto& data = brisko::DataManager::Instance();
    // Levels with a campaign row have their own price. Levels without one all share the price of
    // the first random row.
    if (const auto* stage = brisko::CampaignStage(level)) return stage->TakeOutCardCost;
    // The empty check has to come before front(), which is undefined on an empty vector. The price
    // then falls back to 0 and the screen still opens.
    if (!data.csvData || data.csvData->RandomStage.empty()) {
        engine::Log::Error("MainBattleController: no random stage row for the price of level {}; price 0", level);
        return 0;
    }
    return data.csvData->RandomStage.front().TakeOutCardCost;
}

void MainBattleController::Awake() {
    // A canvas assigned in the scene wins; the one on this object is only the fallback.
    if (!mMainCanvas) mMainCanvas = GetComponent<engine::Canvas>();
    // Permanent, or the purge right after this scene's own load would drop the subscriptions.
    ForEachSubscription([this](const std::string& name, auto method) {
        EventBus::MarkPermanent(name);
        EventBus::Subscribe(name, this, method);
    });
    mSubscribed = true;

    const std::pair<engine::Ref<engine::Button>*, void (M::*)()> bindings[] = {
        {&shopBtn, &M::OnClickShopBtn},   {&buyBtn, &M::OnClickBuyBtn},   {&battleBtn, &M::BeginBattle},
        {&pauseBtn, &M::OnClickPauseBtn}, {&campBtn, &M::OnClickCampBtn}, {&unlockBtn, &M::OnClickUnlockBtn},
        {&knightBtn, &M::OnClickKnightBtn}, {&homeBtn, &M::OnClickHomeBtn},
    };
    // Buttons the scene does not assign are skipped. Handlers are member pointers, so the listener
    // captures `this` and must not be called after this object is gone.
    for (auto [button, handler] : bindings)
        if (*button) (*button)->onClick.AddListener([this, handler] { (this->*handler)(); });

    SetShown(PanelOf(tempGoldText.get()), false);
    // Everything starts hidden; RunnerFinish brings up the grid buttons once the run is over.
    for (auto* b : {pauseBtn.get(), battleBtn.get(), buyBtn.get(), campBtn.get(), knightBtn.get(), unlockBtn.get(),
                    shopBtn.get(), homeBtn.get()})
        SetShown(b, false);
    SetShown(battleState.get(), false);
    SetShown(flyIcon.get(), false);

    const int level = Player().NextLevel();
    SetText(curLevelText.get(), fmt::format("Level {0}", level));
    SetText(tempGoldText.get(), "0");
    // Has to be set before RefreshGold below, which compares the player's gold with it to colour
    // the price.
    mTakeOutCost = TakeOutCostForLevel(level);
    SetText(buyCost.get(), std::to_string(mTakeOutCost));
    RefreshGold();
    RefreshCampSoldierCount();
    // Stays up until RunnerFinish destroys it; null when the template is missing.
    runnerUI = MakeScreen(GlobalConstant::RunnerUIPrefab);
}

void MainBattleController::Start() { EventBus::Broadcast(MsgType::BATTLE_CANCEL_AD); }

void MainBattleController::OnDestroy() {
    if (!mSubscribed) return;
    ForEachSubscription([this](const std::string& name, auto method) { EventBus::Unsubscribe(name, this, method); });
    mSubscribed = false;
    // These tweens hold `this` or raw transforms of the screen, so they must not run on after it
    // is destroyed.
    mCountUp.Kill();
    mBadgeTween.Kill();
    twCampInfo.Kill();
    mBottomTween.Kill();
}

bool MainBattleController::HasTemplate(const std::string& path) {
    // The screens and pop-ups made from here are content of their own; a missing one is
    // reported once per attempt and the screen goes on without it.
    if (engine::Resources::System().Resolve(path, {".json"})) return true;
    engine::Log::Warning("MainBattleController: no template at {}; skipped", path);
    return false;
}

// The new screen becomes a child of this object. Null is a normal result that callers have to
// expect.
engine::GameObject* MainBattleController::MakeScreen(const std::string& path) {
    return HasTemplate(path) ? brisko::Utils::CreateGameObjectWithName(path, transform()) : nullptr;
}

// ---- displays ----

void MainBattleController::RefreshGold() {
    const int64_t gold = Player().gold;
    SetText(curGoldText.get(), std::to_string(gold));
    // Gold equal to the price is enough: at a price of 100, 99 shows red and 100 shows white.
    if (buyCost) buyCost->color = brisko::Utils::ColorConvert(gold < mTakeOutCost ? kPriceRed : kPriceWhite);
}

void MainBattleController::RefreshCampSoldierCount() {
    const int count = Player().GetSoldierInCampCount();
    SetText(campInfo.get(), fmt::format("{0}/{1}", count, Player().curUnlockCampCount));
    if (!campInfo) return;
    if (count > 0) {
        // Refreshes can come while the label is already pulsing; the check lets that pulse run on
        // instead of starting it over.
        if (!twCampInfo.IsActive()) twCampInfo = EndlessPulse(campInfo->transform(), 1.1f, 0.5f);
    } else if (twCampInfo.IsActive()) {
        twCampInfo.Kill();
        // Killing the pulse leaves the scale wherever it stood, anywhere from 1 to 1.1, so it is
        // put back by hand.
        campInfo->transform()->set_localScale(Vector3::one());
    }
}

void MainBattleController::SetBattleInfo(int enemy, int knight) {
    SetText(enemyNum.get(), std::to_string(enemy));
    SetText(knightNum.get(), std::to_string(knight));
}

void MainBattleController::RefreshTempGold(int64_t gold) { SetText(tempGoldText.get(), std::to_string(gold)); }

void MainBattleController::ShowVSInfo(bool show) {
    SetShown(battleState.get(), show);
    if (show) {
        // From here on ShowBtn keeps the home button hidden and OnClickHomeBtn ignores clicks.
        // BeginBattle leaves the flag alone, because a fight may still fail to start.
        mGridPhase = false;
        SetShown(homeBtn.get(), false);
        if (battleStateAnim) battleStateAnim->Play();
    } else {
        SetShown(battleCoin.get(), false);
        // The fight is over: a pause now would only hold the result panel up, and quitting
        // from it would throw the fight's gold away.
        SetShown(pauseBtn.get(), false);
    }
}

void MainBattleController::ShowKillEnemyGold(Vector3 worldPos, int gold) {
    if (gold <= 0) return;
    // The prefab is loaded at the first kill that pays gold. The second flag limits a missing
    // template to one attempt and one warning, not one per kill.
    if (!mGoldPrefab && !mGoldPrefabTried) {
        mGoldPrefabTried = true;
        if (HasTemplate(kShowGoldPath)) mGoldPrefab = engine::Resources::LoadPrefab(kShowGoldPath);
    }
    if (!mGoldPrefab || !mMainCanvas) return;
    BattleShowGoldController::Show(mGoldPrefab->root(), mMainCanvas->transform(),
                                   brisko::Utils::World2Canvas(mMainCanvas.get(), worldPos), gold);
}

// ---- free soldiers ----

void MainBattleController::SetPriceText() {
    // While free soldiers are left, buying shows price 0 whatever the level costs; with none left
    // the real price returns.
    SetText(buyCost.get(), freeArmyNumber > 0 ? "0" : std::to_string(mTakeOutCost));
}

void MainBattleController::ShowFreeBadge(bool pulse) {
    SetShown(red.get(), true);
    SetText(armyNum.get(), std::to_string(freeArmyNumber));
    SetPriceText();
    if (pulse) PulseBadgeForever();
}

void MainBattleController::HideFreeBadge() {
    // Stopped first, since the pulse has no end of its own and would go on scaling the hidden
    // badge.
    mBadgeTween.Kill();
    SetShown(red.get(), false);
    SetText(armyNum.get(), "");
    SetPriceText();
}

void MainBattleController::PulseBadgeForever() {
    if (!red) return;
    // Two endless pulses on one transform would both write its scale, so the old one goes first.
    mBadgeTween.Kill();
    mBadgeTween = EndlessPulse(red->transform(), 1.1f, 0.5f);
}

void MainBattleController::OnRunnerStart() {
    // The second copy stays fixed as the baseline from which OnMofiyLeftNumber tells how many
    // soldiers it has counted up.
    freeArmyNumber = originFreeArmyNumber = Player().freeArmyNumber;
    if (freeArmyNumber > 0) {
        SetText(buyCost.get(), "0");
        SetText(armyNum.get(), std::to_string(freeArmyNumber));
    }
    // Lets the count-up run once more for the new run.
    isModifyLeftNumber = false;
}

void MainBattleController::OnShowBuyBtn(int number) {
    // Only stored here; OnMofiyLeftNumber later turns it into that many pulses of the badge.
    curBattleFreeNumber = static_cast<float>(number);
    RefreshGold();
}

void MainBattleController::OnMofiyLeftNumber() {
    // Runs once per run: a repeated event would restart the count-up and add soldiers to the badge
    // again.
    if (isModifyLeftNumber) return;
    isModifyLeftNumber = true;
    SetShown(red.get(), true);
    SetText(armyNum.get(), std::to_string(freeArmyNumber));
    if (freeArmyNumber > 0) SetText(buyCost.get(), "0");
    // Buying while the badge still counts would spend soldiers that are not shown yet.
    if (buyBtn) buyBtn->interactable = false;
    const int pulses = static_cast<int>(std::ceil(curBattleFreeNumber));
    // With nothing to count, or no badge to pulse, no callback would ever unlock the buy button,
    // so it is unlocked here.
    if (pulses <= 0 || !red) {
        if (buyBtn) buyBtn->interactable = true;
        return;
    }
    mCountUp.Kill();
    mCountUp = engine::Sequence::Create();
    mCountUp.SetTarget(this);
    for (int k = 0; k < pulses; ++k) {
        // Pulse k starts at 0.4 * k seconds, so three pulses start at 0, 0.4 and 0.8. Each
        // callback comes when its pulse reaches full size, so the number jumps at the peak.
        mCountUp.Insert(0.4f * k, ScalePulse(red->transform(), 1.2f, BuyBtnScaleTime));
        mCountUp.InsertCallback(0.4f * k + BuyBtnScaleTime, [this] {
            ++freeArmyNumber;
            SetText(armyNum.get(), std::to_string(freeArmyNumber));
            SetText(buyCost.get(), "0");
            PlaySound(GlobalConstant::CollectChess);
            // True at the last pulse. Starting from 2 with 3 to add, the badge shows 3, 4, 5, and
            // 5 - 2 matches 3. Only then does buying open again and the endless pulse take over
            // from the sequence.
            if (static_cast<float>(freeArmyNumber - originFreeArmyNumber) == curBattleFreeNumber) {
                if (buyBtn) buyBtn->interactable = true;
                PulseBadgeForever();
            }
        });
    }
}

// ---- phases ----

void MainBattleController::RunnerFinish(int number, int gotoCellNumber) {
    DragDropController::IsActivated = true;
    // Remembers whether something else already claims the player's attention. The soldier and camp
    // unlocks below set it too, and the buying guide appears only if none of them did.
    bool u = CheckUnlockGrid();
    if (buyBtn) buyBtn->interactable = true;
    ShowShopBtn();
    SetShown(knightBtn.get(), true);
    SetShown(buyBtn.get(), true);
    SetShown(battleBtn.get(), true);
    SetShown(pauseBtn.get(), false);
    // Set before the home button appears, since a click on it is ignored outside the grid phase.
    mGridPhase = true;
    SetShown(homeBtn.get(), true);

    const int level = Player().NextLevel();
    {
        const auto* stage = brisko::CampaignStage(level);
        // A row with an id of 0 or less announces no soldier.
        if (stage && stage->UnlockSoldierID > 0) {
            EventBus::Broadcast(MsgType::SHOW_UNLOCK_PANEL, buyBtn ? buyBtn->transform()->position() : Vector3::zero(),
                                stage->UnlockSoldierID);
            u = true;
        }
    }
    if (level >= kCampLevel) {
        ShowCampBtn();
        // The flag is saved at once, so the unlock screen comes up a single time across sessions.
        // ShowBtn reads the same flag to decide whether the camp button returns.
        if (!Settings().unlockedCamp) {
            MakeScreen(GlobalConstant::UnlockCampUIPrefab);
            Settings().unlockedCamp = true;
            brisko::SaveManager::Instance().SaveGloableCfg();
            u = true;
            gotoCellNumber = 0;
        }
    }
    if (!u) ShowBuyGuide(gotoCellNumber);

    if (number > 0) {
        // Adds to the saved total only. The badge's freeArmyNumber is a separate count that
        // OnMofiyLeftNumber raises pulse by pulse, so the badge is not touched in this branch.
        Player().AddFreeArmyNumber(number);
        brisko::SaveManager::Instance().SavePlayerCfg();
    } else if (freeArmyNumber <= 0) {
        HideFreeBadge();
    } else {
        if (buyBtn) buyBtn->interactable = true;
        ShowFreeBadge(true);
    }
    if (runnerUI) Destroy(runnerUI.get());
    // Forgotten after the destroy, so a later call does not destroy it a second time.
    runnerUI = nullptr;
}

void MainBattleController::HideBtn(Vector3) {
    SetShown(homeBtn.get(), false);
    SetShown(battleBtn.get(), false);
    SetShown(buyBtn.get(), false);
    SetShown(campBtn.get(), false);
}

void MainBattleController::ShowBtn() {
    // Also after a fight that would not begin: the grid phase goes on.
    SetShown(homeBtn.get(), mGridPhase);
    // Buying stays possible while the camp is open, but the battle and shop buttons wait until it
    // is closed.
    SetShown(buyBtn.get(), true);
    if (!mOpenCamp) {
        SetShown(battleBtn.get(), true);
        ShowShopBtn();
    }
    if (Settings().unlockedCamp) ShowCampBtn();
}

void MainBattleController::BeginBattle() {
    for (auto* b : {unlockBtn.get(), knightBtn.get(), battleBtn.get(), buyBtn.get(), campBtn.get(), shopBtn.get(),
                    homeBtn.get()})
        SetShown(b, false);
    // The total gold gives way to the level and the gold won in this fight.
    SetShown(PanelOf(curGoldText.get()), false);
    SetShown(pauseBtn.get(), true);
    SetShown(PanelOf(curLevelText.get()), true);
    SetShown(PanelOf(tempGoldText.get()), true);
    // Comes after all the switching above. A listener that calls the fight off can bring the
    // buttons back through ShowBtn without having them hidden again here.
    EventBus::Broadcast(MsgType::BEGIN_BATTLE);
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    EventBus::Broadcast(MsgType::ShowCanMergeEffect, false);
}

void MainBattleController::OnClickHomeBtn() {
    // Since the flag is cleared below, a second click cannot start another scene load.
    if (!mGridPhase) return;
    mGridPhase = false;  // once: the scene is on its way out
    SetShown(homeBtn.get(), false);
    PlaySound(GlobalConstant::ui_click);
    brisko::LoadingSceneController::StartLoad(GlobalConstant::Scene_main_city);
}

// ---- guides, cards, rewards ----

GuideController* MainBattleController::Guide(engine::Ref<GuideController>& slot) {
    // Each guide is created on first use and then reused. If creation fails the slot stays empty,
    // and the next call tries again.
    if (slot) return slot.get();
    engine::GameObject* go = brisko::Utils::CreateGameObjectWithName(GuideController::kPrefabPath, nullptr);
    slot = go ? go->GetComponent<GuideController>() : nullptr;
    if (go && !slot) engine::Log::Error("MainBattleController: {} has no GuideController", GuideController::kPrefabPath);
    return slot.get();
}

void MainBattleController::ShowBuyGuide(int n) {
    if (mOpenCamp || mOpenShop || !buyBtn) return;
    auto& player = Player();
    const bool campRoom = Settings().unlockedCamp && !player.IsCampFull();
    // `n` cells count as already taken, and a negative `n` as none. With 3 empty cells and `n` at
    // 3 nothing is left, so the guide appears only if an unlocked camp still has room.
    if (player.GetEmptyArmyCellCount() - std::max(n, 0) <= 0 && !campRoom) return;
    // One free soldier or exactly the price in gold is enough; pointing at a button the player
    // cannot pay for would mislead.
    if (player.freeArmyNumber <= 0 && player.gold < mTakeOutCost) return;
    // The ring goes where the button is on screen, which is the canvas point of its centre.
    Vector3 at = buyBtn->transform()->position();
    if (mMainCanvas) at = mMainCanvas->transform()->InverseTransformPoint(at);
    if (GuideController* g = Guide(mBuyGuide)) g->ShowCircleScale(at);
}

void MainBattleController::ShowGuideMerge(Vector3 a, Vector3 b) {
    GuideController* g = Guide(mMergeGuide);
    if (!g) return;
    // Both cells are world positions, while the hand moves on the canvas, so each end is converted
    // first.
    g->ShowHandMove(brisko::Utils::World2Canvas(mMainCanvas.get(), a), brisko::Utils::World2Canvas(mMainCanvas.get(), b));
}

void MainBattleController::FirstMergeShowArmyInfo(int64_t soldierID) {
    auto& player = Player();
    if (player.IsMergedArmyID(soldierID)) return;
    // Recorded and saved before the card is made, so each kind of soldier gets one introduction,
    // and a missing card template does not bring it up again at the next merge.
    player.MergeAdd(soldierID);
    brisko::SaveManager::Instance().SavePlayerCfg();
    engine::GameObject* card = MakeScreen(GlobalConstant::MergeArmyInfo);
    if (auto* info = card ? card->GetComponent<ItemArmyInfo>() : nullptr) info->OnInit(soldierID, true);
}

void MainBattleController::OnFlyGoldWithScreenCenter() {
    if (!flyIcon) {
        // Without an icon there is no flight to wait for, so the gold label is refreshed at once.
        EventBus::Broadcast(MsgType::REFRESH_GOLD);
        return;
    }
    SetShown(flyIcon.get(), true);
    // Assigned before Play, so the end of the flight cannot be missed. The broadcast waits for
    // that end, which makes the number change when the gold lands; it goes over the bus so that
    // other listeners update along with RefreshGold.
    flyIcon->Complete = [this] {
        PlaySound(GlobalConstant::goldFly);
        EventBus::Broadcast(MsgType::REFRESH_GOLD);
        SetShown(flyIcon.get(), false);
    };
    flyIcon->Play();
}

}  // namespace zorby
