#include "game/save/PlayerConfig.h"

namespace brisko {

void PlayerConfig::DefaultValue() {
    gold = 1000;
    diamond = 0;
    curLevelID = 0;
    armyCells.assign(kGridCells, PlayerFormationCell{});
    curUnlockCampCount = 5;
    campCells.assign(kCampCells, PlayerCampCell{});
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

void PlayerConfig::DeclareSaveFields(engine::SaveFields<PlayerConfig>& f) {
    f.Field("gold", &PlayerConfig::gold)
        .Field("diamond", &PlayerConfig::diamond)
        .Field("curLevelID", &PlayerConfig::curLevelID)
        .Field("armyCells", &PlayerConfig::armyCells)
        .Field("campCells", &PlayerConfig::campCells)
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
