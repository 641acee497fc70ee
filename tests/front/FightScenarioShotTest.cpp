// Level 1 fought in a 450 x 800 window and drawn twice: in the middle of the fight (both
// armies, their HP bars, an effect) and on the result panel. Written next to the build as
// fight_scenario.png and result_panel.png.
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/battle/Hud.h"
#include "tests/front/ShotFixture.h"

using zorby_test::GridScenario;
using zorby_test::ShotTest;

namespace {

// Pixels of a screen rectangle of a widget that pass `test`.
template <class Test>
int CountIn(const std::vector<uint8_t>& rgba, engine::Component* widget, Test test) {
    auto* rt = widget->GetComponent<engine::RectTransform>();
    engine::Vector3 c[4];
    rt->GetWorldCorners(c);
    int n = 0;
    for (float y = c[0].y; y <= c[2].y; y += 1.0f)
        for (float x = c[0].x; x <= c[2].x; x += 1.0f) n += test(ShotTest::Pixel(rgba, {x, y})) ? 1 : 0;
    return n;
}

bool Gold(engine::Color32 c) { return c.r > 200 && c.g > 160 && c.r > c.b + 60; }

// Some unit of the side whose body is in view and whose HP bar shows: the bar's coloured end
// (the right one, while most of the life is left) and the middle of its body.
struct Seen {
    engine::Vector2 body, bar;
};
bool FindSeen(const zorby::SoldierList& side, Seen& out) {
    for (const auto& unit : side) {
        if (!unit || unit->IsDead || !unit->hpBar() || !unit->hpBar()->transform()) continue;
        if (unit->CurHp() * 10 < unit->sData().maxHp * 7) continue;
        engine::Transform* bar = unit->hpBar()->transform();
        if (!bar->gameObject()->activeInHierarchy()) continue;
        const engine::Vector3 at = unit->transform()->position();
        out.body = GridScenario::ScreenOf(at + engine::Vector3(0, 0.8f * unit->sData().originScale, 0));
        out.bar = GridScenario::ScreenOf(bar->TransformPoint(engine::Vector3(0.35f, 0, 0)));
        return true;
    }
    return false;
}

// The effect of a blow that killed: the death burst and the blood.
bool FightEffectInScene() {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects()) {
        const std::string& name = root->name();
        if (!root->activeSelf() || name.rfind("FX_", 0) != 0) continue;
        for (const char* blow : {"DEAD", "Blood"})
            if (name.find(blow) != std::string::npos) return true;
    }
    return false;
}

}  // namespace

class FightScenarioShot : public ShotTest {};

TEST_F(FightScenarioShot, TheFightAndItsResultAreDrawnSoThatAPlayerCanReadThem) {
    GridScenario& s = *this->s;
    engine::testing::TestEngine& t = *this->t;
    s.BuyAndMerge();

    s.Tap(GridScenario::Centre(s.screen->battleBtn.get()));
    Seen knight, enemy;
    bool seen = false;
    for (int f = 0; f < 60 * 30 && !seen; ++f) {
        t.Step(1);
        seen = s.battle->mBattleStarted && FindSeen(s.battle->mKnightSoldiers, knight) &&
               FindSeen(s.battle->mEnemySoldiers, enemy) && FightEffectInScene();
    }
    ASSERT_TRUE(seen) << "both armies hurt and an effect playing";
    const auto fight = Draw("fight_scenario.png");
    // Mine royal blue, the enemy brick red; over each a bar of its side's colour.
    const engine::Color32 mine = Pixel(fight, knight.body), theirs = Pixel(fight, enemy.body);
    EXPECT_GT(mine.b, mine.r + 40) << "a knight reads blue";
    EXPECT_GT(theirs.r, theirs.b + 40) << "an enemy reads red";
    const engine::Color32 ownBar = Pixel(fight, knight.bar), enemyBar = Pixel(fight, enemy.bar);
    EXPECT_TRUE(ownBar.g > 180 && ownBar.r < 100) << "a knight's bar is green";
    EXPECT_TRUE(enemyBar.r > 180 && enemyBar.g < 100) << "an enemy's bar is red";

    zorby::GameEndController* panel = nullptr;
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (auto* p = root->GetComponentInChildren<zorby::GameEndController>(true)) panel = p;
    ASSERT_TRUE(panel);
    for (int f = 0; f < 60 * 60 && !panel->gameObject()->activeSelf(); ++f) t.Step(1);
    ASSERT_TRUE(panel->gameObject()->activeSelf()) << "the result panel is up";
    ASSERT_TRUE(panel->winPanel->activeSelf()) << "level 1 is won";
    t.Step(30);  // the panel settles
    const auto result = Draw("result_panel.png");
    engine::Text* title = panel->winPanel->transform()->Find("Title")->gameObject()->GetComponent<engine::Text>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "VICTORY");
    EXPECT_GT(CountIn(result, title, Gold), 200) << "VICTORY is written big in gold";
    engine::Transform* coin = panel->awardGold->transform()->parent()->Find("Coin");
    ASSERT_TRUE(coin);
    EXPECT_TRUE(Gold(Pixel(result, GridScenario::Centre(coin->GetComponent<engine::RectTransform>()))))
        << "the gold has its coin";
    EXPECT_GT(CountIn(result, panel->awardGold.get(), Gold), 30) << "and its amount";
    const engine::Color32 next = Pixel(result, GridScenario::Centre(panel->nextBtn.get()));
    EXPECT_TRUE(next.g > next.r + 40 && next.g > next.b) << "Next collects: a green button";
}
