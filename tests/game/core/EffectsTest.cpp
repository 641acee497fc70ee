/*
 * Checks the effect, animation and touch helpers by running them in a small in-process engine and
 * advancing its time by hand. SetUp writes an effect prefab into the test content, and the effect
 * tests load it as a template and start copies of it. They then step past chosen moments and look
 * at whether the copy is active, parked or destroyed. Bad input is checked through the engine's
 * log, and touches are fed into the input service, where the helpers see them after a step.
 */
#include "engine/anim/Animation.h"
#include "engine/assets/Instantiate.h"
#include "engine/input/InputSystem.h"
#include "engine/render/ParticleSystem.h"
#include "engine/testing/Harness.h"
#include "game/core/DelayDisable.h"
#include "game/core/ObjectPool.h"
#include "game/core/Utils.h"
#include "gtest/gtest.h"

using namespace brisko;
using engine::GameObject;

namespace {
class Effects : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefab text refers to DelayDisable by name, so the type is registered before a test
        // loads the prefab.
        engine::ComponentRegistry::Global().Register<DelayDisable>();
        // An effect whose particles last 2 s while its editor delay says 0.5 s.
        t.WriteContent("Resources/Prefabs/Effects/FX_Test.json", R"({
            "components": [{"type": "DelayDisable", "delay": 0.5}],
            "children": [{"name": "sparks", "components": [{"type": "ParticleSystem",
                          "main": {"duration": 2.0, "loop": false, "playOnAwake": false}}]}]})");
    }
    const GameObject* Template() { return engine::Resources::LoadPrefab("Prefabs/Effects/FX_Test")->root(); }
    engine::testing::TestEngine t;
};
}  // namespace

TEST_F(Effects, APooledEffectWaitsForItsLongestParticlesThenReturns) {
    // The 0.5 passed here equals the prefab's own delay, so neither can account for a wait of 2 s;
    // only the particle duration can.
    Utils::PlayEffectUsePool(Template(), {1, 2, 3}, 0.5f);
    GameObject* fx = GameObject::Find("FX_Test(Clone)");
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->transform()->position() == engine::Vector3(1, 2, 3));
    EXPECT_TRUE(fx->GetComponentInChildren<engine::ParticleSystem>()->isPlaying());
    // At 1.0 s both 0.5 s delays have passed and the effect is still active. The next step brings
    // the total to 2.1 s, just past the particles' 2.0 s.
    t.StepSeconds(1.0f);
    EXPECT_TRUE(fx->activeSelf());  // still waiting for the 2 s particles
    t.StepSeconds(1.1f);
    EXPECT_FALSE(fx->activeSelf());  // parked
    // A parked copy keeps its object, so the old fx pointer is still valid and shows whether the
    // pool handed out that same copy.
    Utils::PlayEffectUsePool(Template(), {0, 0, 0}, 0.5f);
    EXPECT_TRUE(fx->activeSelf());  // the same instance again
}

TEST_F(Effects, CopiesAreDestroyedAfterTheirTimeAndBadPathsAreLogged) {
    GameObject* holder = GameObject::Create("holder");
    Utils::PlayEffect(Template(), holder->transform(), 3.0f);
    // A Ref is held instead of a raw pointer because the copy is destroyed during the test; the
    // Ref then tests false, where a raw pointer would dangle.
    engine::Ref<GameObject> fx(holder->transform()->GetChild(0)->gameObject());
    EXPECT_TRUE(fx->transform()->localPosition() == engine::Vector3::zero());
    t.StepSeconds(2.9f);
    EXPECT_TRUE(fx);
    // 2.9 s falls short of the 3.0 s lifetime, and 2.9 + 0.2 = 3.1 s passes it.
    t.StepSeconds(0.2f);
    EXPECT_FALSE(fx);

    GameObject* kept = Utils::PlayEffectNoDestroy(Template(), holder->transform());
    t.StepSeconds(5.0f);
    EXPECT_NE(GameObject::Find("holder/FX_Test(Clone)"), nullptr);
    (void)kept;

    // None of these calls throws: those with a result give null or false, and each one leaves its
    // own error line, checked in the loop below.
    Utils::PlayEffectWithName("", engine::Vector3::zero(), engine::Quaternion::identity(), 1);
    Utils::PlayEffectWithName("Prefabs/Effects/None", holder->transform(), 1);
    EXPECT_EQ(Utils::CreateGameObjectWithName("", nullptr), nullptr);
    EXPECT_EQ(Utils::CreateGameObject(nullptr, nullptr), nullptr);
    EXPECT_FALSE(Utils::LoadSpriteFromAltas("NoAtlas", "head_knight", nullptr));
    for (const char* line : {"utils PlayEffectWithName effectName is empty string:",
                             "utils PlayEffectWithName prefab is null prefab string:Prefabs/Effects/None",
                             "utils CreateGameObject prefabName is empty string:", "utils CreateGameObject prefab is null prefab",
                             "no found army icon from ArmyIconAtlas:SpriteName:head_knight"})
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, line)) << line;
}

TEST_F(Effects, PlayBackRunsTheDefaultClipFromItsEnd) {
    auto* anim = GameObject::Create("door")->AddComponent<engine::Animation>();
    engine::AnimationClip clip;
    clip.name = "open";
    clip.length = 1.0f;
    anim->AddClip(clip);
    Utils::PlayBack(anim);
    engine::AnimationState* s = anim->state("open");
    ASSERT_NE(s, nullptr);
    EXPECT_LT(s->speed, 0.0f);
    EXPECT_TRUE(anim->isPlaying());
    // The clip lasts 1.0 s, so 1.2 s of backward play from its end reaches the start and stops.
    t.StepSeconds(1.2f);
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(Effects, InputHelperReadsTheFirstTouch) {
    EXPECT_FALSE(InputHelper::IsPress());
    EXPECT_TRUE(InputHelper::TouchPos() == engine::Vector3::zero());
    auto& input = t.engine().GetService<engine::InputSystem>();
    input.PointerDown(0, {100, 200});
    // Pointer events are queued on the input service and the helpers are read after a step, so
    // each change here is followed by one.
    t.Step();
    EXPECT_TRUE(InputHelper::IsPressed());
    EXPECT_TRUE(InputHelper::TouchPos() == engine::Vector3(100, 200, 0));
    // A second PointerDown for the same pointer counts as a move: the delta is (110 - 100, 205 -
    // 200) = (10, 5), and IsPressed is false because the touch did not begin in this frame.
    input.PointerDown(0, {110, 205});
    t.Step();
    EXPECT_FALSE(InputHelper::IsPressed());
    EXPECT_TRUE(InputHelper::TouchDeltaPos() == engine::Vector3(10, 5, 0));
    input.PointerUp(0);
    t.Step();
    EXPECT_TRUE(InputHelper::IsUped());
    EXPECT_FALSE(InputHelper::IsPointerOverGameObject());
}
