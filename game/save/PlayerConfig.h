#pragma once
// The player's progress: gold, the level reached, the 25 formation cells, the 20 camp cells,
// the queue of cells waiting to be unlocked, box and free-purchase counters. Saved under
// "PlayerConfig"; the operations change it in memory and the caller saves.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/platform/SaveFile.h"

namespace brisko {

struct PlayerFormationCell {
    int64_t armyID = 0;  // KnightArmyDefine id; <= 0 is empty
    int32_t armyNum = 0;
    bool isLock = true;
    static void DeclareSaveFields(engine::SaveFields<PlayerFormationCell>& f) {
        f.Field("armyID", &PlayerFormationCell::armyID)
            .Field("armyNum", &PlayerFormationCell::armyNum)
            .Field("isLock", &PlayerFormationCell::isLock);
    }
};

struct PlayerCampCell {
    int64_t armyID = 0;
    int32_t armyKind = 0;
    int32_t armyStar = 0;
    bool isLock = false;
    static void DeclareSaveFields(engine::SaveFields<PlayerCampCell>& f) {
        f.Field("armyID", &PlayerCampCell::armyID)
            .Field("armyKind", &PlayerCampCell::armyKind)
            .Field("armyStar", &PlayerCampCell::armyStar)
            .Field("isLock", &PlayerCampCell::isLock);
    }
};

struct PlayerConfig {
    static constexpr int kGridCells = 25;
    static constexpr int kCampCells = 20;

    int64_t gold = 0;
    int32_t diamond = 0;
    int32_t curLevelID = 0;
    std::vector<PlayerFormationCell> armyCells;
    std::vector<PlayerCampCell> campCells;
    int32_t campSortType = 0;
    int64_t saveTime = 0;
    std::optional<std::vector<int64_t>> mergeArmyList;  // none until the first merge is shown
    std::vector<int32_t> openArmyCellList;
    int32_t maxUnlockLvOutBattle = 0;
    int64_t openBoxTime = 0;
    int32_t boxCount = 0;
    int32_t boxOpenCount = 0;
    int32_t curUnlockCampCount = 0;
    int32_t freeArmyNumber = 0;

    static constexpr int32_t kMaxBoxOpenCount = 19;  // the last reward box row
    static constexpr int32_t kCampUnlockStep = 5;    // camp cells opened per watched ad

    // The new-player values: 1000 gold, a locked empty grid, camp cells 0-4 unlocked.
    void DefaultValue();

    // --- level and currencies ---
    // The level to play next.
    int32_t NextLevel() const { return curLevelID + 1; }
    // Marks one more level completed.
    void IncreaseLevel() { curLevelID += 1; }
    // Pays `cost`; gold bottoms out at 0.
    void SubGold(int32_t cost);
    // Counts one opened box, up to the last box row.
    void AddBoxOpenCount();
    // Adds free purchases; zero or negative amounts are ignored.
    void AddFreeArmyNumber(int32_t number);
    // Uses one free purchase, never going below 0.
    void ReduceFreeArmyNumber();
    // Remembers that the first merge of `armyID` has been shown (repeats are kept).
    void MergeAdd(int64_t armyID);
    // Whether the first merge of `armyID` has been shown.
    bool IsMergedArmyID(int64_t armyID);

    // --- formation grid ---
    // True for a locked cell and for any index off the grid.
    bool IsLock(int32_t index) const;
    // Unlocks one cell; off-grid indexes are ignored.
    void UnlockArmyCell(int32_t index);
    // A stage's starting cells; the single entry -1 unlocks the whole grid.
    void UnlockArmyCells(const std::vector<int32_t>& indexs);
    // Number of unlocked cells.
    int32_t GetUnlockArmyCellCount() const;
    // Number of unlocked cells without a soldier.
    int32_t GetEmptyArmyCellCount() const;
    // Empties a cell, keeping its lock; off-grid indexes are ignored.
    void ClearArmy(int32_t index);
    // Puts a stack into a cell and unlocks it; an off-grid index is logged and ignored.
    void AddArmy(int32_t index, int64_t soldierID, int32_t num);
    // Swaps two cells; a negative side means "dragged off the grid" and empties the other.
    void ExchangeArmy(int32_t index1, int32_t index2);
    // Merges equal stacks on the grid until none are left; always false.
    bool CombineArmyCell();

    // --- grid unlock queue ---
    // Queues locked grid cells not queued yet, in the given order.
    void AddOpenArmyCell(const std::vector<int32_t>& indexs);
    // The next cell offered for unlocking, or -1.
    int32_t PeekOpenArmyCell() const;
    // Takes the next cell offered for unlocking, or -1.
    int32_t GetOpenArmyCell();
    // Number of queued cells.
    int32_t GetOpenArmyCellCount() const;

    // --- reserve camp ---
    // Camp cells holding a soldier.
    int32_t GetSoldierInCampCount() const;
    // Every unlocked camp cell holds a soldier.
    bool IsCampFull() const;
    // Opens the next five camp cells, up to all twenty.
    void AddCampUnlockNumber();
    // Puts a soldier into the first free unlocked cell (none when full), then sorts.
    void AddCampSoldier(int64_t soldierID, int32_t kind, int32_t star);
    // Empties a camp cell, keeping its lock, then sorts.
    void ClearCampSoldier(int32_t index);
    // Replaces the soldier of a camp cell, keeping its lock, then sorts.
    void ReplaceCampSoldier(int32_t index, int64_t soldierID, int32_t kind, int32_t star);
    // Orders the camp by the player's chosen order (kind, or star).
    void SortCamp();
    // Sends the strongest camp soldiers into the grid, displacing lower stars.
    void DispatchCampSoildier();
    // Merges camp soldiers into equal grid stacks, weakest first.
    void CombineCampToAlly();
    // Merges equal camp soldiers until none are left; always false.
    bool CombineCampSoldier();

    static void DeclareSaveFields(engine::SaveFields<PlayerConfig>& f);
    // Gives the camp cells a save lacked or held damaged (`filledIn`) their lock.
    static void SettleStoredCampCells(const PlayerConfig& config, std::vector<PlayerCampCell>& cells,
                                      const std::vector<bool>& filledIn);

private:
    bool InGrid(int32_t index) const;
    bool InCamp(int32_t index) const;
};

}  // namespace brisko
