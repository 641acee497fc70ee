#pragma once
// A level played in a 450 x 800 window, as on a phone held upright: the built content, a
// fresh save, the grid scenario, and a way to draw the frame, keep it as a PNG next to the
// build and read its pixels. Skips without a display or OpenGL 3.3.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "front/Renderer.h"
#include "front/SceneCollector.h"
#include "front/Window.h"
#include "game/GameComponents.h"
#include "gtest/gtest.h"
#include "tests/support/GridScenario.h"

namespace zorby_test {

class ShotTest : public ::testing::Test {
public:
    static constexpr int kWidth = 450, kHeight = 800;

    // The pixel at a screen point (origin bottom left), clamped to the picture.
    static engine::Color32 Pixel(const std::vector<uint8_t>& rgba, engine::Vector2 screen) {
        const int x = std::clamp(static_cast<int>(screen.x), 0, kWidth - 1);
        const int yFromTop = std::clamp(kHeight - 1 - static_cast<int>(screen.y), 0, kHeight - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * kWidth + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }

protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        if (!window.Open(kWidth, kHeight, "scenario", true)) GTEST_SKIP() << "no OpenGL 3.3 window here";
        ASSERT_TRUE(renderer.Init("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        engine::EngineSettings settings;
        settings.contentDir = ZORBY_BUILT_CONTENT;
        settings.persistentDir = data.path();
        settings.screenWidth = kWidth;
        settings.screenHeight = kHeight;
        t = std::make_unique<engine::testing::TestEngine>(settings);
        zorby::RegisterGameComponents();
        s = std::make_unique<GridScenario>([this](int n) { t->Step(n); });
        s->Enter(ZORBY_BUILT_CONTENT);
        s->Handover();
    }

    // Draws the current frame, writes it to the build folder as `file` and returns its pixels.
    std::vector<uint8_t> Draw(const std::string& file) {
        front::FrameDraw frame;
        collector.Collect(t->engine(), kWidth, kHeight, frame);
        renderer.Draw(frame, kWidth, kHeight);
        std::vector<uint8_t> px = renderer.ReadPixels(kWidth, kHeight);
        EXPECT_TRUE(front::WritePng((std::filesystem::path(ZORBY_SHOT_DIR) / file).string(), px, kWidth, kHeight));
        return px;
    }

    front::Window window;
    front::Renderer renderer;
    front::SceneCollector collector;
    engine::testing::TempDir data;
    std::unique_ptr<engine::testing::TestEngine> t;
    std::unique_ptr<GridScenario> s;
};

}  // namespace zorby_test
