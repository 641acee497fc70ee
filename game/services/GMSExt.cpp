/*
 * Translates moments of play into named events with string parameters and passes them to
 * PeloraProxy. Every Log method first asks Off(), so nothing is sent from the editor, and none of
 * them uses its GMS pointer. The experiment group is read from PlayerPrefs anew for each event
 * that carries it, so a change of group shows in the next event. Level numbers mostly pass through
 * FormatLevel, but LogLevel, LogRewardedAd and LogReview send them unpadded.
 */
#include "game/services/GMSExt.h"

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "fmt/format.h"
#include "game/bridge/PeloraProxy.h"
#include "game/services/ContrastTest.h"
#include "game/save/SaveManager.h"

namespace zorby {

using com::pelora::PeloraProxy;
using com::pelora::StringMap;

namespace {

// The capitalised words are the values sent as parameters, so changing them changes the reported
// data.
const char* BoolText(bool b) { return b ? "True" : "False"; }

std::string Group() { return std::to_string(GMSExt::GroupId()); }

int CurrentLevelId() { return brisko::SaveManager::Instance().playerConfig.curLevelID; }

// The editor's play sessions must not pollute the live numbers.
bool Off() { return engine::Application::isEditor; }

}  // namespace

std::string FormatLevel(int lv) {
    if (lv >= 0) return fmt::format("{:05d}", lv);
    // {:05d} would count the sign in the width and give "-0001" for -1; this gives "0000-1".
    return "0000" + std::to_string(lv);  // never a real level; kept in the "under 10" form
}

std::string GMSExt::GroupKey() { return brisko::ContrastTest::CONTRAST_TEST_KEY(); }

// Falls back to 0, whereas GMS::AbTestId reads the same key and falls back to -1.
int GMSExt::GroupId() { return engine::PlayerPrefs::GetInt(GroupKey(), 0); }

void GMSExt::LogLevelStart(GMS*, int levelId) {
    if (Off()) return;
    const std::string f = FormatLevel(levelId);
    PeloraProxy::LogMissionBegin(f);
    PeloraProxy::LogEvent("EventLevelStart", StringMap{{"Level", f}});
    // The level is part of the name here: level 7 gives "lvl_00007_enter".
    PeloraProxy::LogEvent(fmt::format("lvl_{}_enter", f), StringMap{{"groupID", Group()}});
}

void GMSExt::LogLevelEnd(GMS*, int levelId, bool success, const std::string& failReason) {
    if (Off()) return;
    const std::string f = FormatLevel(levelId);
    if (success) {
        PeloraProxy::LogMissionCompleted(f);
    } else {
        // The mission call gets the fixed word "fail"; the caller's reason travels only in the
        // event that follows, and on success it is not sent at all.
        PeloraProxy::LogMissionFailed(f, "fail");
        PeloraProxy::LogEvent(fmt::format("lvl_{}_failed", f), StringMap{{"groupID", Group()}, {"failReason", failReason}});
    }
    // Sent for both outcomes, so a win makes three calls in all and a loss four.
    PeloraProxy::LogEvent("EventLevelEnd", StringMap{{"Success", BoolText(success)}, {"Level", f}});
    PeloraProxy::LogEvent(fmt::format("lvl_{}_Result", f), StringMap{{"Success", BoolText(success)}});
}

void GMSExt::LogLevel(GMS*, int levelIndex) {
    if (Off()) return;
    PeloraProxy::LogLevel(levelIndex);
}

void GMSExt::LogRunnerFinish(GMS*, int level, int leftArmyNumber) {
    if (Off()) return;
    // One event name per level, for example "EVT_RunnerFinish_00012", so the level is not repeated
    // as a parameter.
    PeloraProxy::LogEvent(fmt::format("EVT_RunnerFinish_{}", FormatLevel(level)),
                          StringMap{{"groupID", Group()}, {"leftArmyNumber", std::to_string(leftArmyNumber)}});
}

void GMSExt::LogMiddleBattleBegin(GMS*, int level) {
    if (Off()) return;
    PeloraProxy::LogEvent(fmt::format("EVT_MiddleBattleBegin_{}", FormatLevel(level)), StringMap{{"groupID", Group()}});
}

void GMSExt::LogTakeCardOut(GMS*, bool noGold, bool noGrid) {
    if (Off()) return;
    PeloraProxy::LogEvent("TakeOut_Card",
                          StringMap{{"groupID", Group()}, {"noGold", BoolText(noGold)}, {"noGrid", BoolText(noGrid)}});
}

void GMSExt::LogOpenCamp(GMS*, int level) {
    if (Off()) return;
    // Unlike the runner and middle battle events, the name is the same for all levels and the
    // level is a parameter.
    PeloraProxy::LogEvent("EVT_OpenCamp", StringMap{{"groupID", Group()}, {"Level", FormatLevel(level)}});
}

void GMSExt::LogShopOpen(GMS*, int level) {
    if (Off()) return;
    PeloraProxy::LogEvent("EVT_ShopOpen", StringMap{{"groupID", Group()}, {"Level", FormatLevel(level)}});
}

void GMSExt::LogShopBuyItem(GMS*, int level, int gridIndex) {
    if (Off()) return;
    PeloraProxy::LogEvent("EVT_ShopBuyItem", StringMap{{"groupID", Group()},
                                                       {"Level", FormatLevel(level)},
                                                       {"GridIndex", std::to_string(gridIndex)}});
}

void GMSExt::LogShopFreeGold(GMS*, int level) {
    if (Off()) return;
    PeloraProxy::LogEvent("EVT_ShopFreeGold", StringMap{{"groupID", Group()}, {"Level", FormatLevel(level)}});
}

void GMSExt::LogGridUnlock(GMS*, int level, bool passive) {
    if (Off()) return;
    PeloraProxy::LogEvent("EVT_GridUnlockOpen",
                          StringMap{{"groupID", Group()}, {"Level", FormatLevel(level)}, {"passive", BoolText(passive)}});
}

void GMSExt::LogGridUnlockIndex(GMS*, int level, int gridIndex) {
    if (Off()) return;
    PeloraProxy::LogEvent("EVT_GridUnlockIndex", StringMap{{"groupID", Group()},
                                                           {"Level", FormatLevel(level)},
                                                           {"GridIndex", std::to_string(gridIndex)}});
}

void GMSExt::LogArmyMerge(GMS*, int armyKind, int armyLevel) {
    if (Off()) return;
    // With curLevelID 4 the level sent is "00005".
    PeloraProxy::LogEvent("EVT_ArmyMerge", StringMap{{"groupID", Group()},
                                                     {"Level", FormatLevel(CurrentLevelId() + 1)},
                                                     {"ArmyKind", std::to_string(armyKind)},
                                                     {"ArmyLevel", std::to_string(armyLevel)}});
}

void GMSExt::LogRewardedAd(GMS*, const std::string&, RewardedAdType rType) {
    if (Off()) return;
    const std::string type = ToString(rType);
    // The raw curLevelID, without the + 1 and the padding of LogArmyMerge: 4 is sent as "4".
    const std::string level = std::to_string(CurrentLevelId());
    PeloraProxy::LogEvent("EVT_REWARDEDAD_SUCCESS", StringMap{{"groupID", Group()}, {"TYPE", type}, {"LEVEL", level}});
    // The same ad is logged twice, once under a common name with its type as a parameter and once
    // under a name of its own.
    PeloraProxy::LogEvent("EVT_RWD_" + type, StringMap{{"groupID", Group()}, {"LEVEL", level}});
}

void GMSExt::LogInterstitialAd(GMS*, InterstitialAdType rType) {
    if (Off()) return;
    const std::string type = ToString(rType);
    PeloraProxy::LogEvent("EVT_INT_AD", StringMap{{"groupID", Group()}, {"TYPE", type}});
    PeloraProxy::LogEvent("EVT_INT_" + type, StringMap{{"groupID", Group()}});
}

void GMSExt::LogReview(GMS*, int level, int goahead) {
    if (Off()) return;
    // Carries no groupID, and both numbers are sent as plain decimals.
    PeloraProxy::LogEvent("EVT_REVIEW_GAME",
                          StringMap{{"LEVEL", std::to_string(level)}, {"GO_AHEADID", std::to_string(goahead)}});
}

}  // namespace zorby
