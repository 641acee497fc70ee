/*
 * Feeds raw pointer events to the input system and checks what game code then reads from Input.
 * Events are queued by PointerDown, PointerUp and the like, and become visible once the engine is
 * stepped, so the tests repeat the same cycle of feeding, stepping and reading. A table of event
 * sequences covers the phases a finger goes through; separate tests cover touch details, several
 * fingers, the mouse, recording with replay, and rejected input.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"

using namespace engine;
using ::testing::ElementsAre;

namespace {

std::string PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    // Reached only by a value outside the listed phases. Leaving out a default case lets compilers
    // warn when a new phase is not handled here.
    return "?";
}

// What finger 0 reports each frame: its phase, or "-" when it has no touch.
std::string Finger0() {
    for (const Touch& t : Input::touches())
        if (t.fingerId == 0) return PhaseName(t.phase);
    return "-";
}

// One scripted finger. `expected` needs exactly one entry per entry in `frames`, because the test
// notes one phase after each step.
struct PhaseCase {
    const char* name;
    // Feeding before each frame; empty = nothing new.
    std::vector<std::function<void(InputSystem&)>> frames;
    std::vector<std::string> expected;
    friend void PrintTo(const PhaseCase& c, std::ostream* os) { *os << c.name; }
};

auto Down(float x, float y) {
    // Captures by value, since the returned function runs long after x and y are gone.
    return [=](InputSystem& in) { in.PointerDown(0, {x, y}); };
}
auto Up() {
    return [](InputSystem& in) { in.PointerUp(0); };
}
auto Nothing() {
    return [](InputSystem&) {};
}

class TouchPhases : public ::testing::TestWithParam<PhaseCase> {};

}  // namespace

TEST_P(TouchPhases, FollowTheFedPointer) {
    engine::testing::TestEngine t;
    std::vector<std::string> seen;
    for (auto& feed : GetParam().frames) {
        // Feeding comes before the step because the step is what turns waiting events into this
        // frame's touches.
        feed(Input::system());
        t.Step();
        seen.push_back(Finger0());
    }
    // Compares whole sequences, so a missing or extra frame fails as well as a wrong phase.
    EXPECT_EQ(seen, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Input, TouchPhases,
    ::testing::Values(
        PhaseCase{"HoldMoveRelease",
                  {Down(10, 10), Nothing(), Down(20, 10), Down(20, 10), Nothing(), Up(), Nothing()},
                  {"Began", "Stationary", "Moved", "Stationary", "Stationary", "Ended", "-"}},
        // Down and up between two frames: the tap is not lost, it ends one frame later.
        PhaseCase{"TapBetweenFrames",
                  {[](InputSystem& in) {
                       in.PointerDown(0, {5, 5});
                       in.PointerUp(0);
                   },
                   Nothing(), Nothing()},
                  {"Began", "Ended", "-"}},
        // Lifted and pressed again between two frames: Ended, then a fresh Began.
        PhaseCase{"ReleaseAndPressAgain",
                  {Down(5, 5),
                   [](InputSystem& in) {
                       in.PointerUp(0);
                       in.PointerDown(0, {5, 5});
                   },
                   Nothing(), Nothing()},
                  {"Began", "Ended", "Began", "Stationary"}},
        PhaseCase{"Canceled",
                  {Down(5, 5), [](InputSystem& in) { in.PointerCancel(0); }, Nothing()},
                  {"Began", "Canceled", "-"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Input, TouchCarriesMovementTimingAndTaps) {
    engine::testing::TestEngine t;
    InputSystem& in = Input::system();
    in.PointerDown(3, {100, 200});
    t.Step();
    // The argument is an index into the current touches, not a finger id: finger 3 is at index 0.
    Touch began = Input::GetTouch(0);
    EXPECT_EQ(began.fingerId, 3);
    EXPECT_EQ(began.tapCount, 1);
    EXPECT_EQ(began.deltaPosition, Vector2::zero());
    t.Step(2);  // stationary for two frames
    in.PointerDown(3, {130, 160});
    t.Step();
    Touch moved = Input::GetTouch(0);
    EXPECT_EQ(moved.phase, TouchPhase::Moved);
    // From (100, 200) to (130, 160) is (30, -40), measured from the last place the finger was
    // seen.
    EXPECT_EQ(moved.deltaPosition, Vector2(30, -40));
    // Stays at the point where the finger went down, however far it has moved since.
    EXPECT_EQ(moved.rawPosition, Vector2(100, 200));
    // Two stationary frames plus the one that moved make three steps; time without movement is
    // counted in.
    EXPECT_NEAR(moved.deltaTime, 3 * Time::kFixedStep, 1e-4);  // since it went down
    in.PointerUp(3);
    t.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    // A second tap soon after and close by counts up; a late one starts over.
    in.PointerDown(3, {135, 165});
    t.Step();
    // The new press is 5 units away on each axis from where the last one was lifted and comes one
    // frame later, close enough in both to count as a double tap.
    EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
    in.PointerUp(3);
    // The first step of this second consumes the release; the rest lets the time allowed between
    // taps run out.
    t.StepSeconds(1.0f);
    in.PointerDown(3, {135, 165});
    t.Step();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST(Input, SeveralFingersAndSingleTouchMode) {
    engine::testing::TestEngine t;
    InputSystem& in = Input::system();
    in.PointerDown(4, {10, 10});
    t.Step();
    in.PointerDown(1, {20, 20});
    t.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 4);  // oldest first, whatever the ids
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    in.PointerUp(4);
    in.PointerUp(1);
    // Two steps are needed: the first still shows both touches as Ended, the second removes them.
    t.Step(2);
    EXPECT_EQ(Input::touchCount(), 0);

    Input::set_multiTouchEnabled(false);
    in.PointerDown(0, {10, 10});
    t.Step();
    in.PointerDown(1, {50, 50});
    t.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    in.PointerDown(1, {60, 60});  // still ignored while it stays down
    // Finger 1 is still held when finger 0 goes. It must not take the free place, or the count
    // below would be 1.
    in.PointerUp(0);
    t.Step(2);
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, MouseIsFingerZero) {
    engine::testing::TestEngine t;
    InputSystem& in = Input::system();
    in.MouseHover({7, 8});
    t.Step();
    EXPECT_EQ(Input::mousePosition(), Vector3(7, 8, 0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);  // hovering is no touch

    in.PointerDown(0, {30, 40});
    t.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    // Finger 0 stands for the left button alone.
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::mousePosition(), Vector3(30, 40, 0));
    t.Step();
    // Down is true for the single frame of the press, while GetMouseButton holds until the
    // release.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    in.PointerUp(0);
    t.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST(Input, RecorderSeesEventsWithTheFrameThatUsedThem) {
    engine::testing::TestEngine t;
    InputSystem& in = Input::system();
    std::vector<InputEvent> recorded;
    // Stores a copy of each event, in the order they were used.
    in.SetRecorder([&](const InputEvent& e) { recorded.push_back(e); });
    t.Step(2);
    in.PointerDown(2, {1.5f, 2.5f});
    t.Step();
    in.PointerUp(2);
    t.Step();
    // A tap between two frames is recorded once, as fed, though its release shows a frame later.
    in.PointerDown(2, {9, 9});
    in.PointerUp(2);
    t.Step(2);
    // Stops the test here on a wrong count, as the lines below index into the vector.
    ASSERT_EQ(recorded.size(), 4u);
    // Two frames have already passed, so the first press is used by frame 3; the numbering starts
    // at 1.
    EXPECT_EQ(recorded[0].frame, 3);
    EXPECT_EQ(recorded[1].frame, 4);
    EXPECT_EQ(recorded[2].frame, 5);
    EXPECT_EQ(recorded[3].frame, 5);
    EXPECT_EQ(recorded[3].kind, InputEvent::Kind::Up);

    // Records survive a trip through JSON, and feeding them again replays the same touches.
    nlohmann::json saved = nlohmann::json::array();
    for (auto& e : recorded) saved.push_back(e.ToJson());
    engine::testing::TestEngine replay;
    std::vector<std::string> phases;
    for (int frame = 1; frame <= 6; ++frame) {
        for (auto& j : saved) {
            auto e = InputEvent::FromJson(j);
            ASSERT_TRUE(e.has_value());
            // Events go in just before the step whose number they carry, in recorded order. Frame
            // 5 therefore gets both halves of the tap, and its release shows in frame 6 as it did
            // the first time.
            if (e->frame == frame) Input::system().Feed(*e);
        }
        replay.Step();
        phases.push_back(Input::touchCount() ? PhaseName(Input::GetTouch(0).phase) : "-");
    }
    EXPECT_THAT(phases, ElementsAre("-", "-", "Began", "Ended", "Began", "Ended"));
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(9, 9));
    // A release without its press would log a warning, so none here means the pairs arrived
    // complete and in order.
    EXPECT_EQ(replay.log().Count(LogLevel::Warning), 0);
}

TEST(Input, BadInputIsLoggedAndDropped) {
    engine::testing::TestEngine t;
    InputSystem& in = Input::system();
    in.PointerDown(-1, {1, 1});
    // NaN compares false with everything, so it would slip through plain range checks; it has to
    // be refused by an explicit test.
    in.PointerDown(0, {std::nanf(""), 1});
    in.PointerUp(5);
    t.Step();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "finger id -1"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "not finite"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "finger 5 was lifted"));

    Touch none = Input::GetTouch(0);
    // An index out of range is answered with a Canceled touch and an error in the log, so the
    // caller still gets a usable value.
    EXPECT_EQ(none.phase, TouchPhase::Canceled);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "GetTouch: index 0"));

    // An unknown kind, a coordinate of the wrong type, and valid JSON that is not an object. Each
    // must give an empty result, not an exception.
    for (const char* text :
         {R"({"kind": "jump"})", R"({"kind": "down", "x": "left"})", R"([1, 2])"}) {
        EXPECT_FALSE(InputEvent::FromJson(nlohmann::json::parse(text)).has_value()) << text;
    }
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "unknown kind"));
}
