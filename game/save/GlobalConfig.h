#pragma once
// Device-wide settings: sound and music switches, owned soldier cards, the sign-up flag, the
// camp unlock, the shop's item states and refresh time, the merge-guide flag. Saved under
// "GlobalConfig".
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "engine/platform/SaveFile.h"

namespace brisko {

struct GlobalConfig {
    bool isSoundOn = true;
    bool isMusicOn = true;
    std::array<int64_t, 7> unlockCards{};
    bool sendSignUp = false;
    bool unlockedCamp = false;
    std::optional<std::map<int64_t, int32_t>> shopItems;  // made empty on first use when missing
    int32_t refreshTime = 0;
    bool showMergeGuide = false;

    void DefaultValue();
    // Puts the card into the first empty slot unless owned; saves the settings either way
    // except when the card is already owned.
    void AddUnlockCard(int64_t armyId);
    bool IsOwnCard(int64_t cardID) const;
    int32_t GetStateByArmyID(int64_t soliderID);
    void ModifyStateByArmyID(int64_t soliderID, int32_t state);

    static void DeclareSaveFields(engine::SaveFields<GlobalConfig>& f);
};

}  // namespace brisko
