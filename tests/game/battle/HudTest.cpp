// The floating HP bar: its split, its mesh and material, when it shows, where it faces, and
// that it goes with its unit.
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/battle/Hud.h"
#include "gmock/gmock.h"
#include "tests/game/battle/UnitScene.h"

using namespace units_test;
using ::testing::ElementsAreArray;

namespace {

// ---------------------------------------------------------------- the HP bar

class HpBar : public UnitScene {};

TEST_F(HpBar, TheSplitFollowsTheLifeFraction) {
    engine::GameObject* owner = engine::GameObject::Create("owner");
    zorby::Hud bar(1.0f, owner->transform(), 2.0f, false);
    const std::pair<float, float> cases[] = {{1.0f, -0.5f}, {0.25f, 0.25f}, {0.5f, 0.0f}, {0.0f, 0.5f},
                                             {-1.0f, 0.5f}, {1.6f, -0.5f}};
    for (auto [v, split] : cases) {
        SCOPED_TRACE(v);
        bar.UpdateHud(v);
        EXPECT_FLOAT_EQ(bar.SplitX(), split);
        const auto& vs = bar.filter->mesh()->vertices();
        // Vertices 0 to 3 form the left quad and 4 to 7 the right one. The two meet at the split,
        // so 1, 3, 4 and 6 move together while the outer ends stay at -0.5 and 0.5; were they to
        // move apart, the bar would show a gap or an overlap.
        for (int i : {1, 3, 4, 6}) EXPECT_FLOAT_EQ(vs[i].x, split);
        EXPECT_FLOAT_EQ(vs[0].x, -0.5f);
        EXPECT_FLOAT_EQ(vs[7].x, 0.5f);
    }
}

TEST_F(HpBar, ItAppearsOnTheFirstDamageFacesTheCameraAndGoesWithItsUnit) {
    t.WriteContent("Resources/Materials/Vertx.json", R"({"shader": "Vertx"})");
    Field();
    engine::GameObject* cam = engine::GameObject::Create("cam");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->set_position({0, 20, -20});
    SoldierController* enemy = Unit("enemy", {0, 0, 0}, Stats(true, 1, 0, 100));
    SoldierController* knight = Unit("knight", {5, 0, 0}, Stats(false, 1, 0, 100));
    EXPECT_FALSE(enemy->hpBar());
    enemy->ReduceHp(75);
    knight->ReduceHp(1);
    ASSERT_TRUE(enemy->hpBar() && knight->hpBar());
    engine::GameObject* bar = enemy->hpBar()->gameObject();
    EXPECT_EQ(bar->name(), "hpBar");
    EXPECT_EQ(bar->transform()->parent(), enemy->transform());
    EXPECT_EQ(bar->transform()->localPosition(), Vector3(0, 2, 0));
    // 100 life less 75 leaves a fraction of 0.25, hence a split at 0.5 - 0.25.
    EXPECT_FLOAT_EQ(enemy->hpBar()->SplitX(), 0.25f);

    auto mesh = enemy->hpBar()->filter->mesh();
    ASSERT_EQ(mesh->vertexCount(), 8);
    EXPECT_THAT(mesh->triangles(), ElementsAreArray({0, 3, 1, 0, 2, 3, 4, 7, 5, 4, 6, 7}));
    // The left quad is the lost life in grey, the right quad is what remains in the side's colour.
    // At full life the grey one has no width.
    EXPECT_EQ(mesh->colors()[0], engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(mesh->colors()[4], engine::Color(1, 0, 0, 1)) << "red for an enemy";
    EXPECT_EQ(knight->hpBar()->filter->mesh()->colors()[7], engine::Color(0, 1, 0, 1)) << "green for ours";
    auto* renderer = bar->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->path(), "Materials/Vertx");
    EXPECT_EQ(renderer->shadowCastingMode, engine::ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows || renderer->lightProbes || renderer->reflectionProbes);

    t.Step();
    const Vector3 toCamera = (cam->transform()->position() - bar->transform()->position()).normalized();
    // Both vectors have length 1, so the dot product is the cosine of the angle between them;
    // above 0.99 means within about 8 degrees.
    EXPECT_GT(Vector3::Dot(bar->transform()->forward(), toCamera), 0.99f);
    // A unit turning in its update to a target that walks round it still shows its bar square
    // to the camera.
    enemy->EnableSoldier();
    for (int frame = 0; frame < 6; ++frame) {
        // 0.7 radians is about 40 degrees a frame, on a circle of radius 1 around the enemy, so a
        // bar that kept its parent's turn would soon miss the camera.
        const float a = 0.7f * static_cast<float>(frame);
        knight->transform()->set_position(Vector3(std::cos(a), 0, std::sin(a)));
        t.Step();
        // Without an attack the unit might not turn at all, and the check below would prove
        // little.
        ASSERT_TRUE(enemy->IsAttacking);
        const Vector3 toCam = (cam->transform()->position() - bar->transform()->position()).normalized();
        EXPECT_GT(Vector3::Dot(bar->transform()->forward(), toCam), 0.99f) << "frame " << frame;
    }

    enemy->hpBar()->HideHp();
    EXPECT_FALSE(bar->activeSelf());
    enemy->ReduceHp(1);  // a hit on its feet shows it again
    EXPECT_TRUE(bar->activeSelf());

    engine::Object::Destroy(enemy->gameObject());
    t.Step();
    EXPECT_FALSE(engine::GameObject::Find("enemy"));
    // A bar that had been detached from its unit would survive here as a root object.
    for (engine::GameObject* root : Roots()) EXPECT_NE(root->name(), "hpBar");
}

}  // namespace
