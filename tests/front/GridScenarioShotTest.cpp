// The grid scenario played in a 450 x 800 window and drawn: the picture a player sees after
// buying, merging, swapping and selling. Written next to the build as grid_scenario.png.
#include <cstdlib>
#include <filesystem>

#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/testing/Harness.h"
#include "front/Renderer.h"
#include "front/SceneCollector.h"
#include "front/Window.h"
#include "game/GameComponents.h"
#include "tests/support/GridScenario.h"

using zorby_test::GridScenario;

namespace {
constexpr int kWidth = 450, kHeight = 800;

engine::Color32 Pixel(const std::vector<uint8_t>& rgba, engine::Vector2 screen) {
    const int x = static_cast<int>(screen.x), yFromTop = kHeight - 1 - static_cast<int>(screen.y);
    const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * kWidth + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
}  // namespace

TEST(GridScenarioShot, ThePlayedGridIsDrawnWithTilesFiguresButtonsAndGold) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    front::Window window;
    if (!window.Open(kWidth, kHeight, "grid scenario", true)) GTEST_SKIP() << "no OpenGL 3.3 window here";
    front::Renderer renderer;
    ASSERT_TRUE(renderer.Init("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));

    engine::testing::TempDir data;
    engine::EngineSettings settings;
    settings.contentDir = ZORBY_BUILT_CONTENT;
    settings.persistentDir = data.path();
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    engine::testing::TestEngine t(settings);
    zorby::RegisterGameComponents();
    GridScenario s([&](int n) { t.Step(n); });
    s.Enter(ZORBY_BUILT_CONTENT);
    s.Handover();
    const int a = s.Buy(), b = s.Buy();
    s.Drag(a, b);                 // merge: b holds the bigger stack
    const int c = s.Buy();        // a fresh star-1 stack next to it
    s.Drag(c, b);                 // swap them
    const int d = s.Buy();
    s.Drag(d, -1);                // sell one
    s.Buy();
    t.Step(60);

    front::SceneCollector collector;
    front::FrameDraw frame;
    collector.Collect(t.engine(), kWidth, kHeight, frame);
    renderer.Draw(frame, kWidth, kHeight);
    const auto px = renderer.ReadPixels(kWidth, kHeight);
    const auto shot = std::filesystem::path(ZORBY_SHOT_DIR) / "grid_scenario.png";
    ASSERT_TRUE(front::WritePng(shot.string(), px, kWidth, kHeight));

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
