/*
 * Checks the tutorial overlay and the sliding finger by running them frame by frame in the
 * fixture's engine and reading positions, scales and alphas at chosen moments. The overlay tests
 * load the real prefab, start a hint through the controller or through the event bus, then step
 * time and compare. Timings are cumulative within a test, so changing one step moves the later
 * checks too. The last test loads two templates and reads the engine's log, where load problems
 * would appear.
 */
#include <algorithm>

#include "engine/anim/Animation.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/ui/CanvasScaler.h"
#include "game/core/MsgType.h"
#include "game/meta/FingerAnimation.h"
#include "game/meta/GuideController.h"
#include "tests/game/meta/MetaFixture.h"

using namespace zorby;
using brisko::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using zorby_test::ExpectNear;
using zorby_test::MetaTest;

namespace {
// Every call instantiates a separate overlay, which lets one test hold two at once. A prefab that
// does not instantiate gives null.
GuideController* CreateGuide() {
    GameObject* go = engine::Instantiate(engine::Resources::LoadPrefab(GuideController::kPrefabPath));
    return go ? go->GetComponent<GuideController>() : nullptr;
}
}  // namespace

TEST_F(MetaTest, TheDragHintPressesMovesFadesRestsAndRepeats) {
    GuideController* guide = CreateGuide();
    ASSERT_NE(guide, nullptr);
    engine::Ref<GameObject> hand(guide->hand->gameObject());
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(guide->circle->gameObject()->activeSelf());
    engine::Image* handImage = guide->handImage();
    ASSERT_NE(handImage, nullptr);
    // Read from the clip, so the checks follow the asset if the press animation is retimed.
    const float press = guide->mAnimation->GetClip(GuideController::kHandClip)->length;

    const Vector3 from(-144, -100, 0), to(144, -100, 0);
    guide->ShowHandMove(from, to);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_FLOAT_EQ(guide->bg->color.a, 0.0f);
    EXPECT_FLOAT_EQ(guide->bg->color.r, 0.0f);  // the colour itself is kept
    // One cycle adds up to press + 1.2 s of movement + 1.0 s of rest, and the steps below sum to
    // exactly that. The second pass therefore meets the same checks only if the hint repeats with
    // that period.
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(cycle);
        t.Step(2);
        EXPECT_TRUE(guide->mAnimation->IsPlaying(GuideController::kHandClip));
        EXPECT_TRUE(guide->hand->anchoredPosition() == Vector2(from.x, from.y));
        EXPECT_FLOAT_EQ(handImage->color.a, 1.0f);
        // With the two frames above, this stops about one frame (0.05 - 2/60 s) before the press
        // ends.
        t.StepSeconds(press - 0.05f);
        ExpectNear(hand->transform()->localPosition(), from);  // still pressing
        // Now about 0.633 s into the 1.2 s move. At 288 units / 1.2 s = 240 units a second, the
        // hand is some 8 units past the middle, inside the tolerance of 20.
        t.StepSeconds(0.6f + 0.05f);
        ExpectNear(hand->transform()->localPosition(), (from + to) * 0.5f, 20.0f);  // linear, within a few frames
        t.StepSeconds(0.6f);
        ExpectNear(hand->transform()->localPosition(), to);
        t.StepSeconds(0.15f);
        EXPECT_FLOAT_EQ(handImage->color.a, 0.0f);  // let go
        ExpectNear(hand->transform()->localPosition(), to);
        t.StepSeconds(1.0f - 0.15f - 2.0f / 60.0f);  // to the end of the rest
    }
}

TEST_F(MetaTest, TheCirclePulsesAroundItsPoint) {
    GuideController* guide = CreateGuide();
    ASSERT_NE(guide, nullptr);
    guide->ShowCircleScale(Vector3(0, -520, 7));
    EXPECT_TRUE(guide->circle->gameObject()->activeSelf());
    EXPECT_TRUE(guide->circle->anchoredPosition() == Vector2(0, -520));
    engine::Transform* ring = guide->circle->transform();
    t.Step();
    // A pulse takes one second, half growing to 1.2 and half shrinking back. The second round
    // shows that it repeats.
    for (int pulse = 0; pulse < 2; ++pulse) {
        t.StepSeconds(0.5f);
        EXPECT_NEAR(ring->localScale().x, 1.2f, 0.02f) << pulse;
        t.StepSeconds(0.5f);
        EXPECT_NEAR(ring->localScale().x, 1.0f, 0.02f) << pulse;
    }
}

TEST_F(MetaTest, HideGuideDestroysEveryOverlayAndIsHarmlessWithoutOne) {
    EventBus::Broadcast(MsgType::HIDE_GUIDE);  // none yet
    // Held through Ref because the checks below need handles that turn false once the objects are
    // destroyed; a raw pointer could not tell.
    engine::Ref<GameObject> buy(CreateGuide()->gameObject());
    engine::Ref<GameObject> merge(CreateGuide()->gameObject());
    merge->GetComponent<GuideController>()->ShowHandMove(Vector3::zero(), Vector3(100, 0, 0));
    buy->GetComponent<GuideController>()->ShowCircleScale(Vector3::zero());
    t.Step(10);
    EXPECT_EQ(EventBus::ListenerCount(MsgType::HIDE_GUIDE), 2u);

    engine::Ref<GameObject> hand(merge->GetComponent<GuideController>()->hand->gameObject());
    engine::Ref<GameObject> ring(buy->GetComponent<GuideController>()->circle->gameObject());
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    // Hiding happens inside the broadcast, while destruction completes in the next step, so the
    // hand and ring can still be read here.
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(ring->activeSelf());
    t.Step();
    EXPECT_FALSE(buy);
    EXPECT_FALSE(merge);
    EXPECT_EQ(EventBus::ListenerCount(MsgType::HIDE_GUIDE), 0u);
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    t.Step(120);  // nothing left to tick
}

TEST_F(MetaTest, AFingerSlidesBetweenItsTwoMarks) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* left = MakeRect(canvas, "Left", {-200, 0});
    engine::RectTransform* right = MakeRect(canvas, "Right", {200, 0});
    engine::RectTransform* finger = MakeRect(canvas, "Finger", {0, 0});
    // Kept inactive until destinations and speed are set, so the component becomes active fully
    // configured.
    finger->gameObject()->SetActive(false);
    auto* anim = finger->gameObject()->AddComponent<FingerAnimation>();
    anim->destinations = {engine::Ref<engine::RectTransform>(right), engine::Ref<engine::RectTransform>(left)};
    anim->speed = 400.0f;  // one second from mark to mark
    finger->gameObject()->SetActive(true);
    // Two legs of one second each: out to the right mark, then back to the left one.
    float maxX = -1e9f, minX = 1e9f, halfwayBack = 0.0f;
    int flips = 0, firstFlip = -1;
    bool was = anim->movingLeft;
    // 125 frames cover two legs of 60 with five to spare, and end well before a third flip near
    // frame 180.
    for (int frame = 1; frame <= 125; ++frame) {
        t.Step();
        float x = finger->transform()->localPosition().x;
        maxX = std::max(maxX, x);
        minX = std::min(minX, x);
        if (anim->movingLeft != was) {
            was = anim->movingLeft;
            if (++flips == 1) firstFlip = frame;
        }
        // Thirty frames after the first flip is half time of the way back. Constant speed would
        // put the finger near 0 there.
        if (firstFlip > 0 && frame == firstFlip + 30) halfwayBack = x;
    }
    EXPECT_NEAR(maxX, 200.0f, 0.5f);
    EXPECT_NEAR(minX, -200.0f, 0.5f);
    EXPECT_EQ(flips, 2);
    EXPECT_NEAR(firstFlip, 60, 2);
    EXPECT_LT(halfwayBack, -50.0f);  // eased out: well past the middle at half time

    // Has no destinations, so it must report that with a warning.
    auto* lone = MakeRect(canvas, "Lone", {0, 0})->gameObject()->AddComponent<FingerAnimation>();
    (void)lone;
    t.Step();
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "needs a rect and two destinations"));
}

TEST_F(MetaTest, TheTipAndGuideTemplatesLoadCleanlyOnTheReferenceCanvas) {
    for (const char* path : {GuideController::kPrefabPath, "Prefabs/UI/TipsCanvas"}) {
        SCOPED_TRACE(path);
        GameObject* go = engine::Instantiate(engine::Resources::LoadPrefab(path));
        ASSERT_NE(go, nullptr);
        auto* scaler = go->GetComponent<engine::CanvasScaler>();
        ASSERT_NE(scaler, nullptr);
        EXPECT_TRUE(scaler->referenceResolution == Vector2(720, 1280));
    }
    t.Step();
    // Instantiated objects carry the "(Clone)" suffix, so the lookup has to include it.
    auto* guide = GameObject::Find("GuideCanvas(Clone)")->GetComponent<GuideController>();
    EXPECT_TRUE(guide->bg && guide->hand && guide->circle && guide->circleParent && guide->mAnimation);
    EXPECT_NE(guide->handImage(), nullptr);
    // Any load problem (an unknown field or enum name, a broken reference) is a logged line.
    for (const auto& e : t.log().entries())
        EXPECT_LT(e.level, engine::LogLevel::Warning) << e.message;
}
