#pragma once
// The bot that plays whole levels through the touch screen, as a player would. Before every
// frame it looks at the scene (the start prompt, the crowd and the course ahead, the grid's
// stacks, the buttons, the pop-ups, the result panel) and moves its one finger: it starts the
// run and steers the crowd through the better gates and around what kills, tries again after
// a lost run, places the free soldiers, buys while the gold and the free cells allow, merges
// equal stacks, closes the cards that pop up, fights, and takes the payout with the next
// button. Every finished level is reported once the next level's screen shows the gold.
//
// It never calls into the game or sends it messages: everything it does goes through the
// engine's injected touches, and it reads the scene without changing it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/bot/RunnerPilot.h"
#include "game/bot/Touches.h"

namespace zorby {
class GameEndController;
class MainBattleController;
class StartUIController;
}  // namespace zorby

namespace zorby::bot {

struct LevelReport {
    int level = 0;
    std::string result;   // "win" or "lose"
    int attempts = 0;     // runs started, the lost ones included
    int survivors = 0;    // crowd that crossed the finish
    int placed = 0;       // new stacks on the grid: survivors in cells, free and bought soldiers
    int bought = 0;       // soldiers paid with gold
    int merges = 0;
    int64_t goldBefore = 0, goldAfter = 0;

    // One line of JSON, the fields in the order above.
    std::string ToJson() const;
};

class AutoPlayer {
public:
    static constexpr int kSettleFrames = 20;         // after a gesture, for the screen to settle
    static constexpr int kMaxAttempts = 25;          // runs of one level before the bot gives up
    static constexpr int kLevelFrames = 60 * 60 * 10;  // ten minutes of game time for one level

    // Looks at the scene and feeds this frame's touch. Call before every frame.
    void BeforeFrame();

    // Told each finished level, in order.
    std::function<void(const LevelReport&)> onLevel;
    int levelsFinished() const { return mFinished; }
    // The bot met something it cannot get past; the reason has been logged as an error.
    bool stuck() const { return mStuck; }

private:
    enum class Action { None, Buy, Merge, Fight };
    struct Cells {
        int occupied = 0;
        std::vector<int> free;  // empty unlocked cells
        int64_t ids[25] = {};
        bool mergeable[25] = {};
    };

    MainBattleController* Screen();
    void NewScreen(MainBattleController* screen);
    bool TakeResult();
    bool PlayRunner(MainBattleController* screen);
    bool PlayGrid(MainBattleController* screen);
    bool ClosePopup();
    Cells ReadCells(MainBattleController* screen) const;
    int64_t Gold(MainBattleController* screen) const;
    void Judge(const Cells& cells, int64_t gold);
    void GiveUp(const std::string& why);

    Touches mTouches;
    RunnerPilot mPilot{mTouches};
    engine::Ref<MainBattleController> mScreen;
    engine::Ref<GameEndController> mEnd;
    LevelReport mReport;
    bool mReportOpen = false;   // a level is being played
    bool mResultTaken = false;  // the next button was pressed; the report waits for the next screen
    int mLevelFrame = 0;
    int mFinished = 0;
    bool mStuck = false;

    // ---- runner ----
    bool mStartTapped = false;  // waiting for the run to start after a tap on the prompt
    bool mSurvivorsCounted = false;
    int mOccupiedAtStart = -1;

    // ---- grid ----
    Action mPending = Action::None;
    int mPendingOccupied = 0;
    int64_t mPendingGold = 0;
    std::pair<int, int> mPendingPair{-1, -1};
    std::vector<std::pair<int, int>> mFailedPairs;
    int mBuyFailures = 0;
    int mSettle = 0;
    int mFightTaps = 0;
};

}  // namespace zorby::bot
