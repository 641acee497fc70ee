// The main menu's tab bar and home panel on the real scene: the home panel at start-up, the
// troops tab sliding the army cards in and the home panel back, the tasks tab's tip, and the
// home panel's settings and warehouse buttons and its bar over the warehouse, and the
// walkable meadow.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/MsgType.h"
#include "game/menu/TabsBtnItem.h"
#include "game/meta/GameSettingController.h"
#include "game/meta/MainMenuCardCtrl.h"
#include "tests/game/menu/MenuFixture.h"

using brisko::EventBus;
using zorby::ButtonType;
using zorby::MainMenuCardCtrl;
using zorby::MainMenuHomeContrl;
using zorby::MsgType;
using zorby::TabsBtnItem;
using zorby_test::MenuTest;

namespace {

class Tabs : public MenuTest {
protected:
    TabsBtnItem* TabOf(ButtonType type) const {
        for (const auto& tab : tabs->tasBtnItems)
            if (tab && tab->btnType == type) return tab.get();
        return nullptr;
    }
    // Which tabs show their selection mark, in bar order.
    std::string Marks() const {
        std::string out;
        for (const auto& tab : tabs->tasBtnItems) out += tab->goSelect->activeSelf() ? 'x' : '.';
        return out;
    }
    static std::optional<std::string> Tip() {
        engine::GameObject* tips = engine::GameObject::Find("TipsCanvas(Clone)");
        if (!tips) return std::nullopt;
        return tips->transform()
            ->Find("Group/Tips")
            ->gameObject()
            ->GetComponent<engine::Text>()
            ->text;
    }
    static float RootX(engine::GameObject* panel) {
        return panel->transform()->Find(zorby::MainMenuTabsContrl::kPanelRoot)->localPosition().x;
    }
};

}  // namespace

TEST_F(Tabs, StartUpShowsTheHomePanelUnderTheHomeTabAndTheGold) {
    player().gold = 4321;
    ASSERT_TRUE(OpenMenu(7, 7));
    EXPECT_EQ(tabs->curClickBtn(), ButtonType::Home);
    EXPECT_EQ(tabs->curUIPanel.get(), home->gameObject());
    EXPECT_TRUE(home->gameObject()->activeSelf());
    EXPECT_EQ(Marks(), ".x.");
    EXPECT_EQ(tabs->goldText->text, "4321");
    // The bar is shared evenly, left to right.
    ASSERT_EQ(tabs->btnCount, 3);
    EXPECT_FLOAT_EQ(tabs->btnOriginalSize.x, tabs->content->rect().width / 3.0f);
    float x = -1.0f;
    for (const auto& tab : tabs->tasBtnItems) {
        EXPECT_GT(ScreenOf(tab.get()).x, x);
        x = ScreenOf(tab.get()).x;
    }
    // The home panel draws through the main camera just in front of it.
    auto* canvas = home->GetComponent<engine::Canvas>();
    EXPECT_EQ(canvas->renderMode, engine::RenderMode::ScreenSpaceCamera);
    EXPECT_EQ(canvas->worldCamera.get(), engine::Camera::main());
    EXPECT_FLOAT_EQ(canvas->planeDistance, MainMenuHomeContrl::kPlaneDistance);
}

TEST_F(Tabs, TheTasksTabOnlySaysComingSoon) {
    ASSERT_TRUE(OpenMenu(7, 7));
    engine::GameObject* panel = tabs->curUIPanel.get();
    Tap(TabOf(ButtonType::Task));
    EXPECT_EQ(Tip(), std::optional<std::string>("Coming Soon!"));
    EXPECT_EQ(tabs->curClickBtn(), ButtonType::Home);
    EXPECT_EQ(tabs->curUIPanel.get(), panel) << "the same home panel";
    EXPECT_FALSE(tabs->isMoveing);
    EXPECT_EQ(Marks(), ".x.");
    EXPECT_EQ(Find<MainMenuCardCtrl>(true), nullptr);
}

TEST_F(Tabs, TroopsSlidesTheCardsInFromTheLeftAndHomeComesBackFromTheRight) {
    ASSERT_TRUE(OpenMenu(7, 7));
    const engine::Ref<engine::GameObject> oldHome(home->gameObject());
    Tap(TabOf(ButtonType::Troops));
    engine::Ref<MainMenuCardCtrl> cards = Find<MainMenuCardCtrl>();
    ASSERT_TRUE(cards);
    EXPECT_EQ(tabs->curClickBtn(), ButtonType::Troops);
    EXPECT_EQ(tabs->preClickBtn, ButtonType::Home);
    EXPECT_EQ(Marks(), "x..");
    // Troops lies left of home: the cards come from the left, the home panel leaves right.
    ASSERT_TRUE(tabs->isMoveing);
    t.Step();
    EXPECT_LT(RootX(cards->gameObject()), 0.0f);
    EXPECT_GT(RootX(oldHome.get()), 0.0f);
    // Taps while it slides change nothing.
    Tap(TabOf(ButtonType::Home));
    EXPECT_EQ(tabs->curClickBtn(), ButtonType::Troops);
    t.StepSeconds(tabs->moveTime + 0.05f);
    EXPECT_FALSE(tabs->isMoveing);
    EXPECT_FALSE(oldHome) << "the old panel is gone";
    EXPECT_FLOAT_EQ(RootX(cards->gameObject()), 0.0f);
    EXPECT_FALSE(cards->acquireCard().empty()) << "the collection that exists";

    Tap(TabOf(ButtonType::Home));
    auto* again = Find<MainMenuHomeContrl>();
    ASSERT_TRUE(again);
    t.Step();
    EXPECT_GT(RootX(again->gameObject()), 0.0f);
    t.StepSeconds(tabs->moveTime + 0.05f);
    EXPECT_FLOAT_EQ(RootX(again->gameObject()), 0.0f);
    EXPECT_FALSE(cards);
    EXPECT_EQ(again->markers().size(), 5u);

    // The cards' own back button leads home too.
    Tap(TabOf(ButtonType::Troops));
    t.StepSeconds(tabs->moveTime + 0.05f);
    cards = Find<MainMenuCardCtrl>();
    ASSERT_TRUE(cards);
    Tap(cards->btnBack.get());
    t.Step(2);
    EXPECT_EQ(tabs->curClickBtn(), ButtonType::Home);
    ASSERT_TRUE(Find<MainMenuHomeContrl>());
    EXPECT_EQ(Marks(), ".x.");
}

TEST_F(Tabs, SettingsAndWarehouseButtonsReachTheirPanels) {
    ASSERT_TRUE(OpenMenu(7, 7));
    auto* settings = Find<zorby::GameSettingController>(true);
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->gameObject()->activeSelf());
    Tap(home->btnSetting.get());
    EXPECT_TRUE(settings->gameObject()->activeSelf());
    Tap(settings->closeBtn.get());
    EXPECT_FALSE(settings->gameObject()->activeSelf());

    int warehouse = 0;
    EventBus::Subscribe(MsgType::ON_CLICK_WAREROOM, this, "warehouse",
                        std::function<void()>([&] { ++warehouse; }));
    Tap(home->mBtn.get());
    EXPECT_EQ(warehouse, 1);
}

TEST_F(Tabs, TheWarehouseBarFloatsOverTheWarehouseOfTheNextLevel) {
    struct Case {
        int completed;
        int row;  // of the farm table
    };
    zorby_test::WidenToEighty();
    auto& farm = brisko::DataManager::Instance().csvData->GoldOutput;
    farm[2].GlodIconPostion = {4, 3, 6};
    farm[79].GlodIconPostion = {-5, 2, 10};
    for (Case c : {Case{2, 3}, Case{79, 80}, Case{120, 80}}) {
        SCOPED_TRACE(c.completed);
        ASSERT_TRUE(OpenMenu(c.completed, c.completed));
        const auto& p = farm[c.row - 1].GlodIconPostion;
        const engine::Vector3 s = engine::Camera::main()->WorldToScreenPoint({p[0], p[1], p[2]});
        const engine::Vector2 at = ScreenOf(home->mSliderTrans.get());
        EXPECT_NEAR(at.x, s.x, 0.5f);
        EXPECT_NEAR(at.y, s.y, 0.5f);
    }
}

TEST_F(Tabs, TheMeadowIsWalkableForTheFarmers) {
    ASSERT_TRUE(OpenMenu(7, 7));
    ASSERT_TRUE(engine::NavMesh::hasNavMesh()) << "baked from the scene's ground";
    // Where the farm stands and out to the trees at its sides.
    for (engine::Vector3 p :
         {engine::Vector3(0, 0, 0), engine::Vector3(-10, 0, -5), engine::Vector3(10, 0, 25)}) {
        engine::NavMeshHit hit;
        EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 0.5f)) << p.x << ", " << p.z;
    }
}
