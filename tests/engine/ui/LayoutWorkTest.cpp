// Layout work follows what changed: each kind of change lays out the object it touched and
// those below it whose place depends on it, the result is what a layout from scratch gives,
// and frames in which nothing changed lay out nothing.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GridLayoutGroup.h"
#include "gmock/gmock.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using zorby_test::ExpectNear;
using zorby_test::UiTest;

namespace {

struct Tree;

struct WorkCase {
    const char* name;
    std::function<void(Tree&)> change;
    std::set<std::string> laidOut;  // the objects laid out again, and no others
    Vector2 iconAt;                 // where the deepest object ends up, in screen pixels
    friend void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }
};

// Under a root overlay canvas on the 720 x 1280 screen:
//   Panel   stretched over the canvas, 20 in from every edge
//     Bar   a strip along the panel's top, 40 high: as wide as the panel
//       Icon  20 x 20 at the bar's left end, 10 in
//     Box   100 x 100, fixed size
//       Dot
//   Side    50 x 50 near the top-right corner
//   Popup   a nested canvas, hidden, with a label filling it
struct Tree {
    Canvas* canvas = nullptr;
    RectTransform *panel, *bar, *icon, *box, *dot, *side, *popup, *label;
    std::vector<RectTransform*> all() const {
        return {canvas->rectTransform(), panel, bar, icon, box, dot, side, popup, label};
    }
};

class LayoutWork : public UiTest, public ::testing::WithParamInterface<WorkCase> {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tree.canvas = MakeCanvas();
        tree.panel = Anchored(MakeRect(tree.canvas, "Panel", {0, 0}, {-40, -40}), {0, 0}, {1, 1},
                              {.5f, .5f});
        tree.bar = Anchored(MakeRect(tree.panel, "Bar", {0, 0}, {0, 40}), {0, 1}, {1, 1}, {.5f, 1});
        tree.icon = Anchored(MakeRect(tree.bar, "Icon", {10, 0}, {20, 20}), {0, .5f}, {0, .5f},
                             {0, .5f});
        tree.box = MakeRect(tree.panel, "Box", {0, -100}, {100, 100});
        tree.dot = MakeRect(tree.box, "Dot", {5, 5}, {10, 10});
        tree.side = MakeRect(tree.canvas, "Side", {300, 600}, {50, 50});
        tree.popup = MakeRect(tree.canvas, "Popup", {0, 0}, {200, 100});
        tree.popup->gameObject()->AddComponent<Canvas>();
        tree.label = Anchored(MakeRect(tree.popup, "Label", {0, 0}, {0, 0}), {0, 0}, {1, 1}, {.5f, .5f});
        tree.popup->gameObject()->SetActive(false);
        t.Step();
    }

    static RectTransform* Anchored(RectTransform* rt, Vector2 min, Vector2 max, Vector2 pivot) {
        rt->set_anchorMin(min);
        rt->set_anchorMax(max);
        rt->set_pivot(pivot);
        return rt;
    }
    std::map<std::string, uint64_t> Counts() const {
        std::map<std::string, uint64_t> counts;
        for (RectTransform* rt : tree.all()) counts[rt->gameObject()->name()] = rt->layoutCount();
        return counts;
    }
    std::set<std::string> LaidOutSince(const std::map<std::string, uint64_t>& before) const {
        std::set<std::string> names;
        for (auto& [name, count] : Counts())
            if (count != before.at(name)) names.insert(name);
        return names;
    }
    // A layout from scratch of everything under the canvas moves nothing.
    void ExpectInLine() {
        std::vector<Vector3> was;
        for (RectTransform* rt : tree.all()) was.push_back(rt->transform()->position());
        tree.canvas->rectTransform()->ForceUpdateRectTransforms();
        std::vector<RectTransform*> all = tree.all();
        for (size_t i = 0; i < all.size(); ++i) {
            SCOPED_TRACE(all[i]->gameObject()->name());
            ExpectNear(Vector2(all[i]->transform()->position()), Vector2(was[i]));
        }
    }

    Tree tree;
};

}  // namespace

TEST_P(LayoutWork, LaysOutWhatTheChangeReaches) {
    const WorkCase& c = GetParam();
    CanvasRegistry& ui = CanvasRegistry::Get();
    auto before = Counts();
    c.change(tree);
    t.Step(3);
    EXPECT_EQ(LaidOutSince(before), c.laidOut);
    ExpectNear(Vector2(tree.icon->transform()->position()), c.iconAt);
    ExpectInLine();

    // Once it has settled, frames lay out nothing.
    const uint64_t passes = ui.layoutStats().passes, laidOut = ui.layoutStats().laidOut;
    before = Counts();
    t.Step(5);
    EXPECT_EQ(ui.layoutStats().passes, passes + 10);
    EXPECT_EQ(ui.layoutStats().laidOut, laidOut);
    EXPECT_EQ(LaidOutSince(before), std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    RectTransform, LayoutWork,
    ::testing::Values(
        WorkCase{"NothingChanges", [](Tree&) {}, {}, {30, 1240}},
        // The panel narrows: the bar narrows with it and the icon rides its left end; the box
        // is placed again but keeps its size, so its dot stays where it is in it.
        WorkCase{"Size", [](Tree& t) { t.panel->set_sizeDelta({-100, -40}); },
                 {"Panel", "Bar", "Icon", "Box"}, {60, 1240}},
        WorkCase{"Anchor", [](Tree& t) { t.panel->set_anchorMin({0.1f, 0}); },
                 {"Panel", "Bar", "Icon", "Box"}, {102, 1240}},
        // The rect moves around its pivot without changing size: the bar is placed again, its
        // icon is not.
        WorkCase{"Pivot", [](Tree& t) { t.panel->set_pivot({0, 0}); },
                 {"Panel", "Bar", "Box"}, {10, 1220}},
        WorkCase{"Move", [](Tree& t) { t.box->set_anchoredPosition({0, -50}); }, {"Box"},
                 {30, 1240}},
        WorkCase{"Parent",
                 [](Tree& t) { t.box->transform()->SetParent(t.side->transform(), false); },
                 {"Box", "Dot"}, {30, 1240}},
        // A canvas switched on lays out what it holds.
        WorkCase{"Activity", [](Tree& t) { t.popup->gameObject()->SetActive(true); },
                 {"Popup", "Label"}, {30, 1240}},
        WorkCase{"Screen", [](Tree&) { Screen::SetSize(1080, 1440); },
                 {"Canvas", "Panel", "Bar", "Icon", "Box", "Side", "Popup"}, {30, 1400}}),
    [](const auto& info) { return std::string(info.param.name); });

// Hidden objects are kept in line as the screen changes, so showing them again is free.
TEST_F(LayoutWork, HiddenObjectsFollowTheScreenAndShowAsTheyAre) {
    tree.panel->gameObject()->SetActive(false);
    Screen::SetSize(1080, 1440);
    t.Step();
    ExpectNear(Vector2(tree.icon->transform()->position()), {30, 1400});
    auto before = Counts();
    tree.panel->gameObject()->SetActive(true);
    t.Step();
    EXPECT_EQ(LaidOutSince(before), std::set<std::string>{});
    ExpectInLine();
}

// A scaler's settings are plain fields: a change to them reaches the layout at the next pass.
TEST_F(LayoutWork, ScalerSettingsReachTheNextPass) {
    auto* scaler = tree.canvas->gameObject()->AddComponent<CanvasScaler>();
    t.Step();
    scaler->referenceResolution = {360, 640};
    EXPECT_FLOAT_EQ(tree.canvas->scaleFactor(), 2.0f);  // asking first changes nothing below
    t.Step();
    ExpectNear(tree.canvas->rectTransform()->rect().size(), {360, 640});
    // The icon keeps its place in canvas units: 20 + 10 in from the left, scaled by 2.
    ExpectNear(Vector2(tree.icon->transform()->position()), {60, 1280 - 2 * 40});
    ExpectInLine();
}

// A grid places its cells on every pass, yet a grid whose cells are in place moves nothing.
TEST_F(UiTest, GridCellsInPlaceAreNotLaidOutAgain) {
    Canvas* canvas = MakeCanvas();
    RectTransform* area = MakeRect(canvas, "Grid", {0, 0}, {300, 300});
    auto* grid = area->gameObject()->AddComponent<GridLayoutGroup>();
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(MakeRect(area, "Cell", {0, 0}, {10, 10}));
    t.Step();
    std::vector<uint64_t> counts;
    for (RectTransform* c : cells) counts.push_back(c->layoutCount());
    t.Step(5);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i]->layoutCount(), counts[i]);

    // A fourth cell is placed; the others stay where they are.
    cells.push_back(MakeRect(area, "Cell", {0, 0}, {10, 10}));
    t.Step();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(cells[i]->layoutCount(), counts[i]);
    ExpectNear(cells[3]->anchoredPosition(), {50, -150});  // first column, second row
    ExpectNear(cells[3]->sizeDelta(), grid->cellSize);
}
