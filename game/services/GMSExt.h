#pragma once
// The game's analytics events, one call per event. Each builds the event's name and its
// parameters and hands them to the native SDK, which forwards them to its back end.
#include <string>

#include "game/bridge/AdTypes.h"

namespace zorby {

class GMS;

// The level number as five digits at least: 7 -> "00007", 123456 -> "123456".
std::string FormatLevel(int lv);

class GMSExt {
public:
    // Set by whoever wants the next battle end to pass without an interstitial; the ad
    // pacing reads and clears it.
    static inline bool IsSkipNextINTER_Ad = false;

    // The preference key of the experiment group (per application version).
    static std::string GroupKey();
    // The experiment group sent as "groupID" (the stored group, 0 when there is none).
    static int GroupId();

    // `gms` is the analytics service as the callers hold it; the events go to the SDK.
    static void LogLevelStart(GMS* gms, int levelId);
    static void LogLevelEnd(GMS* gms, int levelId, bool success, const std::string& failReason);
    static void LogLevel(GMS* gms, int levelIndex);
    static void LogRunnerFinish(GMS* gms, int level, int leftArmyNumber);
    static void LogMiddleBattleBegin(GMS* gms, int level);
    static void LogTakeCardOut(GMS* gms, bool noGold, bool noGrid);
    static void LogOpenCamp(GMS* gms, int level);
    static void LogShopOpen(GMS* gms, int level);
    static void LogShopBuyItem(GMS* gms, int level, int gridIndex);
    static void LogShopFreeGold(GMS* gms, int level);
    static void LogGridUnlock(GMS* gms, int level, bool passive);
    static void LogGridUnlockIndex(GMS* gms, int level, int gridIndex);
    // The level sent is the one being played (curLevelID + 1).
    static void LogArmyMerge(GMS* gms, int armyKind, int armyLevel);
    // `tag` names the button for the caller's own logs; it is not sent.
    static void LogRewardedAd(GMS* gms, const std::string& tag, RewardedAdType rType);
    static void LogInterstitialAd(GMS* gms, InterstitialAdType rType);
    static void LogReview(GMS* gms, int level, int goahead);
};

}  // namespace zorby
