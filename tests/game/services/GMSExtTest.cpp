/*
 * Checks how level numbers are turned into text and which analytics calls a short play session
 * leaves behind. The session test starts an engine, installs the simulated SDK, sets the group and
 * current level that some events look up themselves, and makes the logging calls in play order.
 * The SDK's JSON lines are then read back from its file, flattened to short text and compared in
 * sequence, which pins names, parameter order and the string form of the values.
 */
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/testing/Harness.h"
#include "game/bridge/PeloraProxy.h"
#include "game/save/SaveManager.h"
#include "game/services/GMS.h"
#include "game/services/GMSExt.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "sdk/SimulatedSdk.h"

using namespace zorby;
using com::pelora::PeloraProxy;
using ::testing::ElementsAre;

// Five is a minimum width, not a limit: 7 becomes 00007, while 100000 keeps its six digits.
TEST(FormatLevel, PadsToFiveDigits) {
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "00000"}, {7, "00007"}, {12, "00012"}, {123, "00123"}, {9999, "09999"}, {10000, "10000"}, {100000, "100000"},
    };
    for (const auto& [lv, text] : cases) EXPECT_EQ(FormatLevel(lv), text) << lv;
}

// The analytics calls of a short session, read back from what the SDK wrote, one
// "call event {params}" line each.
TEST(GMSExtEvents, APlayedSequenceReachesTheSdkWithItsExactNamesAndParameters) {
    engine::testing::TestEngine t;
    sdk::SimulatedSdk::Install();
    PeloraProxy::Init(PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 0, false, nullptr, nullptr);
    // Events that carry groupID take it from this preference, so the 3 comes back as the string
    // "3".
    engine::PlayerPrefs::SetInt(GMSExt::GroupKey(), 3);
    // LogRewardedAd is given no level and reports this one, hence LEVEL 6 in the expected lines
    // although the calls around it name level 7.
    brisko::SaveManager::Instance().playerConfig.curLevelID = 6;
    GMS* gms = GMS::Instance();

    GMSExt::LogLevelStart(gms, 7);
    GMSExt::LogRunnerFinish(gms, 7, 12);
    // A lost level writes four lines, one of them with 37 as failReason; the win further down
    // writes three and has no reason in them.
    GMSExt::LogLevelEnd(gms, 7, false, "37");
    GMSExt::LogMiddleBattleBegin(gms, 7);
    GMSExt::LogTakeCardOut(gms, true, false);
    GMSExt::LogArmyMerge(gms, 2, 3);
    GMSExt::LogRewardedAd(gms, "double gold button", RewardedAdType::DOUBLE_GOLD);
    GMSExt::LogShopBuyItem(gms, 7, 4);
    GMSExt::LogGridUnlock(gms, 7, true);
    GMSExt::LogLevelEnd(gms, 7, true, "");
    GMSExt::LogLevel(gms, 7);
    GMSExt::LogInterstitialAd(gms, InterstitialAdType::LEVEL_END);
    GMSExt::LogLevelStart(gms, 100000);
    t.Step();

    std::vector<std::string> lines;
    std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) / sdk::SimulatedSdk::kAnalyticsFile);
    for (std::string text; std::getline(in, text);) {
        // The ordered variant keeps keys as they stand in the file. Plain nlohmann::json would
        // sort them and hide a change in parameter order.
        auto j = nlohmann::ordered_json::parse(text);
        std::string line = j["call"].get<std::string>();
        if (line.rfind("log", 0) != 0) continue;  // the SDK's own start-up
        // The fixed key order gives one spelling per call, such as "logMissionFailed 00007 fail"
        // with mission before cause. Strings are appended bare because dump would put quotes
        // around them.
        for (const char* key : {"event", "mission", "cause", "level"})
            if (j.contains(key)) line += " " + (j[key].is_string() ? j[key].get<std::string>() : j[key].dump());
        if (j.contains("params")) line += " " + j["params"].dump();
        lines.push_back(line);
    }
    // ElementsAre compares count and order as well as text, so an extra, missing or swapped line
    // fails the test.
    EXPECT_THAT(lines,
                ElementsAre("logMissionBegin 00007",
                            R"(logEvent EventLevelStart {"Level":"00007"})",
                            R"(logEvent lvl_00007_enter {"groupID":"3"})",
                            R"(logEvent EVT_RunnerFinish_00007 {"groupID":"3","leftArmyNumber":"12"})",
                            "logMissionFailed 00007 fail",
                            R"(logEvent lvl_00007_failed {"groupID":"3","failReason":"37"})",
                            R"(logEvent EventLevelEnd {"Success":"False","Level":"00007"})",
                            R"(logEvent lvl_00007_Result {"Success":"False"})",
                            R"(logEvent EVT_MiddleBattleBegin_00007 {"groupID":"3"})",
                            R"(logEvent TakeOut_Card {"groupID":"3","noGold":"True","noGrid":"False"})",
                            R"(logEvent EVT_ArmyMerge {"groupID":"3","Level":"00007","ArmyKind":"2","ArmyLevel":"3"})",
                            R"(logEvent EVT_REWARDEDAD_SUCCESS {"groupID":"3","TYPE":"DOUBLE_GOLD","LEVEL":"6"})",
                            R"(logEvent EVT_RWD_DOUBLE_GOLD {"groupID":"3","LEVEL":"6"})",
                            R"(logEvent EVT_ShopBuyItem {"groupID":"3","Level":"00007","GridIndex":"4"})",
                            R"(logEvent EVT_GridUnlockOpen {"groupID":"3","Level":"00007","passive":"True"})",
                            "logMissionCompleted 00007",
                            R"(logEvent EventLevelEnd {"Success":"True","Level":"00007"})",
                            R"(logEvent lvl_00007_Result {"Success":"True"})",
                            "logLevel 7",
                            R"(logEvent EVT_INT_AD {"groupID":"3","TYPE":"LEVEL_END"})",
                            R"(logEvent EVT_INT_LEVEL_END {"groupID":"3"})",
                            "logMissionBegin 100000",
                            R"(logEvent EventLevelStart {"Level":"100000"})",
                            R"(logEvent lvl_100000_enter {"groupID":"3"})"));
}
