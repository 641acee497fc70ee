// Draws known frames in a hidden window and reads the pixels back. Needs a display (CTest runs
// it under xvfb-run); skipped without one.
#include <cstdlib>

#include "engine/testing/Harness.h"
#include "front/Renderer.h"
#include "front/Window.h"
#include "gtest/gtest.h"

using front::FrameDraw;

namespace {

class Gl : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
        if (!window.Open(200, 300, "test", true)) GTEST_SKIP() << "no OpenGL 3.3 window here";
        ASSERT_TRUE(renderer.Init("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    }
    engine::Color32 Pixel(const std::vector<uint8_t>& rgba, int x, int yFromTop) {
        const uint8_t* p = &rgba[(static_cast<size_t>(yFromTop) * window.width() + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    front::Window window;
    front::Renderer renderer;
};

}  // namespace

TEST_F(Gl, AdOverlaysCoverTheScreenWhereTheSdkSaysSo) {
    FrameDraw frame;
    frame.clearColor = engine::Color(1, 0, 0, 1);
    frame.bannerShown = true;
    frame.bannerAtTop = false;
    frame.bannerHeight = 40;
    renderer.Draw(frame, window.width(), window.height());
    auto px = renderer.ReadPixels(window.width(), window.height());
    EXPECT_EQ(Pixel(px, 100, 10).r, 255);                  // above the banner: the clear colour
    EXPECT_LT(Pixel(px, 2, window.height() - 5).r, 60);    // the dark strip at the bottom

    frame.fullScreenAd = "Rewarded ad - 3";
    renderer.Draw(frame, window.width(), window.height());
    px = renderer.ReadPixels(window.width(), window.height());
    EXPECT_LT(Pixel(px, 5, 5).r, 60);  // the placeholder covers everything
    int bright = 0;                    // and shows its countdown text
    for (int y = 0; y < window.height(); ++y)
        for (int x = 0; x < window.width(); ++x) bright += Pixel(px, x, y).g > 200 ? 1 : 0;
    EXPECT_GT(bright, 20);
}

TEST_F(Gl, UiQuadsDrawInOrderWithTheirColours) {
    FrameDraw frame;
    frame.clearColor = engine::Color::black();
    front::UIItem back, front;
    back.corners[0] = {0, 0};
    back.corners[1] = {0, 100};
    back.corners[2] = {100, 100};
    back.corners[3] = {100, 0};
    back.color = engine::Color(0, 0, 1, 1);
    front = back;
    front.color = engine::Color(0, 1, 0, 0.5f);  // half transparent on top
    frame.ui = {back, front};
    renderer.Draw(frame, window.width(), window.height());
    auto px = renderer.ReadPixels(window.width(), window.height());
    engine::Color32 c = Pixel(px, 50, window.height() - 50);
    EXPECT_NEAR(c.g, 128, 3);
    EXPECT_NEAR(c.b, 127, 3);
    EXPECT_EQ(Pixel(px, 150, 10).g, 0);  // outside the quads
}
