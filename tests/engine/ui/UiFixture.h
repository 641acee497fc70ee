/*
 * Gives UI tests a base fixture that owns a test engine, builds canvases, rects and images in it,
 * and plays finger input. Press and Release pass the input on and then step the engine, so a test
 * can check the outcome as soon as they return. Probes write to one journal shared by the whole
 * program, which SetUp empties and Take drains. A fixture that overrides SetUp has to call
 * UiTest::SetUp, or it starts with the entries of the test before.
 */
#pragma once
// Small UI trees built in code, a finger to poke them with, and a behaviour that notes every
// pointer event it receives.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gtest/gtest.h"

namespace zorby_test {

// Checks each axis on its own against an absolute tolerance, so a failure names the axis that is
// off.
inline void ExpectNear(engine::Vector2 a, engine::Vector2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// A static inside an inline function is one object across all source files that include this
// header, so probes and fixtures share the same list. It outlives the single test.
inline std::vector<std::string>& UiJournal() {
    static std::vector<std::string> j;
    return j;
}

// Notes "<object>.<event>" for every pointer event it gets.
class PointerProbe : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler,
                     public engine::IDropHandler {
public:
    void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
    void OnPointerClick(engine::PointerEventData& e) override {
        Note("click");
        lastClickCount = e.clickCount;
    }
    void OnPointerEnter(engine::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(engine::PointerEventData&) override { Note("exit"); }
    void OnBeginDrag(engine::PointerEventData&) override { Note("beginDrag"); }
    void OnDrag(engine::PointerEventData& e) override {
        Note("drag");
        // Only the latest position is kept, while the journal gets an entry for each drag event.
        lastDragPosition = e.position;
    }
    void OnEndDrag(engine::PointerEventData&) override { Note("endDrag"); }
    void OnDrop(engine::PointerEventData&) override { Note("drop"); }
    void Note(const std::string& what) { UiJournal().push_back(gameObject()->name() + "." + what); }

    int lastClickCount = 0;
    engine::Vector2 lastDragPosition;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { UiJournal().clear(); }

    // Copies the journal and then empties it, so each call returns only what was noted since the
    // last one.
    std::vector<std::string> Take() {
        auto j = UiJournal();
        UiJournal().clear();
        return j;
    }
    // A root overlay canvas covering the 720 x 1280 screen; its rect is centred on (360, 640).
    engine::Canvas* MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        auto* c = engine::GameObject::Create(name)->AddComponent<engine::Canvas>();
        c->sortingOrder = sortingOrder;
        return c;
    }
    // A child rectangle centred at `pos` (canvas units from the parent's centre), `size` big.
    engine::RectTransform* MakeRect(engine::Component* parent, const std::string& name,
                                    engine::Vector2 pos, engine::Vector2 size) {
        engine::GameObject* go = engine::GameObject::Create(name);
        // The parent is set before the RectTransform is added, so size and position are given to a
        // rect that already has its place in the tree.
        go->transform()->SetParent(parent->transform(), false);
        auto* rt = go->AddComponent<engine::RectTransform>();
        // This is the size only while the anchors meet in one point. If a test stretches them
        // afterwards, it becomes the difference from the anchored area: -40 leaves 20 free on
        // either side.
        rt->set_sizeDelta(size);
        rt->set_anchoredPosition(pos);
        return rt;
    }
    engine::Image* MakeImage(engine::Component* parent, const std::string& name,
                             engine::Vector2 pos, engine::Vector2 size = {100, 100}) {
        return MakeRect(parent, name, pos, size)->gameObject()->AddComponent<engine::Image>();
    }
    // The screen point of a canvas-space point on an unscaled overlay canvas.
    static engine::Vector2 ScreenAt(engine::Vector2 canvasPoint) {
        // Adds half of 720 x 1280, so canvas point (50, 0) is screen point (410, 640). With
        // another screen size or a scaler the sum no longer holds.
        return canvasPoint + engine::Vector2(360, 640);
    }

    engine::InputSystem& input() { return engine::Input::system(); }
    void Press(engine::Vector2 screen, int finger = 0) {
        input().PointerDown(finger, screen);
        t.Step();
    }
    void Release(int finger = 0) {
        input().PointerUp(finger);
        t.Step();
    }
    // Down and up each get a step of their own, so the press is handled before the release
    // arrives.
    void Tap(engine::Vector2 screen, int finger = 0) {
        Press(screen, finger);
        Release(finger);
    }

    // googletest makes a new fixture object for each test, so each one starts with its own engine
    // and log.
    engine::testing::TestEngine t;
};

}  // namespace zorby_test
