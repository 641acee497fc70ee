// The starter levels as players meet them, through the real screen and grid: one save played
// from level 1 to 10 by a player who buys and merges sensibly wins every fight at the first
// try, and a player who sends a single soldier loses every level. Until the grid-unlock panel
// exists the three starting cells are all a player has, so levels 1-5 are won with them; from
// level 6 on the player watches the ads that open the cells the unlock stages (3 and 7) queue.
#include <cstdio>

#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/boot/GameGlobal.h"
#include "tests/support/GridScenario.h"

using zorby_test::GridScenario;

namespace {

constexpr int kLastStarterLevel = 10;
constexpr int kFirstLevelWithOpenedCells = 6;

void ExpectNoErrors(engine::testing::TestEngine& t) {
    for (const auto& e : t.log().entries())
        if (e.level == engine::LogLevel::Error) ADD_FAILURE() << "logged: " << e.message;
}

TEST(Campaign, ASensiblePlayerWinsEveryStarterLevelAtTheFirstTryInOneSave) {
    engine::testing::TestEngine t{std::filesystem::path(ZORBY_BUILT_CONTENT)};
    zorby::RegisterGameComponents();
    GridScenario s([&](int n) { t.Step(n); });
    s.Enter(ZORBY_BUILT_CONTENT);
    std::printf("level cells army (figures/HP)     enemies result  fight  gold\n");
    for (int level = 1; level <= kLastStarterLevel; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(GridScenario::Player().NextLevel(), level);
        s.Handover();
        if (level >= kFirstLevelWithOpenedCells) s.WatchUnlockAds();
        s.BuyAndMerge();
        int figures = 0, hp = 0;
        for (const auto& k : s.battle->mKnightSoldiers)
            if (k) figures += 1, hp += k->CurHp();
        const int enemies = GridScenario::Living(s.battle->mEnemySoldiers);
        const GridScenario::Outcome fight = s.Fight();
        std::printf("%5d %5d %5d/%-5d %18d %-7s %4.1fs %5d\n", level, GridScenario::Player().GetUnlockArmyCellCount(),
                    figures, hp, enemies, fight.won ? "won" : "lost", fight.seconds, fight.gold);
        ASSERT_TRUE(fight.won) << fight.enemiesLeft << " enemies still stand";
        EXPECT_GT(fight.seconds, 4.0f) << "a fight long enough to watch";
        EXPECT_EQ(fight.gold, fight.killGold);
        s.Collect();
    }
    EXPECT_GT(GridScenario::Player().gold, 0);
    // The starter tables end at level 10: level 11 goes on with a stage of the random pool.
    const auto& pool = brisko::DataManager::Instance().csvData->RandomStage.front().Stages;
    EXPECT_NE(std::find(pool.begin(), pool.end(), brisko::GameGlobal::randomStageID), pool.end())
        << "level 11 plays random stage " << brisko::GameGlobal::randomStageID;
    EXPECT_FALSE(s.battle->mEnemySoldiers.empty()) << "level 11 has enemies";
    ExpectNoErrors(t);
}

// Every star-1 soldier the level's shop can draw, alone in a starting cell as its purchase
// leaves it, fights the level and loses.
class SingleSoldier : public ::testing::TestWithParam<int> {};

TEST_P(SingleSoldier, LosesTheLevelWhicheverTheShopDraws) {
    const int level = GetParam();
    engine::testing::TestEngine t{std::filesystem::path(ZORBY_BUILT_CONTENT)};
    zorby::RegisterGameComponents();
    GridScenario s([&](int n) { t.Step(n); });
    s.Enter(ZORBY_BUILT_CONTENT);
    auto& data = brisko::DataManager::Instance();
    const brisko::BattleStageDefine* stage = data.GetBattleStageByID(level);
    ASSERT_TRUE(stage);
    ASSERT_FALSE(stage->DropKnightIDs.empty());
    for (const int32_t soldier : stage->DropKnightIDs) {
        SCOPED_TRACE("soldier " + std::to_string(soldier));
        const brisko::KnightArmyDefine* row = data.GetKnightArmyByID(soldier);
        ASSERT_TRUE(row);
        ASSERT_EQ(row->QualityLv, 1);
        auto& player = GridScenario::Player();
        player.curLevelID = level - 1;
        for (int i = 0; i < brisko::PlayerConfig::kGridCells; ++i) player.ClearArmy(i);
        player.AddArmy(12, soldier, row->ArmyNum);
        brisko::SaveManager::Instance().SavePlayerCfg();
        s.Reload();
        s.Handover();
        const GridScenario::Outcome fight = s.Fight();
        EXPECT_FALSE(fight.won);
        EXPECT_GT(fight.enemiesLeft, 0);
    }
    ExpectNoErrors(t);
}

INSTANTIATE_TEST_SUITE_P(Campaign, SingleSoldier, ::testing::Range(1, kLastStarterLevel + 1),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
