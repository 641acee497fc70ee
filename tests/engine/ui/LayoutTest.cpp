/*
 * Checks the arithmetic of the UI layout: where anchors, pivot and size put a rectangle, how much
 * a canvas scaler enlarges it, and how screen points and local points map onto each other. The
 * anchor tests use bare rectangles in an engine of their own, without a canvas. The canvas tests
 * run on the UI fixture; where a canvas or the screen has to settle, they step a frame before
 * reading positions. Expected values are worked out by hand from the sizes set in each test.
 */
#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using zorby_test::ExpectNear;
using zorby_test::UiTest;

namespace {

// Overload for 3D points beside the imported ExpectNear. Comparing by component lets a failure
// show which axis is off.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// The lower left corner and the size fix a rectangle completely, so the other corners need no
// check of their own.
void ExpectRect(Rect r, Rect want) {
    ExpectNear(r.min(), want.min());
    ExpectNear(r.size(), want.size());
}

// One row of the anchor table: the first five vectors are set on the child, the rest are what the
// layout must answer.
struct LayoutCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // The anchor point in the parent plus anchoredPosition. In BottomLeft the anchor is the
    // parent's corner (-100, -50), and adding (5, 5) gives (-95, -45).
    Vector2 localPosition;  // expected, in the 200 x 100 parent centred on its pivot
    // Its minimum is minus pivot times size: in TopRight a pivot of (1, 1) and a size of 50 x 20
    // give (-50, -20).
    Rect rect;              // expected, relative to the child's pivot
    // Distances from the anchor corners to the matching corners of the rectangle. In TopRight the
    // rectangle spans (40, 20) to (90, 40) in the parent and both anchors sit at (100, 50), which
    // gives (-60, -30) and (-10, -10).
    Vector2 offsetMin, offsetMax;
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class AnchorLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    engine::testing::TestEngine t;
};

// Has no parent rectangle to stretch against, so its sizeDelta is simply its size.
RectTransform* MakeParent(Vector2 size) {
    auto* parent = GameObject::Create("parent")->AddComponent<RectTransform>();
    parent->set_sizeDelta(size);
    return parent;
}

// Parents the object before its anchors are set, so that they refer to the given parent's
// rectangle from the start.
RectTransform* MakeChild(RectTransform* parent, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                         Vector2 anchoredPosition, Vector2 sizeDelta) {
    GameObject* go = GameObject::Create("child");
    go->transform()->SetParent(parent->transform(), false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->set_anchorMin(anchorMin);
    rt->set_anchorMax(anchorMax);
    rt->set_pivot(pivot);
    rt->set_sizeDelta(sizeDelta);
    rt->set_anchoredPosition(anchoredPosition);
    return rt;
}

}  // namespace

TEST_P(AnchorLayout, PlacesThePivotAndSizesTheRect) {
    const LayoutCase& c = GetParam();
    RectTransform* rt = MakeChild(MakeParent({200, 100}), c.anchorMin, c.anchorMax, c.pivot,
                                  c.anchoredPosition, c.sizeDelta);
    Vector3 lp = rt->transform()->localPosition();
    ExpectNear(Vector2(lp.x, lp.y), c.localPosition);
    ExpectRect(rt->rect(), c.rect);
    ExpectNear(rt->offsetMin(), c.offsetMin);
    ExpectNear(rt->offsetMax(), c.offsetMax);
    // Reading the position back must return the input, whatever the anchors and pivot made of it
    // in between.
    ExpectNear(rt->anchoredPosition(), c.anchoredPosition);
}

// The size is the span between the anchors plus sizeDelta. In Stretch the anchors span the whole
// 200 x 100 parent, so (-20, -10) leaves 180 x 90 with margins of 10 and 5. TopBar stretches
// across but not up: 200 + 0 wide, 0 + 30 high, hanging down from the top edge at y = 50 because
// its pivot is at the top.
INSTANTIATE_TEST_SUITE_P(RectTransform, AnchorLayout,
                         ::testing::Values(LayoutCase{"Centred",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {10, 20},
                                                      {40, 30},
                                                      {10, 20},
                                                      {-20, -15, 40, 30},
                                                      {-10, 5},
                                                      {30, 35}},
                                           LayoutCase{"BottomLeft",
                                                      {0, 0},
                                                      {0, 0},
                                                      {0, 0},
                                                      {5, 5},
                                                      {40, 30},
                                                      {-95, -45},
                                                      {0, 0, 40, 30},
                                                      {5, 5},
                                                      {45, 35}},
                                           LayoutCase{"TopRight",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-10, -10},
                                                      {50, 20},
                                                      {90, 40},
                                                      {-50, -20, 50, 20},
                                                      {-60, -30},
                                                      {-10, -10}},
                                           LayoutCase{"Stretch",
                                                      {0, 0},
                                                      {1, 1},
                                                      {.5f, .5f},
                                                      {0, 0},
                                                      {-20, -10},
                                                      {0, 0},
                                                      {-90, -45, 180, 90},
                                                      {10, 5},
                                                      {-10, -5}},
                                           LayoutCase{"TopBar",
                                                      {0, 1},
                                                      {1, 1},
                                                      {.5f, 1},
                                                      {0, 0},
                                                      {0, 30},
                                                      {0, 50},
                                                      {-100, -30, 200, 30},
                                                      {0, -30},
                                                      {0, 0}},
                                           LayoutCase{"PivotTopLeft",
                                                      {.5f, .5f},
                                                      {.5f, .5f},
                                                      {0, 1},
                                                      {0, 0},
                                                      {40, 30},
                                                      {0, 0},
                                                      {0, -30, 40, 30},
                                                      {0, -30},
                                                      {40, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransform, ChildrenFollowTheirParentAndDirectMoves) {
    engine::testing::TestEngine t;
    RectTransform* parent = MakeParent({200, 100});
    RectTransform* corner = MakeChild(parent, {0, 0}, {0, 0}, {0, 0}, {5, 5}, {40, 30});
    RectTransform* fill = MakeChild(parent, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -10});

    // The parent grows: the corner child stays 5 units in from its corner, the fill stretches.
    parent->set_sizeDelta({400, 200});
    // The grown parent reaches from (-200, -100) to (200, 100), and 5 units in from its lower left
    // corner is (-195, -95).
    ExpectNear(Vector2(corner->transform()->localPosition()), Vector2(-195, -95));
    ExpectNear(corner->anchoredPosition(), Vector2(5, 5));
    // The size difference of (-20, -10) is unchanged and now applies to 400 x 200.
    ExpectNear(fill->rect().size(), Vector2(380, 190));

    // A tween or SetParent moving the Transform itself is taken over by the layout.
    corner->transform()->set_localPosition({0, 0, 7});
    // The anchored position is recomputed from the anchor corner: the parent's centre lies (200,
    // 100) away from (-200, -100).
    ExpectNear(corner->anchoredPosition(), Vector2(200, 100));
    // Anchors govern x and y alone, so a depth set on the Transform has to survive.
    EXPECT_FLOAT_EQ(corner->transform()->localPosition().z, 7.0f);

    // Edges and sizes can be set directly while the anchors stay.
    fill->set_offsetMin({20, 10});
    ExpectNear(fill->offsetMin(), Vector2(20, 10));
    ExpectNear(fill->offsetMax(), Vector2(-10, -5));
    // Moving one corner leaves the opposite one in place: 400 - 20 - 10 is 370, and 200 - 10 - 5
    // is 185.
    ExpectNear(fill->rect().size(), Vector2(370, 185));
    // With the anchors still 400 apart, a width of 150 has to come from a negative size
    // difference, not from moved anchors.
    fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
    EXPECT_NEAR(fill->rect().width, 150, 1e-3);
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));
}

// A prefab laid out in its file keeps its anchored place when made under a canvas, and an
// unscaled overlay canvas maps canvas space onto screen pixels.
TEST_F(UiTest, PrefabLayoutUnderAnOverlayCanvas) {
    t.WriteContent("Resources/Prefabs/UI/Badge.json", R"({
        "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [50, 50], "sizeDelta": [80, 40]},
            {"type": "Image", "color": "#FF0000"}],
        "children": [{"name": "Label", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
            {"type": "Text", "text": "hi", "alignment": "MiddleCenter"}]}]
    })");
    Canvas* canvas = MakeCanvas();
    GameObject* badge = Instantiate(Resources::LoadPrefab("Prefabs/UI/Badge"), canvas->transform());
    ASSERT_NE(badge, nullptr);
    t.Step();
    auto* rt = badge->GetComponent<RectTransform>();
    ExpectNear(rt->anchoredPosition(), Vector2(50, 50));
    ExpectNear(badge->transform()->position(), Vector3(50, 50, 0));
    Vector3 corners[4];
    // The label's anchors span the badge and its sizeDelta is zero, so its corners are those of
    // the badge: (50, 50) and, 80 x 40 further, (130, 90). Index 0 is the lower left corner and
    // index 2 the upper right.
    badge->transform()->Find("Label")->gameObject()->GetComponent<RectTransform>()->GetWorldCorners(
        corners);
    ExpectNear(corners[0], Vector3(50, 50, 0));
    ExpectNear(corners[2], Vector3(130, 90, 0));
    EXPECT_EQ(badge->transform()->Find("Label")->gameObject()->GetComponent<Text>()->alignment,
              TextAnchor::MiddleCenter);
    EXPECT_EQ(t.log().Count(LogLevel::Error), 0);
}

TEST(CanvasScaler, ScaleFactorFollowsTheScreen) {
    engine::testing::TestEngine t;
    struct Case {
        int w, h;
        CanvasScaler::ScreenMatchMode mode;
        float match, factor;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // Factors are relative to a 720 x 1280 reference. A 1440 x 1280 screen has ratios 2 in width
    // and 1 in height: Expand takes the smaller, Shrink the larger, and a match of 0.5 gives their
    // geometric mean, the square root of 2. A match of 0 follows the width and 1 the height, so
    // 720 x 1440 gives 1 or 1440 / 1280 = 1.125.
    const Case cases[] = {
        {720, 1280, M::MatchWidthOrHeight, 0.0f, 1.0f},
        {1080, 1920, M::MatchWidthOrHeight, 0.0f, 1.5f},
        {720, 1440, M::MatchWidthOrHeight, 0.0f, 1.0f},
        {720, 1440, M::MatchWidthOrHeight, 1.0f, 1.125f},
        {720, 1440, M::MatchWidthOrHeight, 0.5f, std::sqrt(1.125f)},
        {1440, 1280, M::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},
        {1440, 1280, M::Expand, 0.0f, 1.0f},
        {1440, 1280, M::Shrink, 0.0f, 2.0f},
    };
    CanvasScaler& scaler = *t.Spawn<CanvasScaler>();
    for (const Case& c : cases) {
        scaler.screenMatchMode = c.mode;
        scaler.matchWidthOrHeight = c.match;
        // The loop runs inside a single test, so the streamed text is what tells a failing row
        // from the others.
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.w, c.h), c.factor, 1e-4)
            << c.w << "x" << c.h << " match " << c.match;
    }
    // In this mode the screen size passed in has no influence; the fixed factor comes back as it
    // is.
    scaler.uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(scaler.ComputeScaleFactor(100, 100), 1.5f);
}

TEST_F(UiTest, ScaledCanvasKeepsTheReferenceLayout) {
    Screen::SetSize(1440, 2560);
    Canvas* canvas = MakeCanvas();
    canvas->gameObject()->AddComponent<CanvasScaler>();
    RectTransform* box = MakeRect(canvas, "box", {100, 0}, {50, 50});
    t.Step();
    // The rectangle is in canvas units, so 1440 x 2560 pixels at a factor of 2 still measure 720 x
    // 1280.
    ExpectNear(canvas->rectTransform()->rect().size(), Vector2(720, 1280));
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    // Positions are in pixels: the centre is at (720, 1280), and 100 canvas units to the right
    // make 200 pixels.
    ExpectNear(box->transform()->position(), Vector3(720 + 200, 1280, 0));
    // The box is 50 units wide, so it reaches 50 pixels to each side of its centre: 45 is inside,
    // 55 is outside.
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, {720 + 200 + 45, 1280}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, {720 + 200 + 55, 1280}));

    // The window changes size: the canvas follows at the end of the frame.
    Screen::SetSize(720, 1280);
    t.Step();
    ExpectNear(box->transform()->position(), Vector3(360 + 100, 640, 0));
}

TEST_F(UiTest, ScaledCanvasRejectsABrokenReferenceFromItsFile) {
    // A reference width of 0 cannot serve as a divisor, and a match of 3 is outside the range from
    // 0 to 1. Both come from data, so loading has to correct them and go on.
    t.WriteContent("Scenes/Menu.json", R"({"roots": [{"name": "Canvas", "components": [
        {"type": "Canvas"},
        {"type": "CanvasScaler", "referenceResolution": [0, 1280], "matchWidthOrHeight": 3}]}]})");
    t.LoadScene("Menu");
    auto* scaler = GameObject::Find("Canvas")->GetComponent<CanvasScaler>();
    // The reference falls back to the default as a whole, while the match is clamped to the
    // nearest end of its range.
    EXPECT_EQ(scaler->referenceResolution, Vector2(720, 1280));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "reference resolution"));
}

// A camera canvas fills the view at its plane distance: canvas points land on the screen
// where an overlay canvas would put them, and convert back through the camera.
TEST_F(UiTest, CameraCanvasAndScreenConversions) {
    GameObject* camGo = GameObject::Create("cam");
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    Canvas* canvas = MakeCanvas();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    canvas->planeDistance = 10;
    RectTransform* box = MakeRect(canvas, "box", {100, -200}, {40, 40});
    t.Step();
    // The canvas moves itself in front of the camera, which looks along +z from the origin.
    ExpectNear(canvas->transform()->position(), Vector3(0, 0, 10));
    EXPECT_EQ(canvas->eventCamera(), cam);

    Vector2 screen = RectTransformUtility::WorldToScreenPoint(cam, box->transform()->position());
    ExpectNear(screen, ScreenAt({100, -200}), 1e-2f);
    Vector2 local;
    // The result is relative to the box's pivot: (110, -195) minus (100, -200) is (10, 5).
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, ScreenAt({110, -195}),
                                                                         cam, local));
    ExpectNear(local, {10, 5}, 1e-2f);
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
        canvas->rectTransform(), ScreenAt({-300, 500}), cam, local));
    ExpectNear(local, {-300, 500}, 1e-2f);

    // Seen edge-on or from behind, the rectangle has no point under the pointer.
    camGo->transform()->set_eulerAngles({0, 90, 0});
    // A world-space canvas stays where it is; in camera mode it would follow the turned camera and
    // face it again.
    canvas->renderMode = RenderMode::WorldSpace;
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, ScreenAt({0, 0}),
                                                                          cam, local));
    camGo->transform()->set_eulerAngles({0, 180, 0});
    // The line of sight now points away from the canvas, so the plane could be met only behind the
    // camera, and that must not count.
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, ScreenAt({0, 0}),
                                                                          cam, local));
    // A null rectangle is reported in the log and answered with false instead of crashing.
    EXPECT_FALSE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(nullptr, {0, 0}, cam, local));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "no rectangle"));
}

TEST_F(UiTest, OverlayLocalPointsFollowRotation) {
    Canvas* canvas = MakeCanvas();
    RectTransform* box = MakeRect(canvas, "box", {100, 200}, {60, 20});
    Vector2 local;
    // Without a camera, screen pixels are taken directly as positions on the overlay canvas.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, ScreenAt({110, 210}),
                                                                         nullptr, local));
    ExpectNear(local, {10, 10});
    box->transform()->set_localEulerAngles({0, 0, 90});
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(box, ScreenAt({100, 225}),
                                                                         nullptr, local));
    // After a quarter turn the box's own x axis points up the screen, so 25 above its centre reads
    // as 25 along x.
    ExpectNear(local, {25, 0});
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(box, ScreenAt({100, 225})));
    // The turned box is 20 wide and 60 high on screen. A point 25 to the right, inside before the
    // turn, is now past the half width of 10.
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(box, ScreenAt({125, 200})));
}
