/*
 * Holds the player's settings, unlocked cards and shop states, with their defaults and the names
 * they are saved under. AddUnlockCard saves at once through SaveManager, while ModifyStateByArmyID
 * changes memory only and leaves saving to its caller.
 */
#include "game/save/GlobalConfig.h"

#include <algorithm>

#include "game/save/SaveManager.h"

namespace brisko {

void GlobalConfig::DefaultValue() {
    isSoundOn = true;
    isMusicOn = true;
    unlockCards = {1, 0, 0, 0, 0, 0, 0};
    sendSignUp = false;
    unlockedCamp = false;
    shopItems = std::map<int64_t, int32_t>{};
    refreshTime = 0;
    showMergeGuide = false;
}

void GlobalConfig::AddUnlockCard(int64_t armyId) {
    // 0 marks a free slot, so an id of 0 counts as owned while one is left, and the call ends
    // here.
    if (IsOwnCard(armyId)) return;
    // The first free slot is taken: adding 5 to {1, 0, 0, ...} gives {1, 5, 0, ...}.
    auto slot = std::find(unlockCards.begin(), unlockCards.end(), 0);
    if (slot != unlockCards.end()) *slot = armyId;
    SaveManager::Instance().SaveGloableCfg();
}

bool GlobalConfig::IsOwnCard(int64_t cardID) const {
    return std::find(unlockCards.begin(), unlockCards.end(), cardID) != unlockCards.end();
}

int32_t GlobalConfig::GetStateByArmyID(int64_t soliderID) {
    if (!shopItems) shopItems = std::map<int64_t, int32_t>{};
    // Id 0 reports state 1 only while the map is empty; after that it is looked up like the
    // others, and an unknown id gives 0.
    if (soliderID == 0 && shopItems->empty()) return 1;
    auto it = shopItems->find(soliderID);
    return it == shopItems->end() ? 0 : it->second;
}

void GlobalConfig::ModifyStateByArmyID(int64_t soliderID, int32_t state) {
    if (!shopItems) return;
    auto it = shopItems->find(soliderID);
    // Only an id already in the map is changed; an unknown one is not added.
    if (it != shopItems->end()) it->second = state;
}

void GlobalConfig::DeclareSaveFields(engine::SaveFields<GlobalConfig>& f) {
    f.Field("isSoundOn", &GlobalConfig::isSoundOn)
        .Field("isMusicOn", &GlobalConfig::isMusicOn)
        .Field("unlockCards", &GlobalConfig::unlockCards)
        .Field("sendSignUp", &GlobalConfig::sendSignUp)
        .Field("unlockedCamp", &GlobalConfig::unlockedCamp)
        .Field("shopItems", &GlobalConfig::shopItems)
        .Field("refreshTime", &GlobalConfig::refreshTime)
        .Field("showMergeGuide", &GlobalConfig::showMergeGuide);
}

}  // namespace brisko
