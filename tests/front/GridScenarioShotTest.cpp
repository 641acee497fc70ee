// The grid scenario played in a 450 x 800 window and drawn: the picture a player sees after
// buying, merging, swapping and selling. Written next to the build as grid_scenario.png.
#include "tests/front/ShotFixture.h"

using zorby_test::GridScenario;

class GridScenarioShot : public zorby_test::ShotTest {};

TEST_F(GridScenarioShot, ThePlayedGridIsDrawnWithTilesFiguresButtonsAndGold) {
    GridScenario& s = *this->s;
    const int a = s.Buy(), b = s.Buy();
    s.Drag(a, b);                 // merge: b holds the bigger stack
    const int c = s.Buy();        // a fresh star-1 stack next to it
    s.Drag(c, b);                 // swap them
    const int d = s.Buy();
    s.Drag(d, -1);                // sell one
    s.Buy();
    t->Step(60);
    const auto px = Draw("grid_scenario.png");

    // The buy button plate is drawn where a finger presses it, not the sky behind.
    const engine::Color32 sky = Pixel(px, {5, kHeight - 5.0f});
    const engine::Color32 buy = Pixel(px, GridScenario::Centre(s.screen->buyBtn.get()));
    EXPECT_FALSE(buy.r == sky.r && buy.g == sky.g && buy.b == sky.b);
    // Every occupied cell shows its figures over its tile: the centre pixel differs from an
    // empty locked tile's.
    const engine::Color32 lockedTile = Pixel(px, s.CellScreen(24));
    for (int i = 0; i < brisko::PlayerConfig::kGridCells; ++i) {
        if (GridScenario::Cells()[i] <= 0) continue;
        const engine::Color32 cell = Pixel(px, s.CellScreen(i));
        EXPECT_FALSE(cell.r == lockedTile.r && cell.g == lockedTile.g && cell.b == lockedTile.b) << "cell " << i;
    }
}
