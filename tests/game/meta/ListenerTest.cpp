/*
 * Drives the two pointer listener components with a simulated finger and compares the exact order
 * of the callbacks they fire. Each test attaches a listener to an image, fills its callback slots
 * with functions that append to a list, then presses, moves and releases through the fixture, one
 * frame per action.
 */
#include <string>
#include <vector>

#include "game/meta/EventListener.h"
#include "gmock/gmock.h"
#include "tests/game/meta/MetaFixture.h"

using namespace zorby;
using engine::GameObject;
using ::testing::ElementsAre;
using zorby_test::MetaTest;

TEST_F(MetaTest, AnEventListenerHandsEveryPointerEventToItsCallbackWithItsObject) {
    engine::Canvas* canvas = MakeCanvas();
    GameObject* mask = MakeImage(canvas, "maskBtn", {0, 0}, {400, 400})->gameObject();
    EventListener* l = EventListener::Get(mask);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(EventListener::Get(mask), l);  // one per object
    EXPECT_EQ(EventListener::Get(nullptr), nullptr);

    std::vector<std::string> calls;
    // The returned callback copies `what` and `mask` because it outlives this call, while `calls`
    // is shared by reference so that all slots write to one ordered list.
    auto note = [&](const char* what) {
        return [&calls, what, mask](GameObject* go, engine::BaseEventData&) {
            EXPECT_EQ(go, mask);
            calls.push_back(what);
        };
    };
    l->onDown = note("down");
    l->onUp = note("up");
    l->onClick = note("click");
    l->onEnter = note("enter");
    l->onDragBegin = note("dragBegin");
    l->onDrag = note("drag");
    l->onDragEnd = note("dragEnd");
    engine::Vector2 pressedAt;
    l->onExit = [&](GameObject*, engine::PointerEventData& e) {
        calls.push_back("exit");
        pressedAt = e.pressPosition;
    };

    Press(ScreenAt({0, 0}));
    Release();
    EXPECT_THAT(calls, ElementsAre("enter", "down", "up", "click", "exit"));  // a lifted finger leaves

    calls.clear();
    // The mask reaches 200 units from its centre, so 60 is a drag inside it and 300 is outside.
    // Dragging goes on after the exit, but the release gives no click.
    Press(ScreenAt({0, 0}));
    MoveTo(ScreenAt({60, 0}));
    MoveTo(ScreenAt({300, 0}));  // off the rectangle
    Release();
    EXPECT_THAT(calls, ElementsAre("enter", "down", "dragBegin", "drag", "exit", "drag", "up", "dragEnd"));
    EXPECT_TRUE(pressedAt == ScreenAt({0, 0}));

    // Unset callbacks are simply skipped.
    calls.clear();
    l->onClick = nullptr;
    l->onDown = nullptr;
    Press(ScreenAt({0, 0}));
    Release();
    EXPECT_THAT(calls, ElementsAre("enter", "up", "exit"));
}

TEST_F(MetaTest, AUiEventListenerMapsPressReleaseAndClick) {
    engine::Canvas* canvas = MakeCanvas();
    GameObject* btn = MakeImage(canvas, "tryAgainBtn", {0, -200}, {300, 120})->gameObject();
    UIEventListener* l = UIEventListener::Get(btn);
    EXPECT_EQ(UIEventListener::Get(btn), l);
    std::vector<std::string> calls;
    l->OnPressDown = [&](GameObject* go) { calls.push_back("press:" + go->name()); };
    l->OnPressUp = [&](GameObject* go) { calls.push_back("release:" + go->name()); };
    l->OnClick = [&](GameObject* go) { calls.push_back("click:" + go->name()); };

    Press(ScreenAt({0, -200}));
    Release();
    // The button spans x -150 to 150 and y -260 to -140, so this point misses it.
    Press(ScreenAt({300, 300}));  // elsewhere: nothing
    Release();
    EXPECT_THAT(calls, ElementsAre("press:tryAgainBtn", "release:tryAgainBtn", "click:tryAgainBtn"));
}
