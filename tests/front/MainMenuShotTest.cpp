// The main menu drawn in a 450 x 800 window, reached as a player does, through the battle
// screen's home button: the home panel with its level row, FIGHT and settings, the tab bar
// and the gold. Written next to the build as main_menu.png.
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/menu/LevelInfoItem.h"
#include "game/menu/MainMenuHomeContrl.h"
#include "game/menu/MainMenuTabsContrl.h"
#include "game/menu/TabsBtnItem.h"
#include "tests/front/ShotFixture.h"

using zorby_test::GridScenario;
using zorby_test::ShotTest;

namespace {

template <class T>
T* Find() {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (T* c = root->GetComponentInChildren<T>()) return c;
    return nullptr;
}

// The screen point at a fraction of a widget's rectangle, on an overlay or a camera canvas.
engine::Vector2 At(engine::GameObject* widget, float fx = 0.5f, float fy = 0.5f) {
    engine::Vector3 c[4];
    widget->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    // Corners run bottom-left, top-left, top-right, bottom-right, in 3D on a camera canvas.
    const engine::Vector3 p = c[0] + (c[3] - c[0]) * fx + (c[1] - c[0]) * fy;
    engine::Canvas* canvas = engine::FindCanvasAbove(widget);
    return engine::RectTransformUtility::WorldToScreenPoint(canvas->rootCanvas()->eventCamera(), p);
}

bool Orange(engine::Color32 c) {
    return c.r > 190 && c.g > 90 && c.g < 160 && c.b < 80;
}
bool Red(engine::Color32 c) {
    return c.r > 190 && c.g < 110 && c.b < 100;
}
bool Blue(engine::Color32 c) {
    return c.b > 170 && c.b > c.r + 60;
}

}  // namespace

class MainMenuShot : public ShotTest {};

TEST_F(MainMenuShot, TheHomePanelReadsAtAGlance) {
    // A player seven levels in, every reward so far collected.
    auto& player = brisko::SaveManager::Instance().playerConfig;
    player.curLevelID = 7;
    player.maxUnlockLvOutBattle = 7;
    brisko::SaveManager::Instance().SavePlayerCfg();
    s->Tap(GridScenario::Centre(s->screen->homeBtn.get()));
    for (int f = 0; f < 300 && engine::SceneManager::GetActiveScene().name() != "MainCity"; ++f)
        t->Step(1);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "MainCity");
    t->Step(40);  // the panel is up, the tips have risen half way
    auto* home = Find<zorby::MainMenuHomeContrl>();
    auto* tabs = Find<zorby::MainMenuTabsContrl>();
    ASSERT_TRUE(home && tabs);
    const auto px = Draw("main_menu.png");

    EXPECT_TRUE(Orange(Pixel(px, At(home->btnFight->gameObject(), 0.15f, 0.5f))))
        << "FIGHT is the orange button";
    const zorby::LevelInfoItem& next = *home->markers()[2];
    ASSERT_EQ(next.level(), 8);
    EXPECT_TRUE(Red(Pixel(px, At(next.lvbgRed.get(), 0.15f, 0.15f))))
        << "the next level's plate is red";
    EXPECT_TRUE(Blue(Pixel(px, At(home->markers()[0]->lvbgBlue.get(), 0.15f, 0.15f))))
        << "a level done is blue";
    const engine::Color32 tip = Pixel(px, At(next.tipIcon->gameObject()));
    EXPECT_FALSE(tip.r == tip.g && tip.g == tip.b) << "the soldier it brings shows in its tip";
    EXPECT_TRUE(Blue(Pixel(px, At(tabs->tasBtnItems[1]->goSelect.get(), 0.1f, 0.5f))))
        << "the home tab is marked";
}
