// Level 1 played from the runner's handover to the next level's scene: the player buys and
// merges, taps FIGHT, the camera glides, the armies fight, the result panel pays through Next
// and the battle hands the scene over. A win moves the player on; a loss plays the level again.
#include "engine/nav/NavMeshAgent.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/battle/StrikeJumpManager.h"
#include "game/core/MsgType.h"
#include "game/grid/AllyController.h"
#include "tests/support/GridScenario.h"

using zorby_test::GridScenario;
using zorby_test::SavedPlayer;

namespace {

void ExpectNoErrors(engine::testing::TestEngine& t) {
    for (const auto& e : t.log().entries())
        if (e.level == engine::LogLevel::Error) ADD_FAILURE() << "logged: " << e.message;
}

class FightScenario : public ::testing::Test {
protected:
    void SetUp() override {
        zorby::RegisterGameComponents();
        s.Enter(ZORBY_BUILT_CONTENT);
        s.Handover();
    }
    engine::testing::TestEngine t{std::filesystem::path(ZORBY_BUILT_CONTENT)};
    GridScenario s{[this](int n) { t.Step(n); }};
};

TEST_F(FightScenario, AWonFightMovesThePlayerOnAndNextPaysItsGoldAndLoadsTheNextLevel) {
    s.BuyAndMerge();
    const std::vector<int64_t> army = GridScenario::Cells();
    const GridScenario::Outcome fight = s.Fight();
    ASSERT_TRUE(fight.won) << fight.enemiesLeft << " enemies still stand";
    EXPECT_GT(fight.seconds, 3.0f) << "a fight that can be watched";
    EXPECT_GT(fight.knightsLeft, 0);
    EXPECT_EQ(fight.gold, fight.killGold) << "the panel shows the kill gold of every enemy";
    EXPECT_GT(fight.gold, 0);
    EXPECT_EQ(GridScenario::Player().curLevelID, 1);
    EXPECT_EQ(SavedPlayer().curLevelID, 1) << "the win is saved before anything is paid";

    s.Collect();
    EXPECT_EQ(s.screen->curLevelText->text, "Level 2");
    EXPECT_EQ(GridScenario::Cells(), army) << "the army stays in its cells";
    EXPECT_EQ(SavedPlayer().curLevelID, 1);
    s.Handover();
    ExpectNoErrors(t);
}

TEST_F(FightScenario, ALostFightPaysItsGoldAndPlaysTheSameLevelAgain) {
    const int cell = s.Buy();
    const int64_t soldier = GridScenario::Cells()[cell];
    const GridScenario::Outcome fight = s.Fight();
    ASSERT_FALSE(fight.won) << "one soldier does not beat level 1";
    EXPECT_EQ(fight.knightsLeft, 0);
    EXPECT_EQ(fight.gold, fight.killGold);
    EXPECT_EQ(GridScenario::Player().curLevelID, 0);

    s.Collect();
    EXPECT_EQ(s.screen->curLevelText->text, "Level 1");
    EXPECT_EQ(SavedPlayer().curLevelID, 0) << "the level is not passed";
    EXPECT_EQ(GridScenario::Cells()[cell], soldier) << "the fallen soldier is back in its cell for the next try";
    s.Handover();
    ExpectNoErrors(t);
}

// A blow thrown by an enemy next to the grid's southern column flings the knights there over
// the chasm beside the field: off the cliff on a stage that has one, back onto the grass on
// the others, which share the scene.
struct CliffCase {
    const char* name;
    friend void PrintTo(const CliffCase& c, std::ostream* os) { *os << c.name; }
    int level;
    bool falls;
};

class CliffEdge : public FightScenario, public ::testing::WithParamInterface<CliffCase> {};

TEST_P(CliffEdge, AKnockBackOverTheChasmKillsOnlyOnACliffStage) {
    const CliffCase& c = GetParam();
    auto& player = GridScenario::Player();
    player.curLevelID = c.level - 1;
    const int southern = 14;  // third row, outer column, next to the chasm
    player.AddArmy(southern, 1, brisko::DataManager::Instance().GetKnightArmyByID(1)->ArmyNum);
    brisko::SaveManager::Instance().SavePlayerCfg();
    s.Reload();
    ASSERT_EQ(s.battle->mStageData->FallingDown > 0, c.falls);
    std::vector<engine::Ref<zorby::SoldierController>> knights;
    for (const auto& f : s.battle->GetAllyCell(southern)->mTmpGoArray)
        knights.emplace_back(f->GetComponent<zorby::SoldierController>());
    ASSERT_FALSE(knights.empty());
    const engine::Vector3 at = s.battle->GridIndexToPosition(southern);
    zorby::AttackAreaParam blow(1, 2, 0.0f, {}, 10, 0, true);  // a smash with knock-back 2
    brisko::EventBus::Broadcast(zorby::MsgType::ATTACK_TARGET_IN_CIRCLE, at + engine::Vector3(0, 0, 4.5f), 7.0f, blow);
    t.StepSeconds(4.0f);
    int alive = 0;
    for (const auto& k : knights) {
        if (!k) continue;
        ++alive;
        EXPECT_FALSE(k->strikeMgr()->IsStrikJump());
        EXPECT_LT(k->transform()->position().z, -11.5f) << "thrown over the chasm";
        EXPECT_TRUE(k->agent()->enabled() && k->agent()->isOnNavMesh()) << "back on its feet on walkable ground";
    }
    EXPECT_EQ(alive, c.falls ? 0 : static_cast<int>(knights.size()));
    ExpectNoErrors(t);
}

INSTANTIATE_TEST_SUITE_P(Battle, CliffEdge,
                         ::testing::Values(CliffCase{"CliffRoad", 6, true}, CliffCase{"OrcOutpost", 5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
