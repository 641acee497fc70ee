// The battle screen's buttons: the purchase, camp, shop, pause, army cards, and the grid
// unlock steps.
#include <charconv>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "fmt/format.h"
#include "game/core/EventBus.h"
#include "game/boot/LevelChoice.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/BattleController.h"
#include "game/grid/MainBattleController.h"
#include "game/meta/AlertTipsController.h"
#include "game/save/SaveManager.h"
#include "game/services/GMSExt.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

// ---- buttons ----

MainBattleController::Target MainBattleController::ChooseTarget(int& cell) const {
    // An index qualifies only when its cell is both vacant (armyID of 0 or less) and unlocked.
    // With cell 0 occupied, 1 vacant, 2 locked and 3 vacant, the list is {1, 3}.
    const auto& cells = Player().armyCells;
    std::vector<int> empty;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        if (cells[i].armyID <= 0 && !cells[i].isLock) empty.push_back(i);
    // Stays -1 for each result except Cell, so the purchase sends -1 as the cell when the soldier
    // goes to the camp.
    cell = -1;
    if (!empty.empty()) {
        // The upper bound is the list size, which relies on Range leaving that bound out. The pick
        // is a position in the list and is mapped back to a cell index.
        cell = empty[engine::Random::Range(0, static_cast<int>(empty.size()))];
        return Target::Cell;
    }
    // The camp matters only once no cell is free. Locked is tested before full, so a locked camp
    // gives the barracks tip whatever it holds.
    if (!Settings().unlockedCamp) return Target::CampLocked;
    if (Player().IsCampFull()) return Target::CampFull;
    return Target::Camp;
}

// Falls back to the zero vector so that SHOW_ARMY_INFO can still be sent when the scene has no
// camp button.
Vector3 MainBattleController::CampButtonWorldPos() const {
    return campBtn ? campBtn->transform()->position() : Vector3::zero();
}

// Runs its checks first and pays last: price, target, draw, then message, payment and save. Each
// early return therefore leaves gold and the free count untouched.
void MainBattleController::OnClickBuyBtn() {
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    PlaySound(GlobalConstant::ui_click);
    auto& player = Player();
    // One free soldier is enough to pass. With 50 gold and a price of 100, the click goes on at
    // freeArmyNumber 2 and stops at 0. The two flags in the log calls tell the outcomes apart:
    // true/false for short of gold, false/true for no room, false/false for bought.
    if (player.gold < mTakeOutCost && freeArmyNumber <= 0) {
        GMSExt::LogTakeCardOut(Analytics(), true, false);
        return;
    }
    int cell = -1;
    switch (ChooseTarget(cell)) {
        case Target::CampLocked:
            AlertTipsController::ShowTips(fmt::format(kBarracksTip, GlobalConstant::UnlockCampLevel));
            return;
        case Target::CampFull:
            GMSExt::LogTakeCardOut(Analytics(), false, true);
            AlertTipsController::ShowTips(kNoCellTip);
            return;
        // Both lead to the same purchase; from here on only the value of cell tells them apart.
        case Target::Cell:
        case Target::Camp:
            break;
    }
    const int64_t soldierID = BattleController::TakeOutSoldierID();
    if (soldierID <= 0) {
        // Unusable drop rates: charging for nothing would be worse than not selling.
        engine::Log::Warning("MainBattleController: stage {} draws no soldier; nothing bought", player.NextLevel());
        return;
    }
    EventBus::Broadcast(MsgType::SHOW_ARMY_INFO, soldierID, cell, CampButtonWorldPos());

    // Free soldiers are used up before gold. With 1 free and 500 gold, this click brings the
    // counter to 0 and leaves the gold at 500; the next one pays.
    if (freeArmyNumber != 0) {
        --freeArmyNumber;
        SetText(armyNum.get(), std::to_string(freeArmyNumber));
    } else {
        player.SubGold(mTakeOutCost);
    }
    player.ReduceFreeArmyNumber();
    // Saved after both the payment and the player's own free count have changed, so the two reach
    // the save together.
    brisko::SaveManager::Instance().SavePlayerCfg();
    RefreshGold();
    if (freeArmyNumber == 0) HideFreeBadge();

    Settings().AddUnlockCard(soldierID);
    GMSExt::LogTakeCardOut(Analytics(), false, false);
}

// Uses the same target choice and message as the purchase, but the caller names the soldier, and
// neither gold, the free count nor the player save is touched.
void MainBattleController::ObtainSolider(int64_t soldierID) {
    int cell = -1;
    const Target target = ChooseTarget(cell);
    if (target != Target::Cell && target != Target::Camp) return;  // nowhere to go: lost, as designed
    EventBus::Broadcast(MsgType::SHOW_ARMY_INFO, soldierID, cell, CampButtonWorldPos());
    Settings().AddUnlockCard(soldierID);
}

// The guard also protects the bar: a second click while the camp is open would add
// MaxCampBtnMoveUpY again.
void MainBattleController::OnClickCampBtn() {
    if (mOpenCamp) return;
    mOpenCamp = true;
    GMSExt::LogOpenCamp(Analytics(), Player().NextLevel());
    PlaySound(GlobalConstant::ui_click);
    SetShown(battleBtn.get(), false);
    SetShown(shopBtn.get(), false);
    SetShown(unlockBtn.get(), false);
    if (bottom) {
        // The new target is measured from the bar's current position, so an earlier slide has to
        // end before that position is read.
        mBottomTween.Kill(true);
        mBottomTween = engine::UITweens::AnchorPosY(bottom.get(), bottom->anchoredPosition().y +
                                                                      GlobalConstant::MaxCampBtnMoveUpY, 0.3f);
    }
    EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_UP);
}

void MainBattleController::CampMoveDown() {
    // Only an open panel has moved the bar up; a stray close must not push it off screen.
    if (!mOpenCamp) return;
    // Runs when the slide has ended. mOpenCamp stays true until then, so a click on the camp
    // button during the slide is ignored.
    auto done = [this] {
        SetShown(battleBtn.get(), true);
        ShowShopBtn();
        mOpenCamp = false;
        ShowUnlockBtn();
    };
    // Without a bar there is no slide to wait for, so the buttons come back at once.
    if (!bottom) return done();
    mBottomTween.Kill(true);
    mBottomTween = engine::UITweens::AnchorPosY(bottom.get(), bottom->anchoredPosition().y -
                                                                  GlobalConstant::MaxCampBtnMoveUpY, 0.3f)
                       .OnComplete(done);
}

// mOpenShop blocks further clicks until ShopMoveDown clears it. The bottom bar is not moved here,
// unlike for the camp.
void MainBattleController::OnClickShopBtn() {
    if (mOpenShop) return;
    SetShown(shopBtn.get(), false);
    mOpenShop = true;
    GMSExt::LogShopOpen(Analytics(), Player().NextLevel());
    PlaySound(GlobalConstant::ui_click);
    EventBus::Broadcast(MsgType::SHOP_PANEL_MOVE_UP);
}

void MainBattleController::ShopMoveDown() {
    SetShown(battleBtn.get(), true);
    mOpenShop = false;
    // The button was hidden on opening, so this call both brings it back and works out the red dot
    // afresh.
    ShowShopBtn();
}

// Tests only for the panel, not the level, and also hides the button when there is no panel.
void MainBattleController::ShowCampBtn() { SetShown(campBtn.get(), static_cast<bool>(campPanel)); }

void MainBattleController::ShowShopBtn() {
    if (Player().NextLevel() < GlobalConstant::ShopUnlockLevel || !shopPanel) {
        SetShown(shopBtn.get(), false);
        return;
    }
    // A button already on screen keeps its red dot as it is; the dot is worked out only when the
    // button goes from hidden to shown.
    if (!shopBtn || IsShown(shopBtn.get())) return;
    SetShown(shopBtn.get(), true);
    // Either condition is enough for the dot: more than ShopRefreshTime has passed since the last
    // refresh, or the state of entry 0 is 1.
    const bool stale = brisko::Utils::timestamp() - Settings().refreshTime > GlobalConstant::ShopRefreshTime;
    SetShown(shopRed.get(), stale || Settings().GetStateByArmyID(0) == 1);
}

void MainBattleController::OnClickPauseBtn() {
    PlaySound(GlobalConstant::ui_click);
    EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
}

void MainBattleController::OnClickKnightBtn() {
    PlaySound(GlobalConstant::ui_click);
    MakeScreen(kArmyCardsPath);
}

// Sends false for a player's click, where CheckUnlockGrid sends true after queuing a stage's
// cells.
void MainBattleController::OnClickUnlockBtn() { EventBus::Broadcast(MsgType::SHOW_UNLOCK_GRID_PANEL, false); }

// ---- grid unlocking ----

bool MainBattleController::CheckUnlockGrid() {
    auto& player = Player();
    // From the last campaign level on, nothing is queued, refreshed or broadcast.
    if (player.curLevelID >= kLastCampaignLevel) return false;
    bool queued = false;
    const auto* stage = brisko::CampaignStage(player.NextLevel());
    if (stage && stage->StageType == 3) {
        std::vector<int32_t> cells;
        const std::string& list = stage->UnlockItemValue;
        // Splits the list at each bar. "3|7|x|12" gives {3, 7, 12}. Using <= lets an empty list
        // pass once as an empty piece, which is dropped, and from then ends up past the size and
        // stops the loop.
        for (size_t from = 0; from <= list.size();) {
            size_t bar = list.find('|', from);
            if (bar == std::string::npos) bar = list.size();
            int32_t index = 0;
            const char* b = list.data() + from;
            const char* e = list.data() + bar;
            auto [end, ec] = std::from_chars(b, e, index);
            // The whole piece must be a number: "12a" parses as 12 but stops short of the end, so
            // it is skipped.
            if (ec == std::errc() && end == e && b != e) cells.push_back(index);
            from = bar + 1;
        }
        player.AddOpenArmyCell(cells);
        brisko::SaveManager::Instance().SavePlayerCfg();
        EventBus::Broadcast(MsgType::SHOW_UNLOCK_GRID_PANEL, true);
        queued = true;
    }
    // Done on other stage types too, since cells queued earlier may still be waiting.
    ShowUnlockGrid();
    ShowUnlockBtn();
    EventBus::Broadcast(MsgType::FindNextUnlockGrid);
    return queued;
}

void MainBattleController::ShowUnlockGrid() {
    const int32_t first = Player().PeekOpenArmyCell();
    // Index 0 is a real cell; only a negative value means that the queue is empty.
    if (first >= 0) EventBus::Broadcast(MsgType::ShowCanUnlockGrid, static_cast<int>(first));
}

void MainBattleController::ShowUnlockBtn() {
    // Past the campaign the button is left in whatever state it has, not hidden.
    if (Player().curLevelID >= kLastCampaignLevel) return;
    SetShown(unlockBtn.get(), Player().GetOpenArmyCellCount() > 0);
}

// Repeats the display half of CheckUnlockGrid without queuing cells or broadcasting.
void MainBattleController::OnRefreshUnlockGridInfo() {
    ShowUnlockGrid();
    ShowUnlockBtn();
}

}  // namespace zorby
