/*
 * Checks how coroutines started on a Behaviour advance, wait, end early and fail. The helper
 * routines write to a Trace as they go, and the tests step the engine and compare the trace with
 * the steps expected by that frame. StartCoroutine runs a routine up to its first co_await
 * straight away; later parts run inside Step.
 */
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/routine/Routine.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

using namespace engine;
using ::testing::ElementsAre;

namespace {

class Host : public Behaviour {};

struct Trace {
    std::vector<std::string> steps;
    void operator()(const std::string& s) { steps.push_back(s); }
};

// The trace parameter is a reference and the coroutine frame keeps just that, so the Trace must
// live until the routine has ended or been stopped.
Routine Waits(Trace& trace, WaitAwaiter wait) {
    trace("begin");
    co_await wait;
    trace("end");
}

Routine Ticker(Trace& trace, int n) {
    for (int i = 0; i < n; ++i) {
        trace("tick" + std::to_string(Time::frameCount()));
        co_await NextFrame();
    }
}

}  // namespace

TEST(Routines, FirstStepRunsAtOnceThenOncePerFrame) {
    engine::testing::TestEngine t;
    auto* host = t.Spawn<Host>();
    Trace trace;
    t.Step();  // frame 1
    Coroutine c = host->StartCoroutine(Ticker(trace, 3));
    EXPECT_THAT(trace.steps, ElementsAre("tick1"));
    EXPECT_TRUE(c.isRunning());
    // Frames 2 and 3 tick; in frame 4 the loop finds i = 3 and the routine returns, so that frame
    // passes without a tick.
    t.Step(4);
    EXPECT_THAT(trace.steps, ElementsAre("tick1", "tick2", "tick3"));
    EXPECT_FALSE(c.isRunning());
}

TEST(Routines, GameTimeWaitsStopUnderTimeScaleZeroRealTimeWaitsDoNot) {
    engine::testing::TestEngine t;
    auto* host = t.Spawn<Host>();
    Trace game, real;
    host->StartCoroutine(Waits(game, WaitForSeconds(1.0f)));
    host->StartCoroutine(Waits(real, WaitForSecondsRealtime(1.0f)));
    Time::set_timeScale(0.0f);
    // These 1.5 s are counted in real frames. At scale 0 they add nothing to the game-time wait,
    // which later needs its full second: 0.9 s is short, 1.1 s is enough.
    t.StepSeconds(1.5f);
    EXPECT_THAT(game.steps, ElementsAre("begin"));
    EXPECT_THAT(real.steps, ElementsAre("begin", "end"));
    Time::set_timeScale(1.0f);
    t.StepSeconds(0.9f);
    EXPECT_THAT(game.steps, ElementsAre("begin"));
    t.StepSeconds(0.2f);
    EXPECT_THAT(game.steps, ElementsAre("begin", "end"));
}

TEST(Routines, OneSecondAtSixtyFramesEndsOnTheSixtiethFrame) {
    engine::testing::TestEngine t;
    auto* host = t.Spawn<Host>();
    Trace trace;
    t.Step();
    host->StartCoroutine(Waits(trace, WaitForSeconds(1.0f)));
    // Sixty float steps of 1/60 need not add up to exactly 1, so this pins the frame: not the
    // 59th, and not a 61st.
    t.Step(59);
    EXPECT_EQ(trace.steps.size(), 1u);
    t.Step();
    EXPECT_EQ(trace.steps.size(), 2u);
}

TEST(Routines, StopRulesOwnerDestroyedDeactivatedOrHandle) {
    engine::testing::TestEngine t;
    Trace destroyed, deactivated, stopped, survivor;
    auto* a = t.Spawn<Host>("a");
    auto* b = t.Spawn<Host>("b");
    auto* c = t.Spawn<Host>("c");
    a->StartCoroutine(Waits(destroyed, NextFrame()));
    b->StartCoroutine(Waits(deactivated, NextFrame()));
    Coroutine h = c->StartCoroutine(Waits(stopped, NextFrame()));
    c->StartCoroutine(Waits(survivor, NextFrame()));
    Object::Destroy(a->gameObject());
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);  // a reactivated owner does not bring it back
    c->StopCoroutine(h);
    t.Step(3);
    EXPECT_THAT(destroyed.steps, ElementsAre("begin"));
    EXPECT_THAT(deactivated.steps, ElementsAre("begin"));
    EXPECT_THAT(stopped.steps, ElementsAre("begin"));
    // Same owner as the stopped routine: StopCoroutine ends the one behind the handle, not the
    // others.
    EXPECT_THAT(survivor.steps, ElementsAre("begin", "end"));
    EXPECT_FALSE(h.isRunning());
    EXPECT_EQ(t.engine().routines().count(), 0u);
    // An inactive owner cannot start one.
    b->gameObject()->SetActive(false);
    EXPECT_FALSE(b->StartCoroutine(Waits(survivor, NextFrame())));
    EXPECT_TRUE(t.log().Contains("inactive"));
}

TEST(Routines, PredicatesOperationsAndNestedRoutines) {
    engine::testing::TestEngine t;
    t.WriteContent("Scenes/Next.json", R"({"roots": []})");
    auto* host = t.Spawn<Host>();
    // Loading Next replaces the scene; without this the host, and the routines it owns, would go
    // with the old one.
    Object::DontDestroyOnLoad(host->gameObject());
    bool flag = false;
    Trace trace;
    host->StartCoroutine(Waits(trace, WaitUntil([&] { return flag; })));
    t.Step(3);
    EXPECT_EQ(trace.steps.size(), 1u);
    flag = true;
    t.Step();
    EXPECT_EQ(trace.steps.size(), 2u);

    std::vector<float> progress;
    // A coroutine lambda keeps its captures in the lambda object, not in the coroutine frame, so
    // loader and parent are named locals that outlive their routines.
    auto loader = [&]() -> Routine {
        auto op = SceneManager::LoadSceneAsync("Next");
        while (!op->isDone()) {
            progress.push_back(op->progress());
            co_await NextFrame();
        }
        progress.push_back(op->progress());
    };
    Trace outer;
    auto parent = [&]() -> Routine {
        outer("start");
        co_await host->StartCoroutine(loader());
        outer("after child");
    };
    host->StartCoroutine(parent());
    t.Step(10);
    EXPECT_THAT(outer.steps, ElementsAre("start", "after child"));
    ASSERT_GE(progress.size(), 3u);
    EXPECT_FLOAT_EQ(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress.back(), 1.0f);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    // The last reading before isDone is 0.9, and 1 appears with completion. The size check above
    // keeps this index in range.
    EXPECT_FLOAT_EQ(progress[progress.size() - 2], 0.9f);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Next");
}

TEST(Routines, AThrowingRoutineIsLoggedAndStopped) {
    engine::testing::TestEngine t;
    auto* host = t.Spawn<Host>();
    auto bad = []() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("routine exploded");
    };
    // The first co_await returns control before the throw, so the exception arises inside Step,
    // which has to log it and carry on.
    Coroutine c = host->StartCoroutine(bad());
    t.Step(2);
    EXPECT_FALSE(c.isRunning());
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "routine exploded"));
}
