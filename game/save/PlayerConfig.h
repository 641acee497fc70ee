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

    // The new-player values: 1000 gold, a locked empty grid, camp cells 0-4 unlocked.
    void DefaultValue();
    int32_t NextLevel() const { return curLevelID + 1; }
    void IncreaseLevel() { curLevelID += 1; }

    static void DeclareSaveFields(engine::SaveFields<PlayerConfig>& f);
};

}  // namespace brisko
