/*
 * Checks sliders, canvas groups, button tints, rich text and grids, first on widgets built in code
 * and then on widgets read from scene and prefab JSON. Value rules are run from tables, and
 * pointer behaviour goes through the fixture's finger on a canvas of scale 1. Many settings are
 * plain fields, so a change to one shows only after the next step, setter or layout call, and the
 * tests make that call before they check. Out-of-range values in files are expected to be
 * corrected and logged.
 */
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gmock/gmock.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using ::testing::ElementsAre;
using zorby_test::UiTest;

namespace {

// The range, the rounding flag and `set` go in; `value` and `normalized` are what must come out.
// googletest finds PrintTo by the argument's type and uses it to describe a failing case.
struct SliderCase {
    float min, max;
    bool whole;
    float set, value, normalized;
    friend void PrintTo(const SliderCase& c, std::ostream* os) {
        *os << "[" << c.min << ", " << c.max << "]" << (c.whole ? " whole" : "") << " set "
            << c.set;
    }
};

// Stands apart from UiTest because these cases need no canvas or pointer, only an engine to spawn
// the slider in.
class SliderValues : public ::testing::TestWithParam<SliderCase> {
protected:
    engine::testing::TestEngine t;
};

}  // namespace

TEST_P(SliderValues, AreClampedAndRounded) {
    const SliderCase& c = GetParam();
    auto* s = t.Spawn<Slider>();
    // The range and the rounding are in place before the value, so set_value works under the
    // case's own rules: 3.6 in 0 to 10 with whole numbers becomes 4, and 4 / 10 gives 0.4.
    s->set_minValue(c.min);
    s->set_maxValue(c.max);
    s->set_wholeNumbers(c.whole);
    s->set_value(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.value);
    EXPECT_FLOAT_EQ(s->normalizedValue(), c.normalized);
}

// The normalized value is (value - min) / (max - min), so 0 in -5 to 5 gives 0.5. The last case
// has an empty range, where that would divide by zero: the value is held at 5 and the normalized
// value is 0.
INSTANTIATE_TEST_SUITE_P(Slider, SliderValues,
                         ::testing::Values(SliderCase{0, 1, false, 0.25f, 0.25f, 0.25f},
                                           SliderCase{0, 1, false, 1.7f, 1.0f, 1.0f},
                                           SliderCase{0, 1, false, -3.0f, 0.0f, 0.0f},
                                           SliderCase{0, 10, true, 3.4f, 3.0f, 0.3f},
                                           SliderCase{0, 10, true, 3.6f, 4.0f, 0.4f},
                                           SliderCase{0, 10, true, 2.5f, 2.0f,
                                                      0.2f},  // halves to even
                                           SliderCase{-5, 5, false, 0.0f, 0.0f, 0.5f},
                                           SliderCase{5, 5, false, 7.0f, 5.0f, 0.0f}));

TEST_F(UiTest, SliderMovesItsFillAndHandleAndTellsListeners) {
    Canvas* canvas = MakeCanvas();
    RectTransform* body = MakeRect(canvas, "slider", {0, 0}, {200, 20});
    RectTransform* fill = MakeRect(body, "fill", {0, 0}, {0, 0});
    RectTransform* handle = MakeRect(body, "handle", {0, 0}, {20, 20});
    // The slider's own object has no graphic. The press lands on this child and reaches the Slider
    // on its parent.
    MakeImage(body, "bg", {0, 0}, {200, 20});  // what the pointer hits
    auto* slider = body->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    slider->set_value(0.25f);
    EXPECT_EQ(fill->anchorMax(), Vector2(0.25f, 1));
    EXPECT_EQ(handle->anchorMin(), Vector2(0.25f, 0));
    // The fill's sizeDelta is zero, so its width comes from the anchors alone: 0.25 of 200 is 50.
    EXPECT_NEAR(fill->rect().width, 50, 1e-3);
    slider->set_value(0.25f);             // no change, no news
    slider->SetValueWithoutNotify(0.5f);  // silent
    slider->set_maxValue(0.4f);           // the value is clamped, and that is news
    EXPECT_THAT(heard, ElementsAre(0.25f, 0.4f));

    // Raising the maximum makes room for 0.75 again. The new direction is a plain field, and the
    // anchors are checked after the next set_value.
    slider->set_maxValue(1);
    slider->direction = Slider::Direction::RightToLeft;
    slider->set_value(0.75f);
    // From right to left the fill keeps to the right end, so 0.75 covers 1 - 0.75 = 0.25 up to 1.
    EXPECT_EQ(fill->anchorMin(), Vector2(0.25f, 0));
    EXPECT_EQ(fill->anchorMax(), Vector2(1, 1));

    // A filled image as the fill gets the amount instead of anchors.
    auto* bar = fill->gameObject()->AddComponent<Image>();
    bar->imageType = Image::Type::Filled;
    slider->set_value(0.6f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.6f);

    // Pressing and dragging along the slider sets the value from the pointer.
    slider->direction = Slider::Direction::LeftToRight;
    // Drops the news from the 0.75 and 0.6 set above, so the count at the end covers pointer input
    // only.
    heard.clear();
    // The slider is 200 wide and centred, so it runs from -100 to 100 and x = 50 gives (50 + 100)
    // / 200 = 0.75.
    Press(ScreenAt({50, 0}));  // three quarters along
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3);
    // No Release came in between, so the finger is still down when it moves beyond the slider.
    Press(ScreenAt({-150, 0}));  // past the left end
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    Release();
    slider->interactable = false;
    // The right end would give 1 if the slider still took input.
    Press(ScreenAt({100, 0}));
    Release();
    EXPECT_FLOAT_EQ(slider->value(), 0.0f);
    // One entry for 0.75 and one for 0; the press on the disabled slider adds none.
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(UiTest, CanvasGroupsCombineUpTheHierarchy) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeRect(canvas, "panel", {0, 0}, {300, 300});
    RectTransform* row = MakeRect(panel, "row", {0, 0}, {300, 50});
    Image* icon = MakeImage(row, "icon", {0, 0});
    icon->color = Color(1, 1, 1, 0.8f);
    auto* outer = panel->gameObject()->AddComponent<CanvasGroup>();
    auto* inner = row->gameObject()->AddComponent<CanvasGroup>();
    outer->alpha = 0.5f;
    inner->alpha = 0.5f;
    // Alphas multiply up the tree: 0.5 * 0.5 = 0.25, times the icon's own 0.8.
    EXPECT_FLOAT_EQ(icon->drawColor().a, 0.8f * 0.25f);
    // Cuts off the outer group, which leaves only the inner 0.5.
    inner->ignoreParentGroups = true;
    EXPECT_FLOAT_EQ(icon->drawColor().a, 0.8f * 0.5f);
    inner->set_enabled(false);  // a disabled group counts for nothing
    // The same number for another reason: with the inner group disabled, its ignoreParentGroups no
    // longer counts either, so this 0.5 is the outer group's.
    EXPECT_FLOAT_EQ(icon->drawColor().a, 0.8f * 0.5f);
    outer->alpha = 2.0f;  // read clamped
    EXPECT_FLOAT_EQ(CanvasGroup::Resolve(icon->gameObject()).alpha, 1.0f);
}

TEST_F(UiTest, ButtonTintShowsItsState) {
    Canvas* canvas = MakeCanvas();
    Image* face = MakeImage(canvas, "button", {0, 0});
    auto* button = face->gameObject()->AddComponent<Button>();
    t.Step();
    // No target was assigned: the button has picked the graphic on its own object.
    EXPECT_EQ(button->targetGraphic.get(), face);
    EXPECT_EQ(face->tint(), button->colors.normalColor);
    Press(ScreenAt({0, 0}));
    EXPECT_EQ(face->tint(), button->colors.pressedColor);
    Release();
    EXPECT_EQ(face->tint(), button->colors.normalColor);
    button->interactable = false;
    // The flag is a plain field, so the tint is checked after a step.
    t.Step();
    EXPECT_EQ(face->tint(), button->colors.disabledColor);
    // The image keeps its default colour and no group lies above it, so the tint alone decides the
    // drawn colour.
    EXPECT_EQ(face->drawColor(), button->colors.disabledColor);
}

TEST(Text, RichTextSplitsIntoStyledRuns) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Only the text of each run is compared. Tags that are understood vanish and split the text,
    // while unclosed or malformed ones and stray angle brackets stay in it as written.
    const Case cases[] = {
        {"plain", {"plain"}},
        {"unlocked after <color=#ff0000>5</color> levels", {"unlocked after ", "5", " levels"}},
        {"<b>bold <i>both</i></b>", {"bold ", "both"}},
        {"<color=#nothex>x</color>", {"<color=#nothex>x</color>"}},  // a bad tag is just text
        {"a <b>never closed", {"a <b>never closed"}},
        {"1 < 2 > 0", {"1 < 2 > 0"}},
    };
    TextRun base;
    for (const Case& c : cases) {
        std::vector<std::string> pieces;
        for (auto& r : ParseRichText(c.text, base)) pieces.push_back(r.text);
        EXPECT_EQ(pieces, c.pieces) << c.text;
    }
    // The tags nest: the size covers only "b", while the colour covers "b" and "c". The last two
    // of the eight hex digits are alpha, 0x80 = 128 of 255.
    auto runs = ParseRichText("a<color=#00FF0080><size=30>b</size>c</color>", base);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].color, Color(0, 1, 0, 128 / 255.0f));
    EXPECT_EQ(runs[1].size, 30);
    // Closing the size tag brings back the base size and leaves the colour, whose tag is still
    // open.
    EXPECT_EQ(runs[2].size, base.size);
    EXPECT_EQ(runs[2].color, runs[1].color);
    EXPECT_EQ(runs[0].color, base.color);
}

TEST_F(UiTest, WidgetsFromASceneFile) {
    // Three values are out of range on purpose: a slider value of 12.4 with a maximum of 10, a
    // fillAmount of 2 and a font size of 0.
    t.WriteContent("Scenes/Shop.json", R"({"roots": [{"name": "Canvas", "components": [
        {"type": "Canvas", "sortingOrder": 3, "sortingLayerName": "UI"},
        {"type": "CanvasScaler", "matchWidthOrHeight": 1}],
      "children": [
        {"name": "Bar", "components": [
            {"type": "RectTransform", "sizeDelta": [200, 20]},
            {"type": "Slider", "fillRect": "Canvas/Bar/Fill", "maxValue": 10, "wholeNumbers": true, "value": 12.4,
             "colors": {"pressedColor": "#808080"}}],
         "children": [{"name": "Fill", "components": [
            {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [0, 0]},
            {"type": "Image", "imageType": "Filled", "fillAmount": 2, "material": "Grey"}]}]},
        {"name": "Title", "components": [
            {"type": "Text", "text": "<b>Shop</b>", "fontSize": 0},
            {"type": "Outline", "effectColor": "#281902", "effectDistance": [2, -2]}]}]}]})");
    t.LoadScene("Shop");
    auto* canvas = GameObject::Find("Canvas")->GetComponent<Canvas>();
    EXPECT_EQ(canvas->sortingLayerIndex(), 1);
    auto* slider = GameObject::Find("Canvas/Bar")->GetComponent<Slider>();
    auto* fill = GameObject::Find("Canvas/Bar/Fill");
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    // The path starts at the root object and names a child listed after the slider in the file,
    // yet it resolves to that child's RectTransform.
    EXPECT_EQ(slider->fillRect.get(), fill->GetComponent<RectTransform>());
    EXPECT_EQ(slider->colors.pressedColor, Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f));
    auto* image = fill->GetComponent<Image>();
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_TRUE(image->isGrey());
    auto* title = GameObject::Find("Canvas/Title");
    EXPECT_NE(title->GetComponent<RectTransform>(), nullptr);  // graphics bring their own
    EXPECT_EQ(title->GetComponent<Text>()->plainText(), "Shop");
    // A size of 0 is replaced by 14, and the warning checked below tells of it.
    EXPECT_EQ(title->GetComponent<Text>()->fontSize, 14);
    EXPECT_EQ(title->GetComponent<Outline>()->effectDistance, Vector2(2, -2));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "fillAmount 2"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "font size 0"));

    canvas->set_sortingLayerName("Nowhere");
    // An unknown layer name falls back to index 0 and does not keep the 1 that "UI" had given.
    EXPECT_EQ(canvas->sortingLayerIndex(), 0);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "unknown sorting layer 'Nowhere'"));
}

TEST_F(UiTest, GridLaysOutActiveChildrenRowByRow) {
    t.WriteContent("Resources/Prefabs/UI/Cards.json", R"({"components": [
        {"type": "RectTransform", "sizeDelta": [720, 800]},
        {"type": "GridLayoutGroup", "padding": {"top": 20}, "cellSize": [200, 200], "spacing": [10, 10],
         "constraint": "FixedColumnCount", "constraintCount": 3}]})");
    Canvas* canvas = MakeCanvas();
    GameObject* grid = Instantiate(Resources::LoadPrefab("Prefabs/UI/Cards"), canvas->transform());
    ASSERT_NE(grid, nullptr);
    std::vector<RectTransform*> cards;
    for (int i = 0; i < 5; ++i)
        cards.push_back(MakeRect(grid->GetComponent<RectTransform>(), "card", {0, 0}, {1, 1}));
    cards[1]->gameObject()->SetActive(false);  // hidden cards leave no gap
    t.Step();
    // Positions are cell centres measured from the grid's top-left corner with y pointing up: x is
    // 200 / 2 = 100, and y is -(20 padding + 100) = -120.
    EXPECT_EQ(cards[0]->anchoredPosition(), Vector2(100, -120));
    // With card 1 hidden, card 2 takes the second column: 200 + 10 + 100 = 310.
    EXPECT_EQ(cards[2]->anchoredPosition(), Vector2(310, -120));
    // The fourth visible card starts the second row: -(20 + 200 + 10 + 100) = -330.
    EXPECT_EQ(cards[4]->anchoredPosition(), Vector2(100, -330));
    EXPECT_EQ(cards[4]->rect().size(), Vector2(200, 200));
    int columns = 0, rows = 0;
    // GridSize works from the count it is given, not from the children: 4 cells in 3 columns need
    // 2 rows.
    grid->GetComponent<GridLayoutGroup>()->GridSize(4, columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 2);

    // Centred, the block of three columns (620 wide) sits 50 in from either side.
    auto* layout = grid->GetComponent<GridLayoutGroup>();
    layout->childAlignment = TextAnchor::UpperCenter;
    // Lays out at once, so the new alignment can be checked without a step. The first centre is
    // then 50 + 100 = 150.
    layout->SetLayout();
    EXPECT_EQ(cards[0]->anchoredPosition(), Vector2(150, -120));
    // Flexible: as many 200-wide columns as fit in 720.
    layout->constraint = GridLayoutGroup::Constraint::Flexible;
    // Three columns take 3 * 200 + 2 * 10 = 620, and a fourth would need 830. Seven cells in three
    // columns make 3 rows, the last one holding a single cell.
    layout->GridSize(7, columns, rows);
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(rows, 3);
}
