/*
 * Feeds simulated touches to the UI event system and checks what lies under a point, who hears
 * about it and in which order. A test builds canvases, turns canvas points (measured from the
 * screen centre) into screen points with ScreenAt, passes them to the input and steps a frame,
 * which delivers the events. PointerProbe components write the events they receive into a journal,
 * and Take empties it, so a check sees just what happened since the previous Take. Button clicks
 * are covered by a table of cases that share one scene.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/EventSystem.h"
#include "gmock/gmock.h"
#include "tests/engine/ui/UiFixture.h"

using namespace engine;
using ::testing::ElementsAre;
using zorby_test::PointerProbe;
using zorby_test::UiTest;

namespace {

// Keeps the hit order, so ElementsAre on the result checks the sorting as well as the set of hits.
std::vector<std::string> Names(const std::vector<RaycastResult>& hits) {
    std::vector<std::string> out;
    for (auto& h : hits) out.push_back(h.gameObject->name());
    return out;
}

// Throws from inside click delivery. It records nothing itself, so a test pairs it with a
// PointerProbe on the same object to see whether delivery went on.
class Thrower : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
};

}  // namespace

TEST_F(UiTest, RaycastOrdersHitsTopmostFirst) {
    // Made first, but its higher sorting order puts it above the other canvas.
    Canvas* high = MakeCanvas("High", 5);
    Image* popup = MakeImage(high, "popup", {0, 0}, {200, 200});
    Canvas* low = MakeCanvas("Low", 0);
    // Reaches 300 points from the centre, so {250, 250} lies on it and {340, 0} misses it. The
    // popup reaches 100 and is hit at the centre alone.
    Image* panel = MakeImage(low, "panel", {0, 0}, {600, 600});
    Image* icon = MakeImage(panel, "icon", {0, 0}, {100, 100});
    MakeImage(low, "corner", {250, 250}, {50, 50});
    EventSystem& es = EventSystem::current();
    Vector2 centre = ScreenAt({0, 0});
    // Canvas order decides first, then the hierarchy inside a canvas: icon precedes panel because
    // a child draws over its parent.
    EXPECT_THAT(Names(es.RaycastAll(centre)), ElementsAre("popup", "icon", "panel"));
    EXPECT_THAT(Names(es.RaycastAll(ScreenAt({250, 250}))), ElementsAre("corner", "panel"));
    EXPECT_TRUE(es.RaycastAll(ScreenAt({340, 0})).empty());

    // A group that lets rays through hides its graphics; so do raycastTarget off and inactive
    // objects.
    auto* group = popup->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_THAT(Names(es.RaycastAll(centre)), ElementsAre("icon", "panel"));
    icon->raycastTarget = false;
    EXPECT_THAT(Names(es.RaycastAll(centre)), ElementsAre("panel"));
    group->blocksRaycasts = true;
    icon->raycastTarget = true;
    popup->gameObject()->SetActive(false);
    EXPECT_THAT(Names(es.RaycastAll(centre)), ElementsAre("icon", "panel"));
    // Scaled to nothing (popping in), even a huge graphic is not under the pointer.
    Image* flat = MakeImage(low, "flat", {0, 0}, {2000, 2000});
    flat->transform()->set_localScale({0, 0, 1});
    EXPECT_THAT(Names(es.RaycastAll(centre)), ElementsAre("icon", "panel"));
    // Switched off before the draw order check at the end, which expects neither flat nor the
    // inactive popup.
    flat->gameObject()->SetActive(false);

    // Siblings: the later one draws on top.
    Image* a = MakeImage(high, "a", {0, 0});
    MakeImage(high, "b", {0, 0});
    EXPECT_EQ(es.RaycastAll(centre).front().gameObject->name(), "b");
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(es.RaycastAll(centre).front().gameObject->name(), "a");

    // Screen-overlay canvases are above camera canvases whatever their order.
    auto* cam = GameObject::Create("cam")->AddComponent<Camera>();
    // An order of 100 beats the 5 and 0 of the overlay canvases, so far would come first if the
    // sorting order alone decided.
    Canvas* world = MakeCanvas("CameraCanvas", 100);
    world->renderMode = RenderMode::ScreenSpaceCamera;
    world->worldCamera = cam;
    world->planeDistance = 5;
    MakeImage(world, "far", {0, 0}, {700, 700});
    auto hits = es.RaycastAll(centre);
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name(), "a");
    EXPECT_EQ(hits.back().gameObject->name(), "far");
    // The ray through the screen centre meets the canvas plane head-on, so the hit distance equals
    // planeDistance.
    EXPECT_NEAR(hits.back().distance, 5.0f, 1e-3);

    // The front end draws by the same rule, bottom first.
    std::vector<std::string> drawn;
    for (Graphic* g : CanvasRegistry::Get().GraphicsInDrawOrder())
        drawn.push_back(g->gameObject()->name());
    // A parent comes before its child, and the child before the parent's next sibling: panel,
    // icon, corner. a follows b because it was moved to the last place.
    EXPECT_THAT(drawn, ElementsAre("far", "panel", "icon", "corner", "b", "a"));
}

TEST_F(UiTest, PointerOverUiFollowsTheTouch) {
    Canvas* canvas = MakeCanvas();
    MakeImage(canvas, "button", {0, 0});
    EventSystem& es = EventSystem::current();
    EXPECT_FALSE(es.IsPointerOverGameObject(0));
    // Asked from Update on the very frame the finger lands: the answer is already about it.
    input().PointerDown(2, ScreenAt({0, 0}));
    // A second finger landing beside the button in the same frame shows that the answer is kept
    // per pointer id.
    input().PointerDown(3, ScreenAt({300, 0}));
    t.Step();
    EXPECT_TRUE(es.IsPointerOverGameObject(2));
    EXPECT_FALSE(es.IsPointerOverGameObject(3));
    EXPECT_FALSE(es.IsPointerOverGameObject(7));
    EXPECT_FALSE(es.IsPointerOverGameObject());  // the mouse has not been anywhere
    input().MouseHover(ScreenAt({10, 10}));
    t.Step();
    EXPECT_TRUE(es.IsPointerOverGameObject());
}

namespace {
// One row of the click table. setup runs on the finished scene just before the press, and each
// path point gets a frame of its own; an empty path lifts the finger where it landed.
struct ClickCase {
    const char* name;
    std::function<void(Button&)> setup;
    // Where the finger is lifted and whether it wanders off on the way, in canvas points.
    std::vector<Vector2> path;
    bool clicks;
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

// Makes the button's parent a drag handler, since PointerProbe takes drag events. The button has
// no such handler, so the drag must be found by climbing the hierarchy.
void InList(Button& b) {
    b.transform()->parent()->gameObject()->AddComponent<PointerProbe>();
}

class ButtonClicks : public UiTest, public ::testing::WithParamInterface<ClickCase> {};
}  // namespace

TEST_P(ButtonClicks, ClickOnlyWhenPressedAndReleasedOnAnInteractableButton) {
    Canvas* canvas = MakeCanvas();
    RectTransform* card = MakeRect(canvas, "card", {0, 0}, {400, 400});
    Image* face = MakeImage(card, "button", {0, 0});
    auto* button = face->gameObject()->AddComponent<Button>();
    // Lies outside the 400 x 400 card, whose edge is at 200. It has no listener, so the counter
    // sees clicks on the first button alone.
    MakeImage(canvas, "other", {0, 300})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    GetParam().setup(*button);

    Press(ScreenAt({0, 0}));
    for (Vector2 p : GetParam().path) {
        input().PointerDown(0, ScreenAt(p));
        t.Step();
    }
    Release();
    EXPECT_EQ(clicks, GetParam().clicks ? 1 : 0);
}

// Case names become part of the test names, so they must be unique and hold just letters, digits
// and underscores. WobbleInAList moves 5 points (4 across, 3 up) and remains a press.
// DraggedInAList moves 30 and returns: the click stays lost although the finger lifts on the
// button. OffAndBackOn travels further but has nothing to drag, so it still clicks.
INSTANTIATE_TEST_SUITE_P(
    EventSystem, ButtonClicks,
    ::testing::Values(
        ClickCase{"Tap", [](Button&) {}, {}, true},
        ClickCase{"OffAndBackOn", [](Button&) {}, {{0, 300}, {0, 0}}, true},
        ClickCase{"ReleasedOnAnotherButton", [](Button&) {}, {{0, 300}}, false},
        // Inside something draggable (a list), moving past the threshold turns the press into a
        // drag.
        ClickCase{"WobbleInAList", [](Button& b) { InList(b); }, {{4, 3}}, true},
        ClickCase{"DraggedInAList", [](Button& b) { InList(b); }, {{30, 0}, {0, 0}}, false},
        ClickCase{"NotInteractable", [](Button& b) { b.interactable = false; }, {}, false},
        ClickCase{
            "GroupNotInteractable",
            [](Button& b) {
                b.transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->interactable =
                    false;
            },
            {},
            false},
        ClickCase{
            "OwnGroupIgnoresParents",
            [](Button& b) {
                b.transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->interactable =
                    false;
                // The button's own group leaves interactable alone and cuts off the groups above
                // it, so the card's false no longer reaches the button.
                b.gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
            },
            {},
            true},
        ClickCase{"Disabled", [](Button& b) { b.set_enabled(false); }, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The topmost hit is the label, so the events have to climb to its parent to find a handler.
TEST_F(UiTest, ClickReachesTheNearestHandlerAndCountsRepeats) {
    Canvas* canvas = MakeCanvas();
    Image* back = MakeImage(canvas, "back", {0, 0}, {300, 300});
    auto* probe = back->gameObject()->AddComponent<PointerProbe>();
    MakeImage(back, "label", {0, 0}, {50, 50});  // no handler of its own
    Tap(ScreenAt({0, 0}));
    EXPECT_THAT(Take(),
                ElementsAre("back.enter", "back.down", "back.up", "back.click", "back.exit"));
    EXPECT_EQ(probe->lastClickCount, 1);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(probe->lastClickCount, 2);
    t.StepSeconds(1.0f);
    Tap(ScreenAt({0, 0}));
    EXPECT_EQ(probe->lastClickCount, 1);
}

TEST_F(UiTest, DragBeginsPastTheThresholdAndDropsOnTheTarget) {
    Canvas* canvas = MakeCanvas();
    MakeImage(canvas, "card", {0, 0})->gameObject()->AddComponent<PointerProbe>();
    MakeImage(canvas, "slot", {300, 0})->gameObject()->AddComponent<PointerProbe>();
    Press(ScreenAt({0, 0}));
    EXPECT_THAT(Take(), ElementsAre("card.enter", "card.down"));
    Press(ScreenAt({5, 0}));  // still under the threshold
    EXPECT_TRUE(Take().empty());
    Press(ScreenAt({30, 0}));
    EXPECT_THAT(Take(), ElementsAre("card.beginDrag", "card.drag"));
    Press(ScreenAt({300, 0}));
    // The drag stays with the card after the finger has left it; the slot gets just the enter.
    EXPECT_THAT(Take(), ElementsAre("card.exit", "slot.enter", "card.drag"));
    auto* card = GameObject::Find("card")->GetComponent<PointerProbe>();
    EXPECT_EQ(card->lastDragPosition, ScreenAt({300, 0}));
    t.Step();  // holding still drags nothing
    EXPECT_TRUE(Take().empty());
    Release();
    // The drop reaches the slot before the card hears endDrag. There is no card.click, because the
    // press had turned into a drag.
    EXPECT_THAT(Take(), ElementsAre("card.up", "slot.drop", "card.endDrag", "slot.exit"));

    // A canceled drag ends without a drop.
    Press(ScreenAt({0, 0}));
    Press(ScreenAt({50, 0}));
    Take();
    input().PointerCancel(0);
    t.Step();
    EXPECT_THAT(Take(), ElementsAre("card.up", "card.endDrag", "card.exit"));
}

// Enter runs from the hit object up through its parents, while down stops at the nearest handler.
TEST_F(UiTest, EnterAndExitWalkTheHierarchy) {
    Canvas* canvas = MakeCanvas();
    Image* panel = MakeImage(canvas, "panel", {0, 0}, {400, 400});
    panel->gameObject()->AddComponent<PointerProbe>();
    MakeImage(panel, "icon", {0, 0})->gameObject()->AddComponent<PointerProbe>();
    Press(ScreenAt({0, 0}));
    EXPECT_THAT(Take(), ElementsAre("icon.enter", "panel.enter", "icon.down"));
    Press(ScreenAt({150, 0}));  // out of the icon, still on the panel: the panel is not left
    EXPECT_THAT(Take(), ElementsAre("icon.exit", "icon.beginDrag", "icon.drag"));
    Press(ScreenAt({330, 0}));
    EXPECT_THAT(Take(), ElementsAre("panel.exit", "icon.drag"));
    Release();
    // Nothing lies under the finger, so there is no drop, and both exits were sent earlier.
    EXPECT_THAT(Take(), ElementsAre("icon.up", "icon.endDrag"));
}

TEST_F(UiTest, HandlerExceptionsAreLoggedAndTheFrameGoesOn) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage(canvas, "bomb", {0, 0});
    img->gameObject()->AddComponent<Thrower>();
    // Its bomb.click entry proves that an exception in one handler does not keep the event from
    // another on the same object.
    img->gameObject()->AddComponent<PointerProbe>();
    Tap(ScreenAt({0, 0}));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "boom"));
    EXPECT_THAT(Take(),
                ElementsAre("bomb.enter", "bomb.down", "bomb.up", "bomb.click", "bomb.exit"));
}

TEST_F(UiTest, PressedObjectThatIsDestroyedGetsNothingMore) {
    Canvas* canvas = MakeCanvas();
    Image* img = MakeImage(canvas, "gone", {0, 0});
    img->gameObject()->AddComponent<PointerProbe>();
    Press(ScreenAt({0, 0}));
    Take();
    // The finger is still down here. The step lets the destruction take effect before the release
    // looks for its target.
    Object::Destroy(img->gameObject());
    t.Step();
    Release();
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(EventSystem::current().GetPointer(0), nullptr);
}
