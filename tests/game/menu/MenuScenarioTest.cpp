// Level 1 won and level 2 entered, then the main menu visited from the grid phase and left
// through its fight button, headless on the built content, with the save file checked after
// every step: the home button, the menu paying level 1's gold once, the fight back into the
// level scene.
#include <string>

#include "engine/ui/Text.h"
#include "game/boot/LevelChoice.h"
#include "game/grid/MainBattleController.h"
#include "game/menu/LevelInfoItem.h"
#include "game/menu/LevelRewards.h"
#include "tests/game/menu/MenuFixture.h"
#include "tests/support/GridScenario.h"

using zorby_test::GridScenario;
using zorby_test::MenuTest;
using zorby_test::SavedPlayer;

namespace {

class MenuScenario : public MenuTest {
protected:
    GridScenario s{[this](int n) { t.Step(n); }};
};

}  // namespace

TEST_F(MenuScenario, FromTheGridPhaseToTheMenuAndBackIntoTheLevel) {
    s.Enter(ZORBY_BUILT_CONTENT);
    s.Handover();
    s.BuyAndMerge();
    ASSERT_TRUE(s.Fight().won) << "the starter army wins level 1";
    s.Collect();
    s.Handover();
    const brisko::PlayerConfig level2 = SavedPlayer();
    ASSERT_EQ(level2.curLevelID, 1);
    ASSERT_EQ(level2.maxUnlockLvOutBattle, 0) << "level 1's gold is not paid in the battle";
    const int64_t reward = zorby::LevelRewards::GoldOf(*brisko::CampaignStage(1));
    ASSERT_GT(reward, 0) << "level 1 is a gold level";

    // Home: the menu, which pays level 1's gold once and saves it with its mark.
    s.Tap(GridScenario::Centre(s.screen->homeBtn.get()));
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "MainCity"; }, 300));
    t.Step(3);
    home = Find<zorby::MainMenuHomeContrl>();
    tabs = Find<zorby::MainMenuTabsContrl>();
    ASSERT_TRUE(home && tabs);
    ASSERT_EQ(home->markers().size(), 5u);
    EXPECT_EQ(home->markers()[0]->look(), zorby::LevelInfoItem::Look::Blue) << "level 1, done";
    EXPECT_EQ(home->markers()[1]->look(), zorby::LevelInfoItem::Look::Red) << "level 2, next";
    brisko::PlayerConfig saved = SavedPlayer();
    EXPECT_EQ(saved.gold, level2.gold + reward);
    EXPECT_EQ(saved.maxUnlockLvOutBattle, 1);
    EXPECT_EQ(zorby_test::ArmyIds(saved), zorby_test::ArmyIds(level2))
        << "the army waits in its cells";
    ASSERT_TRUE(StepUntil([&] { return tabs->goldText->text == std::to_string(saved.gold); }));

    // Fight: level 2's scene again, nothing paid twice.
    Tap(home->btnFight.get());
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "Battle"; }, 300));
    t.Step(3);
    auto* screen = Find<zorby::MainBattleController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->curLevelText->text, "Level 2");
    EXPECT_EQ(screen->curGoldText->text, std::to_string(saved.gold));
    EXPECT_TRUE(screen->runnerUI) << "the level starts with its run";
    const brisko::PlayerConfig back = SavedPlayer();
    EXPECT_EQ(back.gold, saved.gold);
    EXPECT_EQ(back.maxUnlockLvOutBattle, 1);
    EXPECT_EQ(back.curLevelID, 1);
    EXPECT_EQ(zorby_test::ArmyIds(back), zorby_test::ArmyIds(level2));
    for (const auto& e : t.log().entries())
        EXPECT_LT(e.level, engine::LogLevel::Error) << e.message;
}
