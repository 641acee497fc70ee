#include "game/save/SaveManager.h"

#include <fstream>

#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace brisko;

namespace {
engine::EngineSettings In(const engine::testing::TempDir& dir) {
    engine::EngineSettings s;
    s.persistentDir = dir.path();
    return s;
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

TEST(SaveManager, AWrongRecordShapeLogsThePartsLineAndUsesDefaults) {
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
