// What the scene collector hands the renderer: UI text at the scale its panel has, figures
// posed by the clip they play. No window needed.
#include <cmath>
#include <ostream>

#include "engine/anim/VertexAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "front/SceneCollector.h"
#include "gtest/gtest.h"

namespace {

// One label case: the panel's scale goes in, the font size found in the collected frame comes out.
// The label asks for 40, so a panel at 0.9 must give 40 * 0.9 = 36.
struct ScaleCase {
    const char* name;
    // GoogleTest finds this overload through the argument's type and prints the case name in a
    // failure instead of the raw bytes of the struct.
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
    float parentScale;  // of the panel holding the label
    int fontSize;       // drawn, or 0 when the label is not drawn at all
};

class TextScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(TextScale, ALabelTakesTheScaleOfWhatHoldsIt) {
    engine::testing::TestEngine t;
    auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    engine::GameObject* panel = engine::GameObject::Create("Banner");
    panel->transform()->SetParent(canvas->transform(), false);
    panel->AddComponent<engine::RectTransform>()->set_sizeDelta({400, 100});
    // The scale sits on the panel and the label's own is left alone, so a changed font size can
    // have come only through the parent.
    panel->transform()->set_localScale({GetParam().parentScale, GetParam().parentScale, 1});
    engine::GameObject* label = engine::GameObject::Create("Label");
    label->transform()->SetParent(panel->transform(), false);
    label->AddComponent<engine::RectTransform>()->set_sizeDelta({400, 100});
    auto* text = label->AddComponent<engine::Text>();
    text->text = "FIGHT!";
    text->fontSize = 40;
    t.Step();

    front::SceneCollector collector;
    front::FrameDraw frame;
    collector.Collect(t.engine(), 720, 1280, frame);
    // Stays 0 when no text item matches, which is how the ShrunkAway case sees that its label was
    // left out.
    int drawn = 0;
    for (const front::UIItem& item : frame.ui)
        if (item.kind == front::UIItem::Kind::Text && item.text.text == "FIGHT!") drawn = item.text.fontSize;
    EXPECT_EQ(drawn, GetParam().fontSize);
}

INSTANTIATE_TEST_SUITE_P(Collector, TextScale,
                         ::testing::Values(ScaleCase{"Unscaled", 1.0f, 40}, ScaleCase{"PressedButton", 0.9f, 36},
                                           ScaleCase{"ShrunkAway", 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// One pose: a clip, the point in it to sample, and where the figure and its head must then be.
struct PoseCase {
    const char* name;
    friend void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }
    const char* clip;
    float normalizedTime;
    float rise;   // of the figure and of its head, in its units
    bool tilted;  // leaning into the motion
};

class FigurePoses : public ::testing::TestWithParam<PoseCase> {};

TEST_P(FigurePoses, AFigureMovesWithTheClipItPlays) {
    const PoseCase& c = GetParam();
    engine::testing::TestEngine t;
    engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
    engine::GameObject* figure = engine::CreatePrimitive(engine::PrimitiveType::Cube, "figure");
    // Standing at height 0 lets the body's world y be compared with the rise directly.
    figure->transform()->set_position({5, 0, 5});
    auto* anim = figure->AddComponent<engine::VertexAnimator>();
    for (const char* clip : {"u_idle", "u_run", "u_attack", "u_victory"}) {
        engine::VertexAnimationClip clipData;
        clipData.name = clip;
        // With a length of one second, a normalized time of 0.25 is also 0.25 s into the clip.
        clipData.length = 1.0f;
        clipData.loop = true;
        anim->clips.push_back(clipData);
    }
    // The head has no animator of its own, so it can follow the pose only through its parent.
    engine::GameObject* head = engine::CreatePrimitive(engine::PrimitiveType::Sphere, "head");
    head->transform()->SetParent(figure->transform(), false);
    head->transform()->set_localPosition({0, 1.5f, 0});
    // The engine is not stepped between here and Collect, so the clip does not run on past the
    // time under test.
    anim->Play(c.clip, c.normalizedTime);

    front::SceneCollector collector;
    front::FrameDraw frame;
    collector.Collect(t.engine(), 450, 800, frame);
    // An assertion that ends the test, because the lines below index both meshes, the figure first
    // and then its head.
    ASSERT_EQ(frame.meshes.size(), 2u);
    // Sending the origin through a model matrix gives the place where that mesh ends up in the
    // world.
    const engine::Vector3 body = frame.meshes[0].model.MultiplyPoint3x4({0, 0, 0});
    const engine::Vector3 top = frame.meshes[1].model.MultiplyPoint3x4({0, 0, 0});
    EXPECT_NEAR(body.y, c.rise, 0.01f);
    // Leaning by an angle a lowers the head to 1.5 * cos(a) above the body. The 0.2 allowed for a
    // tilted pose therefore admits a lean of up to about 30 degrees, while an upright pose must
    // keep the full 1.5.
    EXPECT_NEAR(top.y - body.y, 1.5f, c.tilted ? 0.2f : 0.001f) << "the head stays on the figure";
    // Checked both ways: a tilted pose must carry the head more than 0.05 along z, and an upright
    // one must not.
    EXPECT_EQ(std::fabs(top.z - body.z) > 0.05f, c.tilted);
}

INSTANTIATE_TEST_SUITE_P(Collector, FigurePoses,
                         ::testing::Values(PoseCase{"Idle", "u_idle", 0.25f, 0.0f, false},
                                           PoseCase{"RunningAtTheTopOfAStride", "u_run", 0.25f, 0.12f, true},
                                           PoseCase{"StrikingAtTheFullSwing", "u_attack", 0.5f, 0.0f, true},
                                           PoseCase{"CheeringAtTheTopOfTheHop", "u_victory", 0.5f, 0.35f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
