/*
 * Runs UI tweens on real components by stepping the engine, and checks them at the start, half way
 * and after the end. A second test destroys the targets while their tweens are still running.
 */
#include "engine/ui/UITweens.h"

#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;

namespace {
class UiTweens : public zorby_test::UiTest {};
}  // namespace

TEST_F(UiTweens, AnchoredPositionFadeColourAndCounterReachTheirEnds) {
    Canvas* canvas = MakeCanvas();
    Image* image = MakeImage(canvas, "panel", {0, 0});
    RectTransform* rect = image->rectTransform();
    auto* group = image->gameObject()->AddComponent<CanvasGroup>();
    auto* text = MakeRect(canvas, "gold", {0, 0}, {200, 50})->gameObject()->AddComponent<Text>();

    UITweens::AnchorPos(rect, {100, -50}, 0.5f).SetEase(Ease::Linear);
    UITweens::Fade(group, 0.0f, 0.5f);
    UITweens::ToColor(image, Color::red(), 0.5f);
    UITweens::Counter(text, 0, 500, 0.5f, [](int v) { return "+" + std::to_string(v); }).SetEase(Ease::Linear);
    EXPECT_EQ(text->text, "+0");  // shows the start at once
    t.Step(16);                   // half way (the first tick is the frame after the start)
    // With a linear ease, half the time is half the way: about 50 of 100 units here and about 250
    // of 500 on the counter. The fade and the colour set no ease and are checked only at their
    // ends.
    EXPECT_NEAR(rect->anchoredPosition().x, 50.0f, 4.0f);
    // Skips the "+" that the formatter puts in front of the number.
    int shown = std::stoi(text->text.substr(1));
    EXPECT_GT(shown, 200);
    EXPECT_LT(shown, 300);
    t.Step(20);
    EXPECT_TRUE(rect->anchoredPosition() == Vector2(100, -50));
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_TRUE(image->color == Color::red());
    EXPECT_EQ(text->text, "+500");
}

TEST_F(UiTweens, ATweenOnADestroyedTextDiesQuietly) {
    Canvas* canvas = MakeCanvas();
    auto* text = MakeRect(canvas, "gold", {0, 0}, {200, 50})->gameObject()->AddComponent<Text>();
    Image* image = MakeImage(canvas, "icon", {0, 0});
    Tween count = UITweens::Counter(text, 0, 100, 1.0f);
    Tween fade = UITweens::Fade(image, 0.0f, 1.0f);
    t.Step(5);
    Object::Destroy(text->gameObject());
    Object::Destroy(image->gameObject());
    // Steps on long after the targets are gone: the handles must read inactive, with nothing
    // logged on the way.
    t.Step(70);
    EXPECT_FALSE(count.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(t.log().Count(LogLevel::Error), 0);
    EXPECT_EQ(t.log().Count(LogLevel::Warning), 0);
}
