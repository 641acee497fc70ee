/*
 * Spells the ad reasons as text, one switch per enum; neither switch has a default, so a value
 * cast from outside the enumerators drops out of it and becomes decimal digits, 7 giving "7".
 */
#include "game/bridge/AdTypes.h"

namespace zorby {

std::string ToString(RewardedAdType type) {
    switch (type) {
        case RewardedAdType::DOUBLE_GOLD: return "DOUBLE_GOLD";
        case RewardedAdType::UNLOCK_GRID: return "UNLOCK_GRID";
        case RewardedAdType::SHOP_BUY: return "SHOP_BUY";
        case RewardedAdType::UNLOCK_CAMP_GRID: return "UNLOCK_CAMP_GRID";
    }
    return std::to_string(static_cast<int>(type));
}

std::string ToString(InterstitialAdType type) {
    switch (type) {
        case InterstitialAdType::LEVEL_END: return "LEVEL_END";
        case InterstitialAdType::LEVEL_BEGIN: return "LEVEL_BEGIN";
    }
    return std::to_string(static_cast<int>(type));
}

}  // namespace zorby
