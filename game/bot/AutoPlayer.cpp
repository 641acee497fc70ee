/*
 * Plays the game by itself through simulated touches, reading its state from the scene's
 * controllers and texts. On each frame a gesture under way goes first; otherwise the result
 * screen, the runner and the grid are asked in that order, and the first to return true has
 * claimed the frame. Purchases and merges are remembered as pending and judged on a later frame by
 * comparing the cells before and after. A change of battle screen marks a new level, which hands
 * over the old report and resets the per-level state. GiveUp ends all play.
 */
#include "game/bot/AutoPlayer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/bot/ScreenLook.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/grid/FormationBgController.h"
#include "game/grid/MainBattleController.h"
#include "game/meta/GameEndController.h"
#include "game/meta/ItemArmyInfo.h"
#include "game/meta/ObtainNewArmyController.h"
#include "game/meta/UnlockCardContrl.h"
#include "game/runner/RunObstacleController.h"
#include "game/runner/StartUIController.h"
#include "game/runner/UnlockCampUIController.h"
#include "nlohmann/json.hpp"

namespace zorby::bot {

using engine::Vector2;

namespace {

constexpr int kCells = 25;
constexpr int kMoveFrames = 6;     // frames a drag takes from cell to cell
// Failures add up over the whole level; a successful purchase in between does not reset them.
constexpr int kBuyFailures = 2;    // a buy that places nothing twice: the screen will not sell

template <class T>
T* FindInScene(bool includeInactive) {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
}

// The first shown pop-up of a kind, with the button that closes it.
template <class T, class B>
bool Popup(B T::*button, engine::Button*& out) {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        for (T* p : root->GetComponentsInChildren<T>(false))
            if (Shown(p)) {
                // True speaks of the pop-up, not of a usable button, which ClosePopup has to test
                // itself.
                out = (p->*button).get();
                return true;
            }
    return false;
}

Vector2 ScreenOf(engine::Vector3 world) {
    const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

Vector2 ScreenSize() {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

}  // namespace

std::string LevelReport::ToJson() const {
    nlohmann::ordered_json j;
    j["level"] = level;
    j["result"] = result;
    j["attempts"] = attempts;
    j["survivors"] = survivors;
    j["placed"] = placed;
    j["bought"] = bought;
    j["merges"] = merges;
    j["goldBefore"] = goldBefore;
    j["goldAfter"] = goldAfter;
    return j.dump();
}

void AutoPlayer::GiveUp(const std::string& why) {
    // Only the first reason is logged, and the finger is lifted so that no touch stays held down.
    if (mStuck) return;
    mStuck = true;
    mTouches.Lift();
    engine::Log::Error("autoplay: {}", why);
}

MainBattleController* AutoPlayer::Screen() {
    // The remembered screen counts only while it belongs to the active scene and is not being
    // destroyed; otherwise the scene is searched again.
    if (mScreen && mScreen->gameObject()->scene() == &engine::SceneManager::GetActiveScene() &&
        !mScreen->gameObject()->isDestroying())
        return mScreen.get();
    return FindInScene<MainBattleController>(false);
}

int64_t AutoPlayer::Gold(MainBattleController* screen) const {
    // A missing text, or one without a number, counts as no gold.
    return screen->curGoldText ? NumberIn(screen->curGoldText->text).value_or(0) : 0;
}

void AutoPlayer::NewScreen(MainBattleController* screen) {
    // A report is handed over only if its result screen was tapped; otherwise it is discarded by
    // the reset below.
    if (mReportOpen && mResultTaken) {
        // The level before has paid out: the new screen shows the gold it left.
        mReport.goldAfter = Gold(screen);
        ++mFinished;
        if (onLevel) onLevel(mReport);
    }
    mScreen = screen;
    mEnd = FindInScene<GameEndController>(true);
    // Detaches the old course so that PlayRunner attaches the one built for this level.
    mPilot.course().Attach(nullptr);
    mReport = LevelReport();
    mReport.level = screen->curLevelText ? static_cast<int>(NumberIn(screen->curLevelText->text).value_or(0)) : 0;
    mReport.goldBefore = Gold(screen);
    mReportOpen = true;
    mResultTaken = false;
    mLevelFrame = 0;
    mStartTapped = false;
    mSurvivorsCounted = false;
    // Minus one means not counted yet; PlayRunner fills it in before the first run.
    mOccupiedAtStart = -1;
    mPending = Action::None;
    mFailedPairs.clear();
    mBuyFailures = 0;
    mSettle = 0;
    mFightTaps = 0;
}

void AutoPlayer::BeforeFrame() {
    if (mStuck) return;
    if (mTouches.busy()) {
        mTouches.Feed();
        return;
    }
    MainBattleController* screen = Screen();
    if (!screen) {
        mTouches.Lift();  // a scene is loading
        return;
    }
    if (screen != mScreen.get()) NewScreen(screen);
    // Only frames that get this far count; those spent feeding a gesture or without a screen do
    // not.
    if (++mLevelFrame > kLevelFrames) {
        GiveUp(fmt::format("level {} is not finished after {} s of play", mReport.level, kLevelFrames / 60));
        return;
    }
    if (TakeResult()) return;
    if (PlayRunner(screen)) return;
    if (PlayGrid(screen)) return;
    mTouches.Lift();  // the fight plays itself
}

// ---- the result ----

bool AutoPlayer::TakeResult() {
    GameEndController* end = mEnd.get();
    if (!end || !Shown(end)) return false;
    mTouches.Lift();
    // Keeps claiming the frames until the next screen appears, so the button is tapped only once.
    if (mResultTaken) return true;
    if (!Tappable(end->nextBtn.get())) return true;
    mReport.result = Shown(end->winPanel.get()) ? "win" : "lose";
    if (MainBattleController* screen = mScreen.get(); screen && screen->knightNum && screen->enemyNum)
        engine::Log::Info("autoplay: {} with {} own and {} enemies standing", mReport.result, screen->knightNum->text,
                          screen->enemyNum->text);
    mTouches.Tap(Centre(end->nextBtn.get()));
    mResultTaken = true;
    return true;
}

// ---- the runner ----

bool AutoPlayer::PlayRunner(MainBattleController* screen) {
    StartUIController* ui = screen->runnerUI ? screen->runnerUI->GetComponent<StartUIController>() : nullptr;
    if (!ui) return false;  // handed over to the grid
    CourseView& course = mPilot.course();
    if (!course.attached()) {
        BattleController* battle = screen->battleCtrl.get();
        RunObstacleController* made =
            battle && battle->mRunnerObject ? battle->mRunnerObject->GetComponent<RunObstacleController>() : nullptr;
        // The course is not built yet; the frame is claimed and the next one looks again.
        if (!made) return true;
        course.Attach(made);
    }
    mPilot.Observe(engine::Time::deltaTime());

    if (Shown(ui->lostUI.get())) {
        mTouches.Lift();
        // Drops a start that was not yet counted, so the next run needs its own tap.
        mStartTapped = false;
        if (Tappable(ui->tryAgainBtn.get())) mTouches.Tap(Centre(ui->tryAgainBtn.get()));
        return true;
    }
    // An attempt counts when the run is seen to be on, not when the tap is sent, so a start tap
    // that has to be repeated is not counted twice.
    if (mStartTapped && ui->runOn()) {
        mStartTapped = false;
        ++mReport.attempts;
    }
    if (Shown(ui->beginUI.get()) && !ui->runOn()) {
        mTouches.Lift();
        if (mReport.attempts >= kMaxAttempts) {
            GiveUp(fmt::format("the runner of level {} was lost {} times", mReport.level, mReport.attempts));
            return true;
        }
        // Counted once per level, before the first run; later attempts keep the figure, which
        // PlayGrid subtracts to find how many soldiers were placed.
        if (mOccupiedAtStart < 0) mOccupiedAtStart = ReadCells(screen).occupied;
        const Vector2 size = ScreenSize();
        // The middle of the width at 0.4 of the height: on a 1000 by 2000 screen the tap lands at
        // (500, 800).
        mTouches.Tap({size.x * 0.5f, size.y * 0.4f});
        mStartTapped = true;
        engine::Log::Info("autoplay: level {}, run {}", mReport.level, mReport.attempts + 1);
        return true;
    }
    if (course.WalkingOff()) {
        mTouches.Lift();
        // The walkers are counted on the first frame of the walk only, so later changes in their
        // number do not alter the report.
        if (!mSurvivorsCounted) {
            mSurvivorsCounted = true;
            mReport.survivors = course.Walkers();
            engine::Log::Info("autoplay: {} crossed the finish", mReport.survivors);
        }
        return true;
    }
    if (ui->runOn() && course.CrowdCount() > 0) {
        mPilot.Steer();
        return true;
    }
    mTouches.Lift();  // the camera glides, the crowd walks to the grid
    return true;
}

// ---- the grid ----

AutoPlayer::Cells AutoPlayer::ReadCells(MainBattleController* screen) const {
    Cells c;
    BattleController* battle = screen->battleCtrl.get();
    if (!battle) return c;
    for (int i = 0; i < kCells; ++i) {
        const AllyController* cell = battle->GetAllyCell(i);
        // A missing cell is neither occupied nor free.
        if (!cell) continue;
        // Negative IDs become 0, so 0 is the single mark of an empty cell.
        c.ids[i] = cell->soldierID() > 0 ? cell->soldierID() : 0;
        c.mergeable[i] = c.ids[i] > 0 && cell->CanMerge();
        if (c.ids[i] > 0) {
            ++c.occupied;
            continue;
        }
        // A free cell shows the plain tile: neither the lock nor the "+" of a cell to unlock.
        const FormationBgController* tile = battle->GetCellBg(i);
        if (tile && tile->mr && tile->mr->sharedMaterial() == tile->mat_normal && !tile->IsCanUnlock)
            c.free.push_back(i);
    }
    return c;
}

bool AutoPlayer::ClosePopup() {
    engine::Button* button = nullptr;
    // The chain stops at the first kind of pop-up shown, so at most one is handled per frame.
    const bool shown = Popup(&ObtainNewArmyController::getBtn, button) || Popup(&UnlockCardContrl::btnGet, button) ||
                       Popup(&ItemArmyInfo::btnClose, button) || Popup(&UnlockCampUIController::btn, button);
    if (!shown) return false;
    if (Tappable(button)) {
        mTouches.Tap(Centre(button));
        mTouches.Wait(kSettleFrames);
    }
    return true;  // a pop-up waits to be closed, or is still opening or flying away
}

void AutoPlayer::Judge(const Cells& cells, int64_t gold) {
    switch (mPending) {
        case Action::Buy:
            // Success means more occupied cells, and only a drop in gold makes it a purchase: from
            // 5 cells and 100 gold, 6 cells and 70 gold count as bought, while 6 cells and still
            // 100 gold were free.
            if (cells.occupied > mPendingOccupied) {
                if (gold < mPendingGold) ++mReport.bought;
            } else {
                ++mBuyFailures;
            }
            break;
        case Action::Merge:
            // A merge empties one cell, so 8 occupied cells should become 7; if not, the pair is
            // noted and not tried again on this level.
            if (cells.occupied < mPendingOccupied)
                ++mReport.merges;
            else
                mFailedPairs.push_back(mPendingPair);
            break;
        case Action::Fight:
        case Action::None: break;
    }
    mPending = Action::None;
}

bool AutoPlayer::PlayGrid(MainBattleController* screen) {
    if (!Shown(screen->battleBtn.get())) return false;
    mTouches.Lift();
    if (mPilot.course().WalkingOff()) return true;  // survivors still on their way to the cells
    if (ClosePopup()) return true;
    // Lets the last action play out before the cells are read, since judging too early would
    // record a failure.
    if (mSettle > 0) {
        --mSettle;
        return true;
    }
    const Cells cells = ReadCells(screen);
    const int64_t gold = Gold(screen);
    // Has to come before the next action is chosen, which overwrites the pending values.
    Judge(cells, gold);

    engine::Button* buy = screen->buyBtn.get();
    const int64_t price = screen->buyCost ? NumberIn(screen->buyCost->text).value_or(0) : 0;
    // A price of 0, also the reading of a price text without a number, skips the gold check. Too
    // little gold falls through to merging.
    if (!cells.free.empty() && mBuyFailures < kBuyFailures && Shown(buy) && (price == 0 || gold >= price)) {
        if (!Tappable(buy)) return true;  // the free soldiers are still being counted up
        engine::Log::Info("autoplay: buy for {} gold ({} gold, {} free cells)", price, gold, cells.free.size());
        mPending = Action::Buy;
        mPendingOccupied = cells.occupied;
        mPendingGold = gold;
        mTouches.Tap(Centre(buy));
        mSettle = kSettleFrames;
        return true;
    }
    BattleController* battle = screen->battleCtrl.get();
    for (int i = 0; battle && i < kCells; ++i) {
        if (!cells.mergeable[i]) continue;
        // Starting above i visits each pair once, always as (lower, higher), which is the order
        // mFailedPairs stores.
        for (int j = i + 1; j < kCells; ++j) {
            if (cells.ids[j] != cells.ids[i] || !cells.mergeable[j]) continue;
            if (std::find(mFailedPairs.begin(), mFailedPairs.end(), std::make_pair(i, j)) != mFailedPairs.end()) continue;
            engine::Log::Info("autoplay: merge cell {} into cell {} (soldier {})", j, i, cells.ids[i]);
            mPending = Action::Merge;
            mPendingOccupied = cells.occupied;
            mPendingPair = {i, j};
            // The higher cell is dragged onto the lower. The function then returns, so the next
            // pair is sought on freshly read cells.
            mTouches.Drag(ScreenOf(battle->GridIndexToPosition(j)), ScreenOf(battle->GridIndexToPosition(i)), kMoveFrames);
            mSettle = kSettleFrames;
            return true;
        }
    }
    engine::Button* fight = screen->battleBtn.get();
    if (!Tappable(fight)) return true;
    // Reached only when there is nothing left to buy or merge.
    if (cells.occupied == 0) {
        GiveUp(fmt::format("level {} has no soldier to fight with and nothing to buy them with", mReport.level));
        return true;
    }
    // Three taps that leave the fight button showing are enough to give up.
    if (mFightTaps >= 3) {
        GiveUp(fmt::format("level {}: the fight button does not start the fight", mReport.level));
        return true;
    }
    // Taken at the first tap only. Each merge hid one placed soldier, so merges are added back: 6
    // occupied now, 4 at the start and 3 merges make 5 placed.
    if (mFightTaps++ == 0)
        mReport.placed = cells.occupied - std::max(mOccupiedAtStart, 0) + mReport.merges;
    // Lists cell:soldier pairs for the log; soldiers 101 in cell 0 and 203 in cell 7 read "0:101
    // 7:203".
    std::string stacks;
    for (int i = 0; i < kCells; ++i)
        if (cells.ids[i] > 0) stacks += fmt::format("{}{}:{}", stacks.empty() ? "" : " ", i, cells.ids[i]);
    engine::Log::Info("autoplay: fight with {} ({} gold left)", stacks, gold);
    mTouches.Tap(Centre(fight));
    mSettle = kSettleFrames;
    return true;
}

}  // namespace zorby::bot
