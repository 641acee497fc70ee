// Clip events behave the same on all three players: once per pass at their time, an event at
// the very end of a non-looping clip once, and again on every loop.
#include <functional>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/anim/VertexAnimator.h"
#include "engine/assets/Instantiate.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"
#include "tests/engine/anim/EventReceiver.h"

using namespace engine;
using anim_test::EventReceiver;

namespace {

// Effect at 0.2 s with a string, attack exactly at the end (0.5 s) with a float.
constexpr const char* kEvents =
    R"([{"time": 0.2, "functionName": "SkillEffectEvt", "stringParameter": "fx_fire"},
        {"time": 0.5, "functionName": "SkillAttackEvt", "floatParameter": 2.5}])";

// One row per player type. The component function returns the JSON for a component that has a
// "skill" clip, so the same tests can run on players whose data formats differ.
struct Player {
    const char* name;
    std::function<std::string(bool loop)> component;
    std::function<void(GameObject*)> play;  // starts "skill" from its beginning
};

// Gives the JSON spelling of a bool, for splicing into the raw strings below.
std::string Loop(bool loop) { return loop ? "true" : "false"; }

// The test parameter is an index into this table, so a new row also needs its index in the
// INSTANTIATE_TEST_SUITE_P list. No row may start "skill" by itself: the Animator has "idle" as
// its first state and Animation switches off playAutomatically.
const Player kPlayers[] = {
    {"Animator",
     [](bool loop) {
         return R"({"type": "Animator", "states": [{"name": "idle", "length": 1, "loop": true},
                   {"name": "skill", "length": 0.5, "loop": )" + Loop(loop) + R"(, "events": )" + kEvents + "}]}";
     },
     [](GameObject* go) { go->GetComponent<Animator>()->Play("skill", 0, 0.0f); }},
    {"Animation",
     [](bool loop) {
         // This format takes a wrap mode name instead of a bool, so the quotes around it belong to
         // the surrounding raw strings.
         return R"({"type": "Animation", "playAutomatically": false, "clips": [{"name": "skill", "length": 0.5,
                   "wrapMode": ")" + std::string(loop ? "Loop" : "Once") + R"(", "events": )" + kEvents + "}]}";
     },
     [](GameObject* go) { go->GetComponent<Animation>()->Play("skill"); }},
    {"VertexAnimator",
     [](bool loop) {
         return R"({"type": "VertexAnimator", "clips": [{"name": "skill", "length": 0.5, "loop": )" + Loop(loop) +
                R"(, "events": )" + kEvents + "}]}";
     },
     [](GameObject* go) { go->GetComponent<VertexAnimator>()->Play("skill"); }},
};

class ClipEvents : public ::testing::TestWithParam<int> {
protected:
    // The receiver type must be registered before Build loads a prefab that names it.
    void SetUp() override { ComponentRegistry::Global().Register<EventReceiver>(); }
    // The ASSERT in here returns from Build only, not from the test. Callers therefore wrap the
    // call in ASSERT_NO_FATAL_FAILURE, or they would go on with a null unit and receiver.
    void Build(bool loop) {
        player = &kPlayers[GetParam()];
        t.WriteContent("Resources/Units/unit.json", R"({"components": [{"type": "EventReceiver"}, )" +
                                                        player->component(loop) + "]}");
        auto prefab = Resources::LoadPrefab("Units/unit");
        ASSERT_TRUE(prefab);
        unit = Instantiate(prefab);
        receiver = unit->GetComponent<EventReceiver>();
        // Playback starts some frames into the game, so event times have to be measured from the
        // value Play() returns, not from zero.
        t.Step(3);
    }
    // Reads the clock before starting the clip, so that differences from the result are clip
    // times.
    float Play() {
        float start = Time::time();
        player->play(unit);
        return start;
    }
    engine::testing::TestEngine t;
    const Player* player = nullptr;
    GameObject* unit = nullptr;
    EventReceiver* receiver = nullptr;
};

TEST_P(ClipEvents, FireAtTheirTimeOncePerPlay) {
    ASSERT_NO_FATAL_FAILURE(Build(false));
    float start = Play();
    // This is more than twice the clip's 0.5 s, so a clip that wrongly repeated would add calls to
    // the two expected.
    t.StepSeconds(1.3f);
    ASSERT_EQ(receiver->calls.size(), 2u);
    EXPECT_EQ(receiver->calls[0].handler, "SkillEffectEvt");
    EXPECT_EQ(receiver->calls[0].s, "fx_fire");
    // An event can only fire on a frame, so it may be up to 1/60 s away from its nominal time. The
    // 1e-4 absorbs float rounding.
    EXPECT_NEAR(receiver->calls[0].time - start, 0.2f, 1.0f / 60 + 1e-4f);
    EXPECT_EQ(receiver->calls[1].handler, "SkillAttackEvt");
    EXPECT_FLOAT_EQ(receiver->calls[1].f, 2.5f);
    EXPECT_NEAR(receiver->calls[1].time - start, 0.5f, 1.0f / 60 + 1e-4f);

    // The Animator has no transition out of "skill", so it is still in that state here. Its row
    // passes a start time of 0, which restarts the clip where a plain Play would carry on.
    Play();  // a second play fires each event once more
    t.StepSeconds(1.0f);
    // Counts run over both plays, hence 2 and not 1.
    EXPECT_EQ(receiver->Count("SkillEffectEvt"), 2);
    EXPECT_EQ(receiver->Count("SkillAttackEvt"), 2);
    EXPECT_FALSE(t.log().Contains(LogLevel::Error, "no receiver"));
}

TEST_P(ClipEvents, FireAgainOnEveryLoop) {
    ASSERT_NO_FATAL_FAILURE(Build(true));
    float start = Play();
    t.StepSeconds(1.3f);  // effect at 0.2, 0.7, 1.2; attack at 0.5, 1.0
    EXPECT_EQ(receiver->Count("SkillEffectEvt"), 3);
    EXPECT_EQ(receiver->Count("SkillAttackEvt"), 2);
    ASSERT_FALSE(receiver->calls.empty());
    // The last call is the effect in the third pass: two full passes of 0.5 s plus 0.2 s.
    EXPECT_NEAR(receiver->calls.back().time - start, 1.2f, 1.0f / 60 + 1e-4f);
}

// The suffix is the player's name, so a failure reads as "Animation" rather than as an index.
INSTANTIATE_TEST_SUITE_P(Players, ClipEvents, ::testing::Values(0, 1, 2),
                         [](const auto& info) { return std::string(kPlayers[info.param].name); });

// The object has no component that handles "Footstep". The 0.25 s clip passes its event at 0.1 s
// about four times in one second, yet a single error is expected and the clip must still be
// playing.
TEST(ClipEventsMisc, MissingReceiverIsLoggedOnceAndPlaybackGoesOn) {
    engine::testing::TestEngine t;
    auto* anim = t.Spawn<VertexAnimator>("lonely");
    anim->clips.push_back({"walk", 0.25f, true, 1.0f, {{0.1f, "Footstep", "", 0.0f, 0}}});
    anim->Play("walk");
    t.StepSeconds(1.0f);
    EXPECT_EQ(t.log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "'Footstep' on 'lonely' has no receiver"));
    EXPECT_TRUE(anim->isPlaying());
}

}  // namespace
