// The fight buttons of the main menu (the home panel's and MainMenuController's) start the
// player's next level through the loading screen, in and past the campaign.
#include <algorithm>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/boot/GameGlobal.h"
#include "game/grid/MainBattleController.h"
#include "game/menu/MainMenuController.h"
#include "tests/game/menu/MenuFixture.h"

using zorby_test::MenuTest;
using zorby_test::SavedPlayer;

namespace {

struct FightCase {
    const char* name;
    int completed;
    bool random;         // past the campaign: a stage of the random pool
    bool viaController;  // a MainMenuController button instead of the home panel's
};

void PrintTo(const FightCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const FightCase kFights[] = {
    {"ANewPlayersFirstLevel",           0,   false, false},
    {"TheEighthLevel",                  7,   false, false},
    {"EightyDoneDrawsARandomStage",     80,  true,  false},
    {"FarBeyondTheCampaign",            250, true,  false},
    {"AnotherFightButtonStartsTheSame", 80,  true,  true},
};
// clang-format on

class Fight : public MenuTest, public ::testing::WithParamInterface<FightCase> {};

}  // namespace

TEST_P(Fight, StartsTheNextLevelInItsScene) {
    const FightCase& c = GetParam();
    zorby_test::WidenToEighty();
    ASSERT_TRUE(OpenMenu(c.completed, c.completed));
    engine::Button* button = home->btnFight.get();
    if (c.viaController) {
        // A button of its own on the home panel's canvas, with the controller on it.
        engine::GameObject* go = engine::GameObject::Create("OtherFight");
        go->transform()->SetParent(home->btnFight->transform()->parent(), false);
        go->AddComponent<engine::RectTransform>()->set_sizeDelta({300, 120});
        go->AddComponent<engine::Image>();
        button = go->AddComponent<engine::Button>();
        go->AddComponent<zorby::MainMenuController>();
        home->btnFight->gameObject()->SetActive(false);
        t.Step();
    }
    Tap(button);
    EXPECT_EQ(ActiveScene(), "LoadingScene") << "the loading screen first";
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "Battle"; }, 300));
    t.Step(2);
    auto* screen = Find<zorby::MainBattleController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->curLevelText->text, "Level " + std::to_string(c.completed + 1));
    const auto& pool = brisko::DataManager::Instance().csvData->RandomStage.front().Stages;
    if (c.random) {
        EXPECT_NE(std::find(pool.begin(), pool.end(), brisko::GameGlobal::randomStageID),
                  pool.end())
            << brisko::GameGlobal::randomStageID;
    } else {
        EXPECT_EQ(brisko::GameGlobal::randomStageID, 0);
    }
    // The first level's starting cells are open, in the save too.
    const int open = SavedPlayer().GetUnlockArmyCellCount();
    EXPECT_EQ(open, c.completed == 0 ? 3 : 0);
    EXPECT_EQ(player().GetUnlockArmyCellCount(), open);
}

INSTANTIATE_TEST_SUITE_P(Levels, Fight, ::testing::ValuesIn(kFights),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, WithoutTablesTheFightButtonStaysInTheMenu) {
    ASSERT_TRUE(OpenMenu(3, 3));
    brisko::DataManager::Instance().csvData.reset();
    Tap(home->btnFight.get());
    t.Step(5);
    EXPECT_EQ(ActiveScene(), "MainCity");
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "no design tables"));
}

TEST_F(MenuTest, AStageWhoseSceneIsMissingKeepsThePlayerInTheMenu) {
    zorby_test::Stage(4).SceneName = "Nowhere";
    ASSERT_TRUE(OpenMenu(3, 3));
    Tap(home->btnFight.get());
    t.Step(5);
    EXPECT_EQ(ActiveScene(), "MainCity");
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "'Nowhere', which is not there"));
}
