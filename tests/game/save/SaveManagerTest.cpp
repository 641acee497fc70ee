#include "game/save/SaveManager.h"

#include <unistd.h>

#include <fstream>

#include "engine/platform/AtomicFile.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace brisko;
using json = nlohmann::json;

namespace {
engine::EngineSettings In(const engine::testing::TempDir& dir) {
    engine::EngineSettings s;
    s.persistentDir = dir.path();
    return s;
}

std::string ReadBytes(const std::filesystem::path& p) {
    std::string s;
    engine::ReadWholeFile(p, s);
    return s;
}

void WriteBytes(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

void WriteEntries(const std::filesystem::path& p, const json& entries) {
    std::vector<uint8_t> cbor = json::to_cbor(entries);
    WriteBytes(p, std::string(cbor.begin(), cbor.end()));
}

// The save file and whatever was kept beside it, by name.
std::vector<std::string> SaveFilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        if (name.rfind("zorbyData", 0) == 0) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A player well into the game: ten camp cells open, part of the grid open and manned.
PlayerConfig PlayedRecord() {
    PlayerConfig p;
    p.DefaultValue();
    p.gold = 4321;
    p.diamond = 2;
    p.curLevelID = 7;
    p.curUnlockCampCount = 10;
    for (int i = 0; i < 10; ++i) p.campCells[i].isLock = false;
    p.campCells[0] = {21, 2, 3, false};
    p.campCells[1] = {11, 1, 2, false};
    p.UnlockArmyCells({5, 6, 7, 11, 12});
    p.armyCells[6] = {11, 6, false};
    p.armyCells[7] = {1, 10, false};
    p.campSortType = 1;
    p.saveTime = 1800000000;
    p.mergeArmyList = std::vector<int64_t>{1};
    p.openArmyCellList = {13, 14};
    p.maxUnlockLvOutBattle = 5;
    p.boxCount = 2;
    p.boxOpenCount = 4;
    p.freeArmyNumber = 3;
    return p;
}

GlobalConfig ChosenSettings() {
    GlobalConfig g;
    g.DefaultValue();
    g.isMusicOn = false;
    g.unlockCards = {1, 11, 21, 0, 0, 0, 0};
    g.shopItems = std::map<int64_t, int32_t>{{0, 2}, {31, 1}};
    g.refreshTime = 1800000200;
    return g;
}
}  // namespace

TEST(SaveManager, FirstRunStartsFromDefaultsAndWritesNothing) {
    engine::testing::TempDir dir;
    engine::testing::TestEngine t(In(dir));
    SaveManager& sm = SaveManager::Instance();
    sm.Init();
    EXPECT_EQ(sm.playerConfig.gold, 1000);
    EXPECT_EQ(sm.playerConfig.curLevelID, 0);
    EXPECT_EQ(sm.playerConfig.armyCells.size(), 25u);
    EXPECT_TRUE(sm.playerConfig.armyCells[0].isLock);
    EXPECT_EQ(sm.playerConfig.campCells.size(), 20u);
    EXPECT_FALSE(sm.playerConfig.campCells[4].isLock);
    EXPECT_TRUE(sm.playerConfig.campCells[5].isLock);
    EXPECT_EQ(sm.playerConfig.curUnlockCampCount, 5);
    EXPECT_FALSE(sm.playerConfig.mergeArmyList.has_value());
    EXPECT_TRUE(sm.globalConfig.isSoundOn);
    EXPECT_TRUE(sm.globalConfig.isMusicOn);
    EXPECT_EQ(sm.globalConfig.unlockCards[0], 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "zorbyData.bin"));
}

TEST(SaveManager, EveryFieldSurvivesWriteRestartAndRead) {
    engine::testing::TempDir dir;
    {
        engine::testing::TestEngine t(In(dir));
        SaveManager& sm = SaveManager::Instance();
        sm.Init();
        PlayerConfig& p = sm.playerConfig;
        p.gold = 1234567890123;
        p.diamond = 4;
        p.curLevelID = 7;
        p.armyCells[3] = {11, 6, false};
        p.campCells[2] = {21, 2, 3, false};
        p.campSortType = 1;
        p.saveTime = 1800000000;
        p.mergeArmyList = std::vector<int64_t>{1, 11};
        p.openArmyCellList = {12, 13};
        p.maxUnlockLvOutBattle = 5;
        p.openBoxTime = 1800000100;
        p.boxCount = 2;
        p.boxOpenCount = 19;
        p.curUnlockCampCount = 10;
        p.freeArmyNumber = 3;
        sm.SavePlayerCfg();
        GlobalConfig& g = sm.globalConfig;
        g.isMusicOn = false;
        g.unlockCards = {1, 11, 21, 0, 0, 0, 0};
        g.sendSignUp = true;
        g.unlockedCamp = true;
        g.shopItems = std::map<int64_t, int32_t>{{0, 2}, {31, 1}};
        g.refreshTime = 1800000200;
        g.showMergeGuide = true;
        sm.SaveGloableCfg();
    }
    engine::testing::TestEngine t(In(dir));
    SaveManager& sm = SaveManager::Instance();
    sm.Init();
    const PlayerConfig& p = sm.playerConfig;
    EXPECT_EQ(p.gold, 1234567890123);
    EXPECT_EQ(p.diamond, 4);
    EXPECT_EQ(p.curLevelID, 7);
    EXPECT_EQ(p.armyCells[3].armyID, 11);
    EXPECT_EQ(p.armyCells[3].armyNum, 6);
    EXPECT_FALSE(p.armyCells[3].isLock);
    EXPECT_EQ(p.campCells[2].armyStar, 3);
    EXPECT_EQ(p.campSortType, 1);
    EXPECT_EQ(p.saveTime, 1800000000);
    ASSERT_TRUE(p.mergeArmyList.has_value());
    EXPECT_EQ(*p.mergeArmyList, (std::vector<int64_t>{1, 11}));
    EXPECT_EQ(p.openArmyCellList, (std::vector<int32_t>{12, 13}));
    EXPECT_EQ(p.maxUnlockLvOutBattle, 5);
    EXPECT_EQ(p.openBoxTime, 1800000100);
    EXPECT_EQ(p.boxCount, 2);
    EXPECT_EQ(p.boxOpenCount, 19);
    EXPECT_EQ(p.curUnlockCampCount, 10);
    EXPECT_EQ(p.freeArmyNumber, 3);
    const GlobalConfig& g = sm.globalConfig;
    EXPECT_TRUE(g.isSoundOn);
    EXPECT_FALSE(g.isMusicOn);
    EXPECT_EQ(g.unlockCards[2], 21);
    EXPECT_TRUE(g.sendSignUp);
    EXPECT_TRUE(g.unlockedCamp);
    ASSERT_TRUE(g.shopItems.has_value());
    EXPECT_EQ(g.shopItems->at(31), 1);
    EXPECT_EQ(g.refreshTime, 1800000200);
    EXPECT_TRUE(g.showMergeGuide);
}

TEST(SaveManager, ACorruptSaveStartsFromDefaultsAndIsKeptAside) {
    engine::testing::TempDir dir;
    std::ofstream(dir.path() / "zorbyData.bin") << "not cbor at all";
    engine::testing::TestEngine t(In(dir));
    SaveManager& sm = SaveManager::Instance();
    sm.Init();
    EXPECT_EQ(sm.playerConfig.gold, 1000);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "kept as"));
    bool aside = false;
    for (auto& e : std::filesystem::directory_iterator(dir.path()))
        aside |= e.path().filename().string().rfind("zorbyData.bin.bad", 0) == 0;
    EXPECT_TRUE(aside);
    sm.playerConfig.gold = 5;
    sm.SavePlayerCfg();  // a fresh file beside the kept one
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "zorbyData.bin"));
}

TEST(SaveManager, AWrongRecordShapeLogsTheLoadLineAndUsesDefaults) {
    engine::testing::TempDir dir;
    {
        engine::testing::TestEngine t(In(dir));
        SaveManager::Instance().Init();
        SaveManager::Instance().file->Set("PlayerConfig", "garbage");
        SaveManager::Instance().FileSync();
    }
    engine::testing::TestEngine t(In(dir));
    SaveManager::Instance().Init();
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "SaveManager load PlayerConfig data exception="));
    EXPECT_EQ(SaveManager::Instance().playerConfig.gold, 1000);
}

namespace {

constexpr const char* kPlayerLine = "SaveManager load PlayerConfig data exception=";
constexpr const char* kGlobalLine = "SaveManager Load GlobalConfig Data exception=";

// One damaged value in a played save: it alone falls back, the rest of both records reads as
// stored, and the file as it was survives the first save.
struct DamagedSave {
    const char* label;
    void (*damage)(json& entries);
    // The records as they should read: the stored ones with the damage's fallback applied.
    void (*expect)(PlayerConfig& player, GlobalConfig& global);
    const char* line;
    const char* cause;  // the first cause the line gives
};
void PrintTo(const DamagedSave& c, std::ostream* os) { *os << c.label; }

class DamagedSaveEntry : public ::testing::TestWithParam<DamagedSave> {};

TEST_P(DamagedSaveEntry, CostsOnlyTheDamagedPartAndKeepsTheFileBeforeTheFirstSave) {
    const DamagedSave& c = GetParam();
    engine::testing::TempDir dir;
    const auto path = dir.path() / "zorbyData.bin";
    json entries = {{"PlayerConfig", PlayedRecord()}, {"GlobalConfig", ChosenSettings()}};
    c.damage(entries);
    WriteEntries(path, entries);
    const std::string original = ReadBytes(path);

    engine::testing::TestEngine t(In(dir));
    SaveManager& sm = SaveManager::Instance();
    sm.Init();

    PlayerConfig player = PlayedRecord();
    GlobalConfig global = ChosenSettings();
    c.expect(player, global);
    EXPECT_EQ(json(sm.playerConfig), json(player));
    EXPECT_EQ(json(sm.globalConfig), json(global));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, std::string(c.line) + c.cause));
    EXPECT_EQ(sm.file->status(), engine::SaveLoadStatus::Ok);

    sm.SavePlayerCfg();
    EXPECT_EQ(SaveFilesIn(dir.path()), (std::vector<std::string>{"zorbyData.bin", "zorbyData.bin.bad-1"}));
    EXPECT_EQ(ReadBytes(dir.path() / "zorbyData.bin.bad-1"), original);
    engine::SaveFile saved(path);
    ASSERT_EQ(saved.Load(), engine::SaveLoadStatus::Ok);
    EXPECT_EQ(saved.Get("PlayerConfig"), json(player));
}

INSTANTIATE_TEST_SUITE_P(
    SaveManager, DamagedSaveEntry,
    ::testing::Values(
        DamagedSave{"CampCellIsNoMap",
                    [](json& e) { e["PlayerConfig"]["campCells"][3] = 17; },
                    // Nine stored cells are open and ten are paid for: the tenth is this one.
                    [](PlayerConfig& p, GlobalConfig&) { p.campCells[3] = {0, 0, 0, false}; }, kPlayerLine,
                    "campCells[3]: expected a map of fields, found an integer"},
        DamagedSave{"LockedCampCellIsNoMap",
                    [](json& e) { e["PlayerConfig"]["campCells"][15] = "x"; },
                    [](PlayerConfig& p, GlobalConfig&) { p.campCells[15] = {0, 0, 0, true}; }, kPlayerLine,
                    "campCells[15]: expected a map of fields, found a text"},
        DamagedSave{"CampCellIsNoMapAfterTheCampWasReversed",
                    [](json& e) {
                        json& camp = e["PlayerConfig"]["campCells"];
                        std::reverse(camp.begin(), camp.end());  // as merging camp soldiers into the grid leaves it
                        camp[2] = 17;
                    },
                    // The locked cells are in front now; the ten open ones are all stored.
                    [](PlayerConfig& p, GlobalConfig&) {
                        std::reverse(p.campCells.begin(), p.campCells.end());
                        p.campCells[2] = {0, 0, 0, true};
                    },
                    kPlayerLine, "campCells[2]: expected a map of fields, found an integer"},
        DamagedSave{"GridCellIsNoMap",
                    [](json& e) { e["PlayerConfig"]["armyCells"][6] = json::array({11, 6}); },
                    [](PlayerConfig& p, GlobalConfig&) { p.armyCells[6] = {0, 0, true}; }, kPlayerLine,
                    "armyCells[6]: expected a map of fields, found a list"},
        DamagedSave{"TextWhereANumberBelongs",
                    [](json& e) { e["PlayerConfig"]["boxCount"] = "two"; },
                    [](PlayerConfig& p, GlobalConfig&) { p.boxCount = 0; }, kPlayerLine,
                    "boxCount: expected an integer, found a text"},
        DamagedSave{"IntegerTooWide",
                    [](json& e) { e["PlayerConfig"]["freeArmyNumber"] = 5000000000; },
                    [](PlayerConfig& p, GlobalConfig&) { p.freeArmyNumber = 0; }, kPlayerLine,
                    "freeArmyNumber: 5000000000 does not fit a 32-bit field"},
        DamagedSave{"ShortCamp",
                    [](json& e) {
                        e["PlayerConfig"]["campCells"] = json::array({{{"armyID", 21}}, 17});
                    },
                    // The added cells open up to the ten paid for, the rest stay locked.
                    [](PlayerConfig& p, GlobalConfig&) {
                        for (int i = 0; i < PlayerConfig::kCampCells; ++i) p.campCells[i] = {0, 0, 0, i >= 10};
                        p.campCells[0].armyID = 21;
                    },
                    kPlayerLine, "campCells[1]: expected a map of fields, found an integer; campCells: holds 2"},
        DamagedSave{"NegativeLevel",
                    [](json& e) { e["PlayerConfig"]["curLevelID"] = -3; },
                    [](PlayerConfig& p, GlobalConfig&) { p.curLevelID = 0; }, kPlayerLine,
                    "curLevelID: -3 is below 0, read as 0"},
        DamagedSave{"NegativeGold",
                    [](json& e) { e["PlayerConfig"]["gold"] = -50; },
                    [](PlayerConfig& p, GlobalConfig&) { p.gold = 0; }, kPlayerLine,
                    "gold: -50 is below 0, read as 0"},
        DamagedSave{"SettingsCardSlot",
                    [](json& e) { e["GlobalConfig"]["unlockCards"][2] = "x"; },
                    [](PlayerConfig&, GlobalConfig& g) { g.unlockCards[2] = 0; }, kGlobalLine,
                    "unlockCards[2]: expected an integer, found a text"}),
    [](const auto& info) { return std::string(info.param.label); });

// Ways a save file can be there yet not readable. Root reads a file of mode 000 all the same,
// so that case only runs for other users.
struct UnreadableSave {
    const char* label;
    void (*make)(const std::filesystem::path& path);
};
void PrintTo(const UnreadableSave& c, std::ostream* os) { *os << c.label; }

class UnreadableSavePath : public ::testing::TestWithParam<UnreadableSave> {};

TEST_P(UnreadableSavePath, IsLeftAsItIsWhileTheGameRunsOnDefaults) {
    engine::testing::TempDir dir;
    const auto path = dir.path() / "zorbyData.bin";
    GetParam().make(path);
    if (std::filesystem::is_regular_file(path) && ::access(path.c_str(), R_OK) == 0)
        GTEST_SKIP() << "this user can read the file anyway";
    const auto before = SaveFilesIn(dir.path());
    const auto perms = std::filesystem::status(path).permissions();

    {
        engine::testing::TestEngine t(In(dir));
        SaveManager& sm = SaveManager::Instance();
        sm.Init();
        EXPECT_EQ(sm.file->status(), engine::SaveLoadStatus::Inaccessible);
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "could not be read"));
        EXPECT_EQ(sm.playerConfig.gold, 1000);
        sm.playerConfig.gold = 5;
        sm.SavePlayerCfg();
        sm.globalConfig.isMusicOn = false;
        sm.SaveGloableCfg();
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "SaveManager FileSync exception="));
        EXPECT_EQ(sm.playerConfig.gold, 5);  // the session carries on with its change in memory
    }
    EXPECT_EQ(SaveFilesIn(dir.path()), before);
    EXPECT_EQ(std::filesystem::status(path).permissions(), perms);
    if (std::filesystem::is_directory(path)) {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path), {}), 1);
        EXPECT_EQ(ReadBytes(path / "progress"), "kept");
    } else {
        std::filesystem::permissions(path, std::filesystem::perms::owner_read);
        EXPECT_EQ(ReadBytes(path), "saved progress");
    }
}

INSTANTIATE_TEST_SUITE_P(SaveManager, UnreadableSavePath,
                         ::testing::Values(UnreadableSave{"FolderAtThePath",
                                                          [](const std::filesystem::path& path) {
                                                              std::filesystem::create_directory(path);
                                                              WriteBytes(path / "progress", "kept");
                                                          }},
                                           UnreadableSave{"NoReadPermission",
                                                          [](const std::filesystem::path& path) {
                                                              WriteBytes(path, "saved progress");
                                                              std::filesystem::permissions(
                                                                  path, std::filesystem::perms::none);
                                                          }}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace

TEST(SaveManager, ASaveBeforeInitKeepsTheCallersChange) {
    engine::testing::TempDir dir;
    WriteEntries(dir.path() / "zorbyData.bin", {{"PlayerConfig", PlayedRecord()}, {"GlobalConfig", ChosenSettings()}});
    engine::testing::TestEngine t(In(dir));
    SaveManager& sm = SaveManager::Instance();
    sm.playerConfig.DefaultValue();
    sm.playerConfig.gold = 42;
    sm.SavePlayerCfg();
    EXPECT_EQ(sm.playerConfig.gold, 42);
    EXPECT_FALSE(sm.isInitialized());

    engine::SaveFile saved(dir.path() / "zorbyData.bin");
    ASSERT_EQ(saved.Load(), engine::SaveLoadStatus::Ok);
    EXPECT_EQ(saved.Get("PlayerConfig")["gold"], 42);
    EXPECT_EQ(saved.Get("GlobalConfig"), json(ChosenSettings()));  // the other record untouched

    sm.globalConfig.DefaultValue();
    sm.globalConfig.isSoundOn = false;
    sm.SaveGloableCfg();
    EXPECT_FALSE(sm.globalConfig.isSoundOn);
    EXPECT_EQ(sm.playerConfig.gold, 42);
}

TEST(GlobalConfig, CardsAndShopStates) {
    engine::testing::TempDir dir;
    engine::testing::TestEngine t(In(dir));
    SaveManager& sm = SaveManager::Instance();
    sm.Init();
    GlobalConfig& g = sm.globalConfig;
    g.AddUnlockCard(1);  // owned: no save
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "zorbyData.bin"));
    g.AddUnlockCard(11);
    EXPECT_EQ(g.unlockCards[1], 11);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "zorbyData.bin"));
    g.unlockCards = {1, 2, 3, 4, 5, 6, 7};
    std::filesystem::remove(dir.path() / "zorbyData.bin");
    g.AddUnlockCard(99);  // all taken: saved, unchanged
    EXPECT_FALSE(g.IsOwnCard(99));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "zorbyData.bin"));

    g.shopItems.reset();
    EXPECT_EQ(g.GetStateByArmyID(0), 1);  // 0 on an empty map
    g.shopItems = std::map<int64_t, int32_t>{{5, 2}};
    EXPECT_EQ(g.GetStateByArmyID(0), 0);
    EXPECT_EQ(g.GetStateByArmyID(5), 2);
    g.ModifyStateByArmyID(6, 1);  // absent: not added
    EXPECT_EQ(g.shopItems->size(), 1u);
    g.ModifyStateByArmyID(5, 3);
    EXPECT_EQ(g.GetStateByArmyID(5), 3);
}

TEST(SaveManager, CampOrderings) {
    PlayerCampCell a{11, 2, 3, false}, b{21, 2, 5, false}, empty{0, 0, 0, false};
    EXPECT_EQ(SaveManager::CompareArmyKind(a, b), 0);  // same kind: equal
    EXPECT_GT(SaveManager::CompareArmyStar(a, b), 0);  // higher star first
    EXPECT_LT(SaveManager::CompareArmyKind(a, empty), 0);  // empty cells last
    EXPECT_GT(SaveManager::CompareArmyStar(empty, a), 0);
    EXPECT_EQ(SaveManager::CompareArmyKind(empty, empty), 0);
}
