/*
 * Builds popup alerts, fades, scale tweens, flying coins and an image shine in a headless engine,
 * then steps simulated time and compares alpha, scale, colour, position and log lines with
 * expected values. Where a component reads its fields as it wakes, the test adds it to an inactive
 * object, sets the fields and activates the object last. Time accumulates across the steps of a
 * test, so changing one step length shifts every later checkpoint in that test. Alerts are reached
 * through static calls and found by object name, while the other widgets are held by pointer.
 */
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/meta/AlertTipsController.h"
#include "game/meta/FlyIconAnim.h"
#include "game/meta/ImageFlashEffect.h"
#include "game/meta/TweenCanvasAlpha.h"
#include "game/meta/TweenScale.h"
#include "game/meta/UIPopupAnimation.h"
#include "gmock/gmock.h"
#include "tests/game/meta/MetaFixture.h"

using namespace zorby;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using zorby_test::ExpectNear;
using zorby_test::MetaTest;

namespace {
// Looks the alert up by name on every call, so a removed alert reads as null rather than as a
// stale pointer.
GameObject* Alert() { return GameObject::Find("TipsCanvas(Clone)"); }
// Dereferences the lookup without a check, so call it only while an alert is on screen.
float AlertAlpha() { return GameObject::Find("TipsCanvas(Clone)/Group")->GetComponent<engine::CanvasGroup>()->alpha; }
}  // namespace

TEST_F(MetaTest, AnAlertShowsOnceAtATimeFadesAndGoesAfterItsTime) {
    AlertTipsController::ShowTips("camp is full", Vector3(0, 200, 0));
    ASSERT_NE(Alert(), nullptr);
    EXPECT_TRUE(AlertTipsController::isShow());
    EXPECT_EQ(GameObject::Find("TipsCanvas(Clone)/Group/Tips")->GetComponent<engine::Text>()->text, "camp is full");
    // The x and y of the requested Vector3 become the group's anchored position.
    EXPECT_TRUE(GameObject::Find("TipsCanvas(Clone)/Group")->GetComponent<engine::RectTransform>()->anchoredPosition() ==
                Vector2(0, 200));
    EXPECT_FLOAT_EQ(AlertAlpha(), 0.0f);

    // Samples the middle of the fade-in; the wide bounds accept different curves but reject an
    // alert that appears at once or has not started to fade.
    t.StepSeconds(0.15f);
    EXPECT_GT(AlertAlpha(), 0.2f);
    EXPECT_LT(AlertAlpha(), 0.8f);
    // A second request while the first is up is dropped, not queued.
    AlertTipsController::ShowTips("no soldier for battle", Vector3::zero());
    t.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(AlertAlpha(), 1.0f);
    EXPECT_EQ(GameObject::Find("TipsCanvas(Clone)/Group/Tips")->GetComponent<engine::Text>()->text, "camp is full");

    // Held until fade-in + 2 s, then faded out over the fade's length and removed.
    t.StepSeconds(1.6f);  // 2.25 s
    EXPECT_FLOAT_EQ(AlertAlpha(), 1.0f);
    // These checkpoints bracket the fade length F. Full alpha at 2.25 s and less at 2.45 s put the
    // start of the fade-out, 2 + F, between them; removal by 2.7 s limits 2 + 2F. F therefore lies
    // between roughly 0.25 and 0.35 s, and a longer fade needs new step lengths here.
    t.StepSeconds(0.2f);  // 2.45 s: fading out
    ASSERT_NE(Alert(), nullptr);
    EXPECT_LT(AlertAlpha(), 1.0f);
    EXPECT_TRUE(AlertTipsController::isShow());
    t.StepSeconds(0.25f);  // 2.7 s
    EXPECT_EQ(Alert(), nullptr);
    EXPECT_FALSE(AlertTipsController::isShow());

    // Removal must also clear the shown state, otherwise this request would be dropped like the
    // second one above.
    AlertTipsController::ShowTips("Coming Soon!", Vector3::zero());
    EXPECT_EQ(GameObject::Find("TipsCanvas(Clone)/Group/Tips")->GetComponent<engine::Text>()->text, "Coming Soon!");
}

TEST_F(MetaTest, AnAlertTakenAwayBySceneCleanupDoesNotBlockLaterOnes) {
    AlertTipsController::ShowTips("camp is full", Vector3::zero());
    // Destroys the alert from outside, before its own fade-out can run. The shown state must
    // follow the object's disappearance, or every later ShowTips would be dropped.
    engine::Object::Destroy(Alert());
    t.Step();
    EXPECT_FALSE(AlertTipsController::isShow());
    AlertTipsController::ShowTips("again", Vector3::zero());
    EXPECT_NE(Alert(), nullptr);
}

// Uses a bare engine instead of the fixture, so the component types have to be registered by hand.
// A failed load must leave isShow() false, since a stuck flag would block later alerts.
TEST(AlertWithoutContent, AMissingTemplateIsLoggedAndNothingIsShown) {
    engine::testing::TestEngine t;
    zorby::RegisterGameComponents();
    AlertTipsController::ShowTips("camp is full", Vector3::zero());
    EXPECT_FALSE(AlertTipsController::isShow());
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "missing template Prefabs/UI/TipsCanvas"));
}

TEST_F(MetaTest, ACanvasFadeWaitsForItsDelayOnlyTheFirstTimeAndRunsOnRealTime) {
    auto* fade = t.Spawn<TweenCanvasAlpha>("Panel");
    fade->from = 0.0f;
    fade->to = 1.0f;
    fade->during = 1.0f;
    fade->delay = 0.5f;
    fade->Awake();  // fields set in code: take the start alpha as a template would
    engine::CanvasGroup* group = fade->canvasGroup.get();
    ASSERT_NE(group, nullptr);
    // Raycast blocking follows the alpha, so an invisible panel does not swallow clicks meant for
    // what lies behind it.
    EXPECT_FALSE(group->blocksRaycasts);  // see-through at alpha 0

    // At time scale 0 a fade driven by scaled time would never leave its start alpha.
    engine::Time::set_timeScale(0.0f);  // a paused game still fades its panels
    fade->Play();
    t.StepSeconds(0.45f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    // 1.0 s has now passed since Play: 0.5 s of delay and half of the 1 s fade, hence alpha near
    // 0.5.
    t.StepSeconds(0.55f);  // 0.5 s into the fade itself
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    t.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_FALSE(fade->isPlaying());

    // If the delay applied again, alpha would still be 1 after this 0.5 s instead of near 0.5.
    fade->PlayReverse();  // no second wait
    t.StepSeconds(0.5f);
    EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
    t.StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts);

    fade->Play();
    t.StepSeconds(0.3f);
    // Reset in mid-fade must both restore the start alpha and stop the tween; the further 0.3 s
    // shows that the fade does not resume.
    fade->Reset();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    t.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

TEST_F(MetaTest, AScaleTweenWaitsOnceThenGrowsAndShrinksBack) {
    auto* go = GameObject::Create("Badge");
    // Kept inactive until the fields are set, because playOnAwake would otherwise start the tween
    // with its default values.
    go->SetActive(false);
    auto* scale = go->AddComponent<TweenScale>();
    scale->from = Vector3(0.5f, 0.5f, 0.5f);
    scale->to = Vector3(2, 2, 2);
    scale->during = 0.5f;
    scale->delay = 0.25f;
    scale->playOnAwake = true;
    go->SetActive(true);
    // The start scale is applied on waking, before the delay has run out, so the object does not
    // show at its normal size first.
    ExpectNear(go->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    t.StepSeconds(0.2f);
    ExpectNear(go->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
    // 0.6 s in total less the 0.25 s delay is 70% of the growth. A linear tween would read 0.5 +
    // 0.7 * 1.5 = 1.55; the loose bounds leave room for easing.
    t.StepSeconds(0.4f);  // 0.35 s into the growth
    EXPECT_GT(go->transform()->localScale().x, 1.0f);
    EXPECT_LT(go->transform()->localScale().x, 2.0f);
    t.StepSeconds(0.3f);
    ExpectNear(go->transform()->localScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(scale->isPlaying());
    scale->PlayReverse();
    // 0.6 s covers the 0.5 s shrink but not a repeated delay as well, which would need 0.75 s.
    t.StepSeconds(0.6f);
    ExpectNear(go->transform()->localScale(), Vector3(0.5f, 0.5f, 0.5f));
}

TEST_F(MetaTest, APanelPopsInWithAnOvershootAtItsFrames) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* panel = MakeRect(canvas, "Panel", {0, 0}, {600, 800});
    engine::RectTransform* body = MakeRect(panel, "Body", {0, 0}, {600, 800});
    // Inactive while pointTrans is assigned, so the popup wakes with the body it has to scale.
    panel->gameObject()->SetActive(false);
    auto* pop = panel->gameObject()->AddComponent<UIPopupAnimation>();
    pop->pointTrans = body->transform();
    panel->gameObject()->SetActive(true);
    engine::CanvasGroup* group = pop->canvasGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->interactable && group->blocksRaycasts && group->ignoreParentGroups);

    // Expected values at a frame counted from activation. Alpha goes from 0 to 1 and scale from
    // 0.9 to 1.1 in six frames, then scale settles to 1.0 in three more. Frame 7 is a third of the
    // way back: 1.1 - 0.1 / 3, about 1.067. Frame 30 checks that nothing moves afterwards.
    struct Frame { int frame; float alpha, scale; };
    // The sequence counts from the first tween tick after it is made: frame 1 is 1/60 s in.
    const std::vector<Frame> frames = {
        {0, 0.0f, 0.9f}, {3, 0.5f, 1.0f}, {6, 1.0f, 1.1f}, {7, 1.0f, 1.1f - 0.1f / 3.0f}, {9, 1.0f, 1.0f}, {30, 1.0f, 1.0f}};
    // Holds the frame already reached, so each pass steps only the difference: 0, 3, 3, 1, 2, then
    // 21. The table must stay in ascending order.
    int at = 0;
    for (const Frame& f : frames) {
        t.Step(f.frame - at);
        at = f.frame;
        EXPECT_NEAR(group->alpha, f.alpha, 1e-3f) << "frame " << f.frame;
        EXPECT_NEAR(body->transform()->localScale().x, f.scale, 1e-3f) << "frame " << f.frame;
    }
}

namespace {
// A coin counter UI: the animation node, a start and an end mark, and a hidden coin template.
struct CoinScreen {
    FlyIconAnim* anim;
    GameObject* coin;
    engine::RectTransform* start;
    engine::RectTransform* end;
};
}  // namespace

// Supplies a canvas with the two marks, the coin template and a configured animation node, leaving
// callbacks and Play to each test.
class FlyIcons : public MetaTest {
protected:
    CoinScreen Make(float count) {
        engine::Canvas* canvas = MakeCanvas();
        CoinScreen s;
        s.start = MakeRect(canvas, "Start", {0, -300});
        s.end = MakeRect(canvas, "GoldIcon", {-250, 550});
        s.coin = MakeImage(canvas, "Coin", {0, 0}, {48, 48})->gameObject();
        // The template stays hidden; Play clones it and activates the clones.
        s.coin->SetActive(false);
        // Centred on the canvas, so the icons' local positions under this node use the same
        // numbers as the marks' anchored positions, such as (-250, 550) for the end.
        engine::RectTransform* node = MakeRect(canvas, "FlyCoins", {0, 0}, {720, 1280});
        s.anim = node->gameObject()->AddComponent<FlyIconAnim>();
        s.anim->Count = count;
        s.anim->ImgClone = s.coin;
        s.anim->offsetX = 80.0f;  // canvas units here, so the scatter is visible
        s.anim->offsetY = 100.0f;
        s.anim->downPosX = 10.0f;
        s.anim->downPosY = 10.0f;
        return s;
    }
};

TEST_F(FlyIcons, IconsFadeInScatterThenAllReachTheEndAndCompleteIsCalledOnce) {
    CoinScreen s = Make(10);
    int items = 0, completes = 0;
    s.anim->ItemCall = [&] { ++items; };
    s.anim->Complete = [&] { ++completes; };
    s.anim->Play(s.start->transform(), s.end->transform());
    const auto& icons = s.anim->DataList();
    ASSERT_EQ(icons.size(), 10u);
    for (const FlyIconData& icon : icons) {
        EXPECT_TRUE(icon.data->activeSelf());
        EXPECT_EQ(icon.data->transform()->parent(), s.anim->transform());
        // Each start position is scattered around the start mark at (0, -300) by at most offsetX
        // and offsetY.
        EXPECT_LE(std::abs(icon.startPos.x - 0.0f), 80.0f);
        EXPECT_LE(std::abs(icon.startPos.y + 300.0f), 100.0f);
        // On each axis an icon either keeps its start coordinate or drops by the full downPos
        // amount; values in between are not allowed.
        Vector3 drop = icon.downPos - icon.startPos;
        EXPECT_TRUE(drop.x == 0.0f || drop.x == -10.0f) << drop.x;
        EXPECT_TRUE(drop.y == 0.0f || drop.y == -10.0f) << drop.y;
        EXPECT_GE(icon.speedDown, 0.1f);
        EXPECT_LE(icon.speedUp, 2.0f);
        ExpectNear(icon.endPos, Vector3(-250, 550, 0));
        EXPECT_FLOAT_EQ(icon.mImage->color.a, 0.0f);
    }
    t.Step();
    // The fade-in gains 3 per second, so one 1/60 s step gives 0.05 and full colour takes a third
    // of a second. That is why the 0.35 s step below is enough to leave the init phase.
    float a = engine::Time::deltaTime() * 3.0f;
    EXPECT_NEAR(icons[0].mImage->color.r, a, 1e-4f);
    EXPECT_NEAR(icons[0].mImage->color.a, a, 1e-4f);
    EXPECT_TRUE(s.anim->isInit());
    t.StepSeconds(0.35f);
    EXPECT_FALSE(s.anim->isInit());
    EXPECT_TRUE(s.anim->IsUpdate());
    EXPECT_FLOAT_EQ(icons[3].mImage->color.a, 1.0f);

    // The cap of 600 steps, 10 s at 60 steps per second, turns a missing Complete into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 600 && completes == 0; ++i) t.Step();
    ASSERT_EQ(completes, 1);
    EXPECT_TRUE(s.anim->isArrived());
    // Every icon but the last landed at the counter; the last is not waited for.
    for (size_t i = 0; i + 1 < icons.size(); ++i) {
        EXPECT_TRUE(icons[i].flyUpComplete) << i;
        ExpectNear(icons[i].data->transform()->localPosition(), Vector3(-250, 550, 0));
        EXPECT_FLOAT_EQ(icons[i].data->transform()->localScale().x, 0.0f);
    }
    // Nine landings are certain; the last icon may or may not have reported its own when Complete
    // fires.
    EXPECT_GE(items, 9);
    for (const FlyIconData& icon : icons) EXPECT_FALSE(icon.data->activeSelf());
    // Both callbacks are released on completion, so their captured references are not kept and a
    // later flight must set them again.
    EXPECT_FALSE(s.anim->Complete);
    EXPECT_FALSE(s.anim->ItemCall);
    t.StepSeconds(3.0f);
    EXPECT_EQ(completes, 1);
}

TEST_F(FlyIcons, APlainColouredCoinFadesIntoItsOwnColour) {
    CoinScreen s = Make(3);
    const engine::Color gold(0.95f, 0.79f, 0.3f, 1.0f);
    // Set on the template before Play, because the clones take their target colour from it.
    s.coin->GetComponent<engine::Image>()->color = gold;
    s.anim->Play(s.start->transform(), s.end->transform());
    t.Step();
    const float a = engine::Time::deltaTime() * 3.0f;
    const engine::Color early = s.anim->DataList()[0].mImage->color;
    // Every channel is scaled by the same factor, not alpha alone: at 0.05, red 0.95 starts at
    // 0.0475 and blue 0.3 at 0.015.
    EXPECT_NEAR(early.r, gold.r * a, 1e-4f);
    EXPECT_NEAR(early.b, gold.b * a, 1e-4f);
    EXPECT_NEAR(early.a, a, 1e-4f);
    t.StepSeconds(0.35f);
    for (const FlyIconData& icon : s.anim->DataList()) EXPECT_EQ(icon.mImage->color, gold) << "gold, not white";
}

TEST_F(FlyIcons, ASingleIconCompletesAsItArrivesAndTheFlightCanBeReplayed) {
    CoinScreen s = Make(1);
    std::vector<std::string> calls;
    s.anim->ItemCall = [&] { calls.push_back("item"); };
    // With one icon, the first is also the last, so it must already be marked as landed when
    // Complete runs, and its item call must come first.
    s.anim->Complete = [&] {
        calls.push_back("complete");
        EXPECT_TRUE(s.anim->DataList()[0].flyUpComplete);
    };
    s.anim->Play(s.start->transform(), nullptr);  // no end anywhere yet: logged, nothing flies
    EXPECT_TRUE(s.anim->DataList().empty());
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "needs ImgClone, posStart and posEnd"));
    // A null argument keeps the mark from an earlier call, even one that was refused. The
    // callbacks set above survive the refusal too, since they still fire in this flight.
    s.anim->Play(nullptr, s.end->transform());  // the start given before stays
    ASSERT_EQ(s.anim->DataList().size(), 1u);
    for (int i = 0; i < 600 && calls.size() < 2; ++i) t.Step();
    EXPECT_THAT(calls, ::testing::ElementsAre("item", "complete"));

    // A replay brings fresh icons and the caller's new callback.
    GameObject* old = s.anim->DataList()[0].data.get();
    bool again = false;
    // Needed again because the finished flight cleared the previous callback.
    s.anim->Complete = [&] { again = true; };
    s.anim->Play();
    // One step passes before counting, after which the old icon must be gone and the single fresh
    // one left under the node.
    t.Step();
    EXPECT_EQ(GameObject::Find("Canvas/FlyCoins")->transform()->childCount(), 1);
    EXPECT_NE(s.anim->DataList()[0].data.get(), old);
    for (int i = 0; i < 600 && !again; ++i) t.Step();
    EXPECT_TRUE(again);
}

TEST_F(MetaTest, AShineCopiesItsMaterialWithTheImagesTextureAndItsLightParameters) {
    engine::Canvas* canvas = MakeCanvas();
    // One material is shared by the cases, so a write to it instead of to a copy would show up in
    // the final check.
    auto shine = std::make_shared<engine::Material>(engine::Shader::kUnlit);
    shine->set_name("ImageFlash");

    struct Case {
        std::string name;
        bool withMaterial, onText;
        std::string overrideTexture;
        float duration, interval;
        std::string log;  // expected line, empty for none
    };
    // Two cases that must yield no copy, then three that must. Expected log lines differ from case
    // to case because the log is not cleared between them, and a repeated line could be satisfied
    // by an earlier case.
    const std::vector<Case> cases = {
        {"NoMaterial", false, false, "", 1, 3, "Metarial is miss"},
        {"OnText", true, true, "", 1, 3, "FlashEffec need component type of Image、RawImage"},
        {"Plain", true, false, "", 1, 3, ""},
        {"Override", true, false, "Textures/shine_mask", 1, 3, ""},
        {"TooLong", true, false, "", 4, 3, "ImageFlashEffect.UpdateParam:Duration need less Interval"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::RectTransform* rt = MakeRect(canvas, c.name, {0, 0});
        // Activated again after the fields are filled in, so the effect wakes with this case's
        // material, texture and timing.
        rt->gameObject()->SetActive(false);
        engine::Image* image = nullptr;
        if (c.onText) {
            rt->gameObject()->AddComponent<engine::Text>();
        } else {
            image = rt->gameObject()->AddComponent<engine::Image>();
            image->sprite = std::make_shared<engine::Sprite>();
            // Without an override, the sprite's atlas path is what the copy must receive as its
            // main texture.
            image->sprite->atlasPath = "UI/Common";
            image->sprite->name = "btn_green";
        }
        auto* fx = rt->gameObject()->AddComponent<ImageFlashEffect>();
        if (c.withMaterial) fx->Material = shine;
        fx->OverrideTexture = c.overrideTexture;
        fx->Duration = c.duration;
        fx->Interval = c.interval;
        fx->Color = engine::Color(1, 0.9f, 0.5f, 1);
        rt->gameObject()->SetActive(true);

        if (!c.log.empty()) {
            EXPECT_TRUE(t.log().Contains(c.log)) << c.log;
        }
        const auto& copy = fx->dynaMaterial();
        if (!c.withMaterial || c.onText) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy.get(), shine.get());
        EXPECT_EQ(copy->name(), "ImageFlash(Copy)");
        EXPECT_EQ(image->material, "ImageFlash(Copy)");
        EXPECT_TRUE(copy->GetColor("_LightColor") == engine::Color(1, 0.9f, 0.5f, 1));
        EXPECT_FLOAT_EQ(copy->GetFloat("_LightAngle"), 45.0f);
        EXPECT_FLOAT_EQ(copy->GetFloat("_LightScale"), 1.0f);
        EXPECT_FLOAT_EQ(copy->GetFloat("_LightPower"), 1.0f);
        EXPECT_FLOAT_EQ(copy->GetFloat("_LightDuration"), c.duration);
        // A duration above the interval stretches the interval to duration + 0.5: 4 against 3
        // gives 4.5, while 1 against 3 stays 3.
        EXPECT_FLOAT_EQ(copy->GetFloat("_LightInterval"), c.duration > c.interval ? c.duration + 0.5f : c.interval);
        if (c.overrideTexture.empty()) {
            EXPECT_EQ(copy->mainTexture, "UI/Common");
            EXPECT_NE(image->sprite, nullptr);
        } else {
            EXPECT_EQ(copy->mainTexture, c.overrideTexture);
            // An override also clears the image's sprite, leaving the copy's main texture as the
            // texture named by the case.
            EXPECT_EQ(image->sprite, nullptr);
        }
    }
    EXPECT_FALSE(shine->HasProperty("_LightColor"));  // the shared material stays untouched
}
