/*
 * Drives Animator components built from JSON prefabs and checks them from outside: which state is
 * current, how far it has run and what gets logged. A test sets parameters or calls Play, steps
 * the engine so that transitions and time move on, then reads GetCurrentStateInfo. The
 * AnimatorStates fixture supplies two instances of one prefab, while the last two tests write
 * their own content, one for time scaling and one for faulty data. Frame counts rest on 60 steps a
 * second.
 */
#include <string>

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

// The tests depend on the shape of this graph. Apart from the "*" transition to "die", nothing
// leaves "run", so a trigger set there stays unused. The way out of "attack" has no conditions,
// only an exit time of 1, meaning the end of its 0.5 s.
constexpr const char* kKnight = R"({"components": [{"type": "Animator", "defaultState": "idle",
    "parameters": [{"name": "attack", "type": "Trigger"}, {"name": "speed", "type": "Float"},
                   {"name": "dead", "type": "Bool"}],
    "states": [{"name": "idle", "length": 1, "loop": true}, {"name": "run", "length": 0.8, "loop": true},
               {"name": "attack", "length": 0.5}, {"name": "die", "length": 2}],
    "transitions": [
        {"from": "*", "to": "die", "conditions": [{"parameter": "dead", "mode": "If"}]},
        {"from": "idle", "to": "attack", "conditions": [{"parameter": "attack", "mode": "If"}]},
        {"from": "idle", "to": "run", "conditions": [{"parameter": "speed", "mode": "Greater", "threshold": 0.1}]},
        {"from": "attack", "to": "idle", "hasExitTime": true, "exitTime": 1}]}]})";

class AnimatorStates : public ::testing::Test {
protected:
    // Both animators come from the same prefab, so a parameter leaking from one to the other would
    // show. A failed ASSERT here makes the framework skip the test body, which would otherwise use
    // null pointers.
    void SetUp() override {
        t.WriteContent("Resources/Units/knight.json", kKnight);
        auto prefab = Resources::LoadPrefab("Units/knight");
        ASSERT_TRUE(prefab);
        knight = Instantiate(prefab)->GetComponent<Animator>();
        other = Instantiate(prefab)->GetComponent<Animator>();
        t.Step();
    }
    std::string State(Animator* a) const { return a->GetCurrentStateInfo().name; }
    engine::testing::TestEngine t;
    Animator* knight = nullptr;
    Animator* other = nullptr;
};

TEST_F(AnimatorStates, TriggerEntersAndExitTimeLeaves) {
    ASSERT_EQ(State(knight), "idle");
    knight->SetTrigger("attack");
    t.Step();
    EXPECT_TRUE(knight->GetCurrentStateInfo().IsName("attack"));
    EXPECT_TRUE(knight->GetCurrentStateInfo().IsName("Base Layer.attack"));
    EXPECT_FALSE(knight->GetBool("attack")) << "the transition consumes its trigger";
    EXPECT_EQ(State(other), "idle") << "instances keep their own parameters";

    // The normalized time is elapsed time over length: 0.45 / 0.5 = 0.9, still short of the exit
    // time of 1.
    t.Step(27);  // 0.45 s into a 0.5 s clip
    EXPECT_EQ(State(knight), "attack");
    EXPECT_NEAR(knight->GetCurrentStateInfo().normalizedTime, 0.9f, 0.01f);
    // That makes 32 frames, about 0.53 s, so the exit at 0.5 s has been passed. "idle" is then
    // only a frame or two old, well under 0.1 of its 1 s length.
    t.Step(5);
    EXPECT_EQ(State(knight), "idle");
    EXPECT_LT(knight->GetCurrentStateInfo().normalizedTime, 0.1f);
}

TEST_F(AnimatorStates, ConditionsOnNumbersBoolsAndAnyState) {
    // "Greater" compares with the threshold of 0.1, so 0.05 must leave the state alone and 2.0
    // must move it on.
    knight->SetFloat("speed", 0.05f);
    t.Step();
    EXPECT_EQ(State(knight), "idle");
    knight->SetFloat("speed", 2.0f);
    t.Step();
    EXPECT_EQ(State(knight), "run");

    // No transition leaves "run" on the trigger: it waits, set, until reset.
    knight->SetTrigger("attack");
    // Several frames are stepped so that a trigger dropped at the end of a frame, rather than kept
    // until it is used or reset, would be noticed.
    t.Step(5);
    EXPECT_EQ(State(knight), "run");
    EXPECT_TRUE(knight->GetBool("attack"));
    knight->ResetTrigger("attack");
    EXPECT_FALSE(knight->GetBool("attack"));

    // Any state reaches "die", which does not restart itself while the bool stays set.
    knight->SetBool("dead", true);
    t.Step();
    EXPECT_EQ(State(knight), "die");
    // One second of the 2 s clip gives 0.5. Had the "*" transition fired again while "dead" stayed
    // true, the time would have gone back towards zero.
    t.StepSeconds(1.0f);
    EXPECT_EQ(State(knight), "die");
    EXPECT_NEAR(knight->GetCurrentStateInfo().normalizedTime, 0.5f, 0.02f);
}

TEST_F(AnimatorStates, PlayKeepsOrRestartsAsAsked) {
    knight->Play("run");
    // 0.4 s of a 0.8 s clip is 0.5. The value is kept in half so that the next check can tell
    // carrying on from starting over.
    t.StepSeconds(0.4f);
    float half = knight->GetCurrentStateInfo().normalizedTime;
    EXPECT_NEAR(half, 0.5f, 0.03f);
    knight->Play("run");  // already playing: carries on
    t.Step();
    EXPECT_GT(knight->GetCurrentStateInfo().normalizedTime, half);
    // An explicit normalized time jumps there even though "run" is already current. The result is
    // read before any step, which is why an exact comparison with 0.25 works.
    knight->Play("run", 0, 0.25f);
    EXPECT_FLOAT_EQ(knight->GetCurrentStateInfo().normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(knight->GetCurrentStateInfo().length, 0.8f);

    // An unknown name only warns: the current state must survive the failed request.
    knight->Play("fly");
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "no state 'fly'"));
    EXPECT_EQ(State(knight), "run");
    EXPECT_TRUE(knight->HasState("die"));
    EXPECT_FALSE(knight->HasState("fly"));

    // Re-enabling starts over in the default state.
    knight->set_enabled(false);
    knight->set_enabled(true);
    EXPECT_EQ(State(knight), "idle");
}

// With the time scale at zero, the root animator, which names no update mode, must stand still,
// while its child in "UnscaledTime" goes on. Half a second of its 1 s clip gives 0.5. Neither
// animator names a default state.
TEST(AnimatorTime, ScaledOrUnscaled) {
    engine::testing::TestEngine t;
    t.WriteContent("Resources/Door.json", R"({"components": [{"type": "Animator",
        "states": [{"name": "OpenDoor", "length": 1}]}], "children": [{"name": "ui", "components": [
        {"type": "Animator", "updateMode": "UnscaledTime", "states": [{"name": "Pulse", "length": 1}]}]}]})");
    GameObject* door = Instantiate(Resources::LoadPrefab("Door"));
    Time::set_timeScale(0.0f);
    t.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(door->GetComponent<Animator>()->GetCurrentStateInfo().normalizedTime, 0.0f);
    auto* ui = door->transform()->Find("ui")->gameObject()->GetComponent<Animator>();
    EXPECT_NEAR(ui->GetCurrentStateInfo().normalizedTime, 0.5f, 0.02f);
}

// One prefab holds five separate faults: a transition to a state that does not exist, an "If" test
// on a float, a transition with nothing to trigger it, a state of length 0 and an unknown default
// state. Loading has to report them and still give a usable component.
TEST(AnimatorData, BrokenDataIsLoggedAndLeftOut) {
    engine::testing::TestEngine t;
    t.WriteContent("Resources/Broken.json", R"({"components": [{"type": "Animator", "defaultState": "nowhere",
        "parameters": [{"name": "go", "type": "Trigger"}, {"name": "hp", "type": "Float"}],
        "states": [{"name": "a", "length": 0}, {"name": "b", "length": 1}],
        "transitions": [
            {"from": "a", "to": "missing", "conditions": [{"parameter": "go", "mode": "If"}]},
            {"from": "a", "to": "b", "conditions": [{"parameter": "hp", "mode": "If"}]},
            {"from": "a", "to": "b"}]}]})");
    GameObject* go = Instantiate(Resources::LoadPrefab("Broken"));
    auto* a = go->GetComponent<Animator>();
    for (const char* part : {"leads to an unknown state", "tests the float 'hp'", "neither conditions nor an exit",
                             "state 'a' has length", "default state 'nowhere'"})
        EXPECT_TRUE(t.log().Contains(LogLevel::Error, part)) << part;

    // It still runs: first state, 1 s for the zero-length one, no transition on a guess.
    EXPECT_EQ(a->GetCurrentStateInfo().name, "a");
    // These are the two parameters the faulty transitions tested. Staying in "a" shows that the
    // transitions were dropped, not merely waiting for a value.
    a->SetFloat("hp", 5.0f);
    a->SetTrigger("go");
    t.StepSeconds(0.5f);
    EXPECT_EQ(a->GetCurrentStateInfo().name, "a");
    EXPECT_NEAR(a->GetCurrentStateInfo().normalizedTime, 0.5f, 0.02f);

    // The load errors are cleared so that the count covers only the calls below. Three wrong calls
    // give two errors, because the second SetTrigger("hp") repeats the first.
    t.log().Clear();
    a->SetTrigger("hp");
    a->SetTrigger("hp");
    a->SetInteger("nothing", 1);
    EXPECT_EQ(t.log().Count(LogLevel::Error), 2) << "each wrong use is reported once";
    EXPECT_TRUE(t.log().Contains("'hp' is a float, not a trigger"));
}

}  // namespace
