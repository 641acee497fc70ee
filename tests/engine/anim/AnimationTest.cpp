/*
 * Checks how the two animation components advance, end and restart their clips, using small JSON
 * prefabs written into a test engine's content. The tests start a clip, step the engine by frames
 * or seconds, then read the pose or the clip's time back. Times are chosen so that the expected
 * value follows from the clip's length by simple arithmetic, with a tolerance where frame steps
 * may not land exactly.
 */
#include <string>

#include "engine/anim/Animation.h"
#include "engine/anim/VertexAnimator.h"
#include "engine/assets/Instantiate.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

// A trap jaw that rises by 1 over 1 s, and a lid that scales.
constexpr const char* kTrap = R"({"components": [{"type": "Animation", "clip": "snap", "playAutomatically": false,
    "clips": [
      {"name": "snap", "length": 1, "curves": [{"path": "jaw", "property": "localPosition",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 1, 0]}]}]},
      {"name": "spin", "length": 0.5, "wrapMode": "Loop", "curves": [{"property": "localEulerAngles",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 90, 0]}]}]},
      {"name": "grow", "length": 0.5, "wrapMode": "ClampForever", "curves": [{"property": "localScale",
         "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.5, "value": [2, 2, 2]}]}]}]}],
    "children": [{"name": "jaw"}]})";

class LegacyAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefab has to be written before LoadPrefab looks for it. Its clips do not play by
        // themselves, so each test decides when one starts.
        t.WriteContent("Resources/Traps/trap.json", kTrap);
        auto prefab = Resources::LoadPrefab("Traps/trap");
        // A fatal failure in SetUp makes gtest skip the test body, which would otherwise use null
        // pointers.
        ASSERT_TRUE(prefab);
        trap = Instantiate(prefab);
        anim = trap->GetComponent<Animation>();
        jaw = trap->transform()->Find("jaw");
    }
    engine::testing::TestEngine t;
    GameObject* trap = nullptr;
    Animation* anim = nullptr;
    Transform* jaw = nullptr;
};

TEST_F(LegacyAnimation, ForwardThenBackwardsFromTheEnd) {
    ASSERT_TRUE(anim->Play());
    t.StepSeconds(0.5f);
    EXPECT_NEAR(jaw->localPosition().y, 0.5f, 0.02f);
    t.StepSeconds(0.6f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(jaw->localPosition().y, 1.0f, 1e-5f) << "a finished clip rests on its last pose";

    // Back from the end, as the game resets a sprung trap.
    AnimationState* s = anim->state("snap");
    ASSERT_NE(s, nullptr);
    // Reverse play counts down from the current time, so the time is put at the end first: 1 s
    // less 0.25 s leaves the jaw at 0.75.
    s->time = s->length();
    s->speed = -s->speed;
    anim->Play("snap");
    EXPECT_TRUE(anim->IsPlaying("snap"));
    t.StepSeconds(0.25f);
    EXPECT_NEAR(jaw->localPosition().y, 0.75f, 0.02f);
    // Only 0.75 s is left, so this step overshoots the start; the time must stop at 0 and not go
    // negative, while the speed stays reversed.
    t.StepSeconds(1.0f);
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_NEAR(jaw->localPosition().y, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(s->time, 0.0f);
    EXPECT_FLOAT_EQ(s->speed, -1.0f);
}

TEST_F(LegacyAnimation, WrapModes) {
    anim->Play("spin");
    t.Step(66);  // 1.1 s: two loops and a fifth
    EXPECT_TRUE(anim->IsPlaying("spin"));
    // 1.1 s wraps to 0.1 s in the 0.5 s loop, a fifth of the way to 90 degrees, hence 18.
    EXPECT_NEAR(trap->transform()->localEulerAngles().y, 18.0f, 0.1f);

    anim->Play("grow");  // stops the others
    EXPECT_FALSE(anim->IsPlaying("spin"));
    // Four times the clip's length: it holds the last key's scale and still counts as playing,
    // unlike "snap", which stops at its end.
    t.StepSeconds(2.0f);
    EXPECT_TRUE(anim->IsPlaying("grow")) << "clamp forever keeps playing";
    EXPECT_TRUE(trap->transform()->localScale() == Vector3(2, 2, 2));
    anim->Stop();
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->state("grow")->time, 0.0f) << "stopping rewinds";
}

TEST_F(LegacyAnimation, DefaultClipLookupsAndMisses) {
    EXPECT_EQ(anim->clip()->name, "snap");
    EXPECT_EQ(anim->GetClipCount(), 3);
    ASSERT_NE(anim->GetClip("spin"), nullptr);
    EXPECT_FLOAT_EQ(anim->GetClip("spin")->length, 0.5f);
    EXPECT_EQ(anim->GetClip("GetCardPanelAni"), nullptr);
    EXPECT_FALSE(anim->Play("GetCardPanelAni"));
    EXPECT_EQ(anim->state("GetCardPanelAni"), nullptr);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "no clip 'GetCardPanelAni'"));

    // Playing automatically starts the default clip when the object comes on.
    GameObject* auto_ = GameObject::Create("hand");
    // Switched off while the clip is added, so that the clip is already there when activation
    // triggers the automatic start.
    auto_->SetActive(false);
    auto* a = auto_->AddComponent<Animation>();
    a->AddClip({"GuideCanvasHandAni", 0.5f, WrapMode::Loop, 1.0f, {}, {}});
    auto_->SetActive(true);
    EXPECT_TRUE(a->IsPlaying("GuideCanvasHandAni"));
}

TEST(VertexAnimatorPlay, RepeatedPlayCarriesOnAndEndedClipRestarts) {
    engine::testing::TestEngine t;
    t.WriteContent("Resources/Units/archer.json", R"({"components": [{"type": "VertexAnimator",
        "defaultClip": "a_idle", "clips": [{"name": "a_idle", "length": 1},
        {"name": "a_run", "length": 0.6}, {"name": "a_attack", "length": 0.5, "loop": false}]}]})");
    auto* va = Instantiate(Resources::LoadPrefab("Units/archer"))->GetComponent<VertexAnimator>();
    EXPECT_EQ(va->playingClipName(), "a_idle");
    EXPECT_FLOAT_EQ(va->GetClipLength("a_run"), 0.6f);
    EXPECT_FLOAT_EQ(va->GetClipLength("none"), 0.0f);

    // The battle asks for the attack every frame while in reach.
    for (int i = 0; i < 15; ++i) {
        va->Play("a_attack");
        t.Step();
    }
    EXPECT_NEAR(va->normalizedTime(), 0.5f, 0.01f);
    t.StepSeconds(0.5f);
    EXPECT_FALSE(va->isPlaying());
    EXPECT_EQ(va->playingClipName(), "a_attack") << "an ended clip keeps its name and last frame";
    EXPECT_FLOAT_EQ(va->normalizedTime(), 1.0f);
    va->Play("a_attack");
    EXPECT_TRUE(va->isPlaying());
    EXPECT_FLOAT_EQ(va->normalizedTime(), 0.0f);

    // An unknown name logs an error and leaves the current clip in place.
    va->Play("a_victory");
    EXPECT_EQ(va->playingClipName(), "a_attack");
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "no clip 'a_victory'"));
    // The second argument is the starting point as a fraction of the clip: 0.5 plus one full pass
    // of 0.6 s gives 1.5.
    va->Play("a_run", 0.5f);
    t.StepSeconds(0.6f);
    EXPECT_TRUE(va->isPlaying());
    EXPECT_NEAR(va->normalizedTime(), 1.5f, 0.03f) << "a looping clip's time keeps counting";
}

}  // namespace
