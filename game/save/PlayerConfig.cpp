/*
 * Holds the rules for changing a player's progress in memory: currencies and counters, the
 * formation grid, the queue of grid cells to unlock, and the reserve camp. Soldiers are kept by
 * id, and the merge methods ask DataManager's table what two equal ones become. Dispatching and
 * merging with the grid take soldiers out of the camp. A camp index is only a position in a list
 * that sorting reorders, so it goes stale after a change that sorts. When a save is loaded,
 * DeclareSaveFields names the stored fields and the camp's missing locks are worked out from the
 * unlocked count.
 */
#include "game/save/PlayerConfig.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/data/DataManager.h"
#include "game/save/SaveManager.h"

namespace brisko {

namespace {

bool HasSoldier(int64_t armyID) { return armyID > 0; }

// The type a soldier of `armyID` merges into, or none when it does not merge. Missing rows
// are logged by the lookup.
const KnightArmyDefine* NextType(int64_t armyID) {
    const DataManager& data = DataManager::Instance();
    const KnightArmyDefine* type = data.GetKnightArmyByID(armyID);
    // A LevelUpId of 0 or less ends the merge chain. A missing row for the next type also comes
    // back as null, so callers need only the one check.
    if (!type || type->LevelUpId <= 0) return nullptr;
    return data.GetKnightArmyByID(type->LevelUpId);
}

// Leaves isLock alone, as PutInCamp does, so that moving soldiers around cannot change how many
// camp cells are open.
void EmptyCamp(PlayerCampCell& cell) {
    cell.armyID = 0;
    cell.armyKind = 0;
    cell.armyStar = 0;
}

// Kind and star are copied beside the id because the camp comparators read them from the cell, not
// from the table.
void PutInCamp(PlayerCampCell& cell, const KnightArmyDefine& type) {
    cell.armyID = type.ID;
    cell.armyKind = type.SoldierKind;
    cell.armyStar = type.QualityLv;
}

// A merge sort: a camp cell read from an old or damaged save may not order consistently, and
// a merge sort stays within the list whatever the comparison answers.
void SortCells(std::vector<PlayerCampCell>& cells, int (*compare)(const PlayerCampCell&, const PlayerCampCell&)) {
    std::stable_sort(cells.begin(), cells.end(),
                     [compare](const PlayerCampCell& a, const PlayerCampCell& b) { return compare(a, b) < 0; });
}

}  // namespace

void PlayerConfig::DefaultValue() {
    gold = 1000;
    diamond = 0;
    curLevelID = 0;
    armyCells.assign(kGridCells, PlayerFormationCell{});
    curUnlockCampCount = 5;
    campCells.assign(kCampCells, PlayerCampCell{});
    // A PlayerCampCell starts out unlocked, so the closed ones must be marked here. This reads
    // curUnlockCampCount, which therefore has to be set first: with 5, cells 0 to 4 open and 5 to
    // 19 lock.
    for (int i = 0; i < kCampCells; ++i) campCells[i].isLock = i >= curUnlockCampCount;
    campSortType = 0;
    saveTime = 0;
    mergeArmyList.reset();
    openArmyCellList.clear();
    maxUnlockLvOutBattle = 0;
    openBoxTime = 0;
    boxCount = 0;
    boxOpenCount = 0;
    freeArmyNumber = 0;
}

// A cost above the gold held is not refused: 30 gold less 50 leaves 0, and the caller is not told
// of the shortfall.
void PlayerConfig::SubGold(int32_t cost) { gold = std::max<int64_t>(gold - cost, 0); }

void PlayerConfig::AddBoxOpenCount() { boxOpenCount = std::min(boxOpenCount + 1, kMaxBoxOpenCount); }

void PlayerConfig::AddFreeArmyNumber(int32_t number) {
    if (number > 0) freeArmyNumber += number;
}

void PlayerConfig::ReduceFreeArmyNumber() { freeArmyNumber = std::max(freeArmyNumber - 1, 0); }

void PlayerConfig::MergeAdd(int64_t armyID) {
    if (!mergeArmyList) mergeArmyList.emplace();
    mergeArmyList->push_back(armyID);
}

// Not const, because a mere query creates the list when there is none yet.
bool PlayerConfig::IsMergedArmyID(int64_t armyID) {
    if (!mergeArmyList) mergeArmyList.emplace();
    return std::find(mergeArmyList->begin(), mergeArmyList->end(), armyID) != mergeArmyList->end();
}

// ---------------------------------------------------------------------------------------------
// Formation grid

bool PlayerConfig::InGrid(int32_t index) const {
    // Measured against the list itself, not kGridCells, so before DefaultValue or a load has
    // filled the grid every index counts as off it.
    return index >= 0 && static_cast<size_t>(index) < armyCells.size();
}

bool PlayerConfig::IsLock(int32_t index) const { return !InGrid(index) || armyCells[index].isLock; }

void PlayerConfig::UnlockArmyCell(int32_t index) {
    if (InGrid(index)) armyCells[index].isLock = false;
}

void PlayerConfig::UnlockArmyCells(const std::vector<int32_t>& indexs) {
    if (indexs.size() == 1 && indexs[0] == -1) {
        for (PlayerFormationCell& cell : armyCells) cell.isLock = false;
        return;
    }
    // In a longer list -1 is no cell at all and is skipped like any other off-grid index.
    for (int32_t index : indexs) UnlockArmyCell(index);
}

int32_t PlayerConfig::GetUnlockArmyCellCount() const {
    return static_cast<int32_t>(
        std::count_if(armyCells.begin(), armyCells.end(), [](const PlayerFormationCell& c) { return !c.isLock; }));
}

// A locked cell is left out even when it holds nobody, so this is the number of stacks that can
// still be placed.
int32_t PlayerConfig::GetEmptyArmyCellCount() const {
    return static_cast<int32_t>(std::count_if(armyCells.begin(), armyCells.end(), [](const PlayerFormationCell& c) {
        return !c.isLock && !HasSoldier(c.armyID);
    }));
}

void PlayerConfig::ClearArmy(int32_t index) {
    if (!InGrid(index)) return;
    armyCells[index].armyID = 0;
    armyCells[index].armyNum = 0;
}

void PlayerConfig::AddArmy(int32_t index, int64_t soldierID, int32_t num) {
    if (!InGrid(index)) {
        engine::Log::Error("PlayerConfig AddArmy: grid index {} is off the grid, soldier {} not placed", index,
                           soldierID);
        return;
    }
    // Overwrites the whole cell: a stack already there is lost, and the false opens the cell if it
    // was locked.
    armyCells[index] = {soldierID, num, false};
}

void PlayerConfig::ExchangeArmy(int32_t index1, int32_t index2) {
    if (index1 < 0 && index2 < 0) return;
    // Exactly one side is negative here. For (-1, 7) cell 7 is emptied, and for (7, -1) the same
    // happens.
    if (index1 < 0 || index2 < 0) {
        ClearArmy(index1 < 0 ? index2 : index1);
        return;
    }
    if (!InGrid(index1) || !InGrid(index2)) {
        engine::Log::Error("PlayerConfig ExchangeArmy: grid index {} or {} is off the grid, nothing swapped", index1,
                           index2);
        return;
    }
    // Whole cells trade places, so the lock flag travels with the stack.
    std::swap(armyCells[index1], armyCells[index2]);
}

// Scans for pairs: cell i keeps the merged stack and cell j is emptied. Passes repeat until one
// finds nothing, and since each merge removes a stack, they end. With four A in cells 0 to 3,
// where A becomes B and B becomes C, the first pass leaves B in 0 and 2, and the second leaves one
// C in 0.
bool PlayerConfig::CombineArmyCell() {
    const size_t count = armyCells.size();
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < count; ++i) {
            int64_t type = armyCells[i].armyID;
            if (!HasSoldier(type)) continue;
            for (size_t j = 0; j < count; ++j) {
                if (j == i || armyCells[j].armyID != type) continue;
                const KnightArmyDefine* next = NextType(type);
                if (!next) break;  // nothing further down the scan can merge with this type
                armyCells[j] = {0, 0, false};
                armyCells[i] = {next->ID, next->ArmyNum, false};
                // The rest of this scan looks for the new type. Equal stacks in cells before j
                // were already passed, which is why another pass follows.
                type = next->ID;
                merged = true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Grid unlock queue

void PlayerConfig::AddOpenArmyCell(const std::vector<int32_t>& indexs) {
    for (int32_t index : indexs) {
        if (!InGrid(index)) {
            // An off-grid cell could never be unlocked, so offering it would stall the queue.
            if (index >= 0) engine::Log::Warning("PlayerConfig AddOpenArmyCell: grid index {} is off the grid", index);
            continue;
        }
        // Cells already open are dropped, and the search below keeps an index from being queued
        // twice, so a player is not offered the same cell again.
        if (!IsLock(index)) continue;
        if (std::find(openArmyCellList.begin(), openArmyCellList.end(), index) != openArmyCellList.end()) continue;
        openArmyCellList.push_back(index);
    }
}

int32_t PlayerConfig::PeekOpenArmyCell() const { return openArmyCellList.empty() ? -1 : openArmyCellList.front(); }

// Only takes the index off the queue. The cell stays locked until the caller unlocks it, for
// example with UnlockArmyCell.
int32_t PlayerConfig::GetOpenArmyCell() {
    if (openArmyCellList.empty()) return -1;
    int32_t index = openArmyCellList.front();
    openArmyCellList.erase(openArmyCellList.begin());
    return index;
}

int32_t PlayerConfig::GetOpenArmyCellCount() const { return static_cast<int32_t>(openArmyCellList.size()); }

// ---------------------------------------------------------------------------------------------
// Reserve camp

bool PlayerConfig::InCamp(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < campCells.size();
}

int32_t PlayerConfig::GetSoldierInCampCount() const {
    return static_cast<int32_t>(
        std::count_if(campCells.begin(), campCells.end(), [](const PlayerCampCell& c) { return HasSoldier(c.armyID); }));
}

// Compares with the stored count, not with the cells' own locks, so the number of open cells and
// curUnlockCampCount must be kept in step.
bool PlayerConfig::IsCampFull() const { return GetSoldierInCampCount() == curUnlockCampCount; }

void PlayerConfig::AddCampUnlockNumber() {
    if (curUnlockCampCount >= kCampCells) return;
    curUnlockCampCount = std::min(curUnlockCampCount + kCampUnlockStep, kCampCells);
    int unlocked = 0;
    // Locked cells are searched for from the front because sorting and reversing can leave them
    // anywhere. Going from 5 to 10 opens the first five locked cells, wherever they stand.
    for (PlayerCampCell& cell : campCells) {
        if (unlocked == kCampUnlockStep) break;
        if (!cell.isLock) continue;
        cell.isLock = false;
        ++unlocked;
    }
}

// With no free cell the soldier is dropped without notice, so callers that care check IsCampFull
// first. Sorting can then move the newcomer away from the cell it was put in.
void PlayerConfig::AddCampSoldier(int64_t soldierID, int32_t kind, int32_t star) {
    auto free = std::find_if(campCells.begin(), campCells.end(),
                             [](const PlayerCampCell& c) { return !c.isLock && !HasSoldier(c.armyID); });
    if (free != campCells.end()) *free = {soldierID, kind, star, false};
    SortCamp();
}

// The sort runs even for an index outside the camp. Afterwards the same index may refer to a
// different soldier.
void PlayerConfig::ClearCampSoldier(int32_t index) {
    if (InCamp(index)) EmptyCamp(campCells[index]);
    SortCamp();
}

void PlayerConfig::ReplaceCampSoldier(int32_t index, int64_t soldierID, int32_t kind, int32_t star) {
    if (InCamp(index)) {
        PlayerCampCell& cell = campCells[index];
        cell.armyID = soldierID;
        cell.armyKind = kind;
        cell.armyStar = star;
    }
    SortCamp();
}

void PlayerConfig::SortCamp() {
    // Values below 1 sort by rising kind, the others by falling star. Under both orders cells with
    // id 0 go behind those with a soldier.
    SortCells(campCells, campSortType < 1 ? &SaveManager::CompareArmyKind : &SaveManager::CompareArmyStar);
}

// Takes the camp in its present order and gives each soldier the first open grid cell that is
// empty or holds a lower star. With grid stars 3, 4, 1 and a camp star 5, the 5 replaces the 3,
// the 3 replaces the 1, and the 1 ends up in the camp cell. The camp is not sorted before or
// after.
void PlayerConfig::DispatchCampSoildier() {
    const DataManager& data = DataManager::Instance();
    for (PlayerCampCell& camp : campCells) {
        if (camp.isLock || !HasSoldier(camp.armyID)) continue;
        const KnightArmyDefine* moving = data.GetKnightArmyByID(camp.armyID);
        if (!moving) continue;
        // The first comparison uses the star stored in the camp cell; after a displacement it
        // comes from the displaced soldier's table row.
        int32_t star = camp.armyStar;
        // Each displacement hands on a strictly lower star, so the rescans end.
        size_t g = 0;
        while (g < armyCells.size()) {
            PlayerFormationCell& cell = armyCells[g++];
            if (cell.isLock) continue;
            if (!HasSoldier(cell.armyID)) {
                cell.armyID = moving->ID;
                cell.armyNum = moving->ArmyNum;
                EmptyCamp(camp);
                break;
            }
            const KnightArmyDefine* placed = data.GetKnightArmyByID(cell.armyID);
            // An equal star does not displace. Otherwise two equal soldiers would keep swapping
            // and the rescans would not end.
            if (!placed || placed->QualityLv >= star) continue;
            cell.armyID = moving->ID;
            cell.armyNum = moving->ArmyNum;
            PutInCamp(camp, *placed);
            moving = placed;
            star = placed->QualityLv;
            g = 0;  // the displaced soldier looks for a place from the first cell again
        }
    }
}

// Each camp soldier merges at most once, but a merged stack can match a later one. With A on the
// grid and A and a higher-starred B in camp, A makes the grid stack B, which then takes the camp's
// B. The camp is left in reversed order, empty cells in front, until something sorts it.
void PlayerConfig::CombineCampToAlly() {
    SortCells(campCells, &SaveManager::CompareArmyStar);
    std::reverse(campCells.begin(), campCells.end());  // weakest soldiers merge first
    for (PlayerCampCell& camp : campCells) {
        if (camp.isLock || !HasSoldier(camp.armyID)) continue;
        auto match = std::find_if(armyCells.begin(), armyCells.end(), [&](const PlayerFormationCell& c) {
            return !c.isLock && c.armyID == camp.armyID;
        });
        if (match == armyCells.end()) continue;
        const KnightArmyDefine* next = NextType(camp.armyID);
        if (!next) continue;
        *match = {next->ID, 0, false};
        EmptyCamp(camp);
    }
}

// Works like CombineArmyCell, but sorts the camp before each pass. The last pass merges nothing,
// so the camp ends up ordered by kind.
bool PlayerConfig::CombineCampSoldier() {
    bool merged = true;
    while (merged) {
        merged = false;
        // Resets the player's chosen order as well, so later SortCamp calls also go by kind.
        campSortType = 0;
        SortCells(campCells, &SaveManager::CompareArmyKind);
        for (size_t i = 0; i < campCells.size(); ++i) {
            int64_t type = campCells[i].armyID;
            if (!HasSoldier(type)) continue;
            for (size_t j = 0; j < campCells.size(); ++j) {
                if (j == i || campCells[j].armyID != type) continue;
                const KnightArmyDefine* next = NextType(type);
                if (!next) break;
                EmptyCamp(campCells[j]);
                PutInCamp(campCells[i], *next);
                type = next->ID;
                merged = true;
            }
        }
    }
    return false;
}

// Needs config to hold the loaded curUnlockCampCount, and filledIn to have an entry for every
// cell. With a count of 10, eight stored cells open and three filled in, the first two filled-in
// cells open and the third locks.
void PlayerConfig::SettleStoredCampCells(const PlayerConfig& config, std::vector<PlayerCampCell>& cells,
                                         const std::vector<bool>& filledIn) {
    // Only as many cells are open as the player has unlocked. Where the open ones sit is not
    // fixed (merging into the grid reverses the camp), so the cells filled in are opened in
    // list order only while the cells read as stored leave some of that count unused.
    int32_t open = 0;
    for (size_t i = 0; i < cells.size(); ++i)
        if (!filledIn[i] && !cells[i].isLock) ++open;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (!filledIn[i]) continue;
        cells[i].isLock = open >= config.curUnlockCampCount;
        if (!cells[i].isLock) ++open;
    }
}

// The camp passes a settling function because its cells are unlocked by default and their locks
// depend on a count. The grid needs none, as PlayerFormationCell is locked by default.
void PlayerConfig::DeclareSaveFields(engine::SaveFields<PlayerConfig>& f) {
    // Gold is never negative, and a negative level has no stage to play (it would hold the
    // game on the splash). Grid cells open only one by one, through a level's starting cells
    // and the unlock queue, so a grid cell the save lacks or holds damaged stays locked, as
    // for a new player.
    f.FieldAtLeast("gold", &PlayerConfig::gold, int64_t{0})
        .Field("diamond", &PlayerConfig::diamond)
        .FieldAtLeast("curLevelID", &PlayerConfig::curLevelID, int32_t{0})
        .FixedList<PlayerFormationCell>("armyCells", &PlayerConfig::armyCells, kGridCells, nullptr)
        .FixedList<PlayerCampCell>("campCells", &PlayerConfig::campCells, kCampCells, &SettleStoredCampCells)
        .Field("campSortType", &PlayerConfig::campSortType)
        .Field("saveTime", &PlayerConfig::saveTime)
        .Field("mergeArmyList", &PlayerConfig::mergeArmyList)
        .Field("openArmyCellList", &PlayerConfig::openArmyCellList)
        .Field("maxUnlockLvOutBattle", &PlayerConfig::maxUnlockLvOutBattle)
        .Field("openBoxTime", &PlayerConfig::openBoxTime)
        .Field("boxCount", &PlayerConfig::boxCount)
        .Field("boxOpenCount", &PlayerConfig::boxOpenCount)
        .Field("curUnlockCampCount", &PlayerConfig::curUnlockCampCount)
        .Field("freeArmyNumber", &PlayerConfig::freeArmyNumber);
}

}  // namespace brisko
