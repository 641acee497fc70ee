// The way into the main menu: the battle screen's home button, up only while the grid phase
// is on, leaves for "MainCity" through the loading screen with the level's progress saved.
#include <functional>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/MsgType.h"
#include "tests/game/menu/MenuFixture.h"
#include "tests/support/GridScenario.h"

using brisko::EventBus;
using zorby::MsgType;
using zorby_test::GridScenario;
using zorby_test::MenuTest;
using zorby_test::SavedPlayer;

namespace {

// Walks a battle from the runner phase through the grid phase to the result with a GridScenario,
// checking after each step whether the home button is active. A second test taps the button,
// follows the loading screen into "MainCity" and compares the saved player before and after. The
// scenario has no engine of its own: it steps the one inherited from MenuTest, whose SetUp runs
// before the battle is entered.
class WayIn : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        s.Enter(ZORBY_BUILT_CONTENT);
    }
    bool HomeShown() const { return s.screen->homeBtn->gameObject()->activeInHierarchy(); }
    // The lambda steps the inherited engine, which is constructed before this member because base
    // classes come first.
    GridScenario s{[this](int n) { t.Step(n); }};
};

}  // namespace

TEST_F(WayIn, TheHomeButtonIsUpOnlyWhileTheGridPhaseIsOn) {
    struct Phase {
        const char* what;
        std::function<void()> reach;
        bool shown;
    };
    // The rows share one battle and build on each other, so their order matters: the drop in the
    // second to last row is only heard during a fight because the row before started one.
    const Phase phases[] = {
        {"the runner phase", [] {}, false},
        {"the grid phase", [&] { s.Handover(); }, true},
        {"a stack being dragged",
         [] { EventBus::Broadcast(MsgType::RECYCLE_INIT, engine::Vector3::zero()); }, false},
        {"the stack dropped", [] { EventBus::Broadcast(MsgType::RECYCLE_HIDE); }, true},
        {"a fight refused without soldiers",
         [&] { s.Tap(GridScenario::Centre(s.screen->battleBtn.get())); }, true},
        {"a fight",
         [&] {
             // The previous row was refused for want of soldiers, so one is bought before the same
             // button is tapped again.
             s.Buy();
             s.Tap(GridScenario::Centre(s.screen->battleBtn.get()));
             StepUntil([&] { return s.battle->mBattleStarted; });
         },
         false},
        {"a drop heard during the fight", [] { EventBus::Broadcast(MsgType::RECYCLE_HIDE); },
         false},
        {"the result", [&] { s.Fight(); }, false},
    };
    for (const Phase& p : phases) {
        SCOPED_TRACE(p.what);
        p.reach();
        EXPECT_EQ(HomeShown(), p.shown);
    }
}

TEST_F(WayIn, HomeLeavesTheGridPhaseForTheMainMenuWithTheLevelSaved) {
    s.Handover();
    const int cell = s.Buy();
    // Read from the save after the purchase, so the comparison below covers a bought soldier and
    // not an empty grid.
    const brisko::PlayerConfig before = SavedPlayer();
    ASSERT_GT(before.armyCells[cell].armyID, 0);
    // A large button: at least 64 px tall on the phone's screen.
    engine::Vector3 c[4];
    s.screen->homeBtn->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    EXPECT_GE(c[2].y - c[0].y, 64.0f);

    s.Tap(GridScenario::Centre(s.screen->homeBtn.get()));
    EXPECT_EQ(ActiveScene(), "LoadingScene");
    ASSERT_TRUE(StepUntil([] { return ActiveScene() == "MainCity"; }, 300));
    t.Step(3);
    ASSERT_TRUE(Find<zorby::MainMenuHomeContrl>()) << "the home panel is up";
    const brisko::PlayerConfig after = SavedPlayer();
    EXPECT_EQ(zorby_test::ArmyIds(after), zorby_test::ArmyIds(before));
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.curLevelID, before.curLevelID);
    for (const auto& e : t.log().entries())
        EXPECT_LT(e.level, engine::LogLevel::Error) << e.message;
}
