#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"
#include "tests/support/Approx.h"

using namespace engine;

static void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) { zorby_test::ExpectNear(a, b, eps); }


TEST(Camera, ScreenAndWorldConversionsAgree) {
    engine::testing::TestEngine t;
    GameObject* go = GameObject::Create("cam");
    go->set_tag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    go->transform()->set_position({0, 10, -10});
    go->transform()->set_eulerAngles({45, 0, 0});
    ASSERT_EQ(Camera::main(), cam);

    // The centre of the screen looks along the camera's forward.
    Vector3 centre(Screen::width() * 0.5f, Screen::height() * 0.5f, 0);
    Ray r = cam->ScreenPointToRay(centre);
    ExpectNear(r.direction, go->transform()->forward());
    // A world point maps to a screen point that maps back to it.
    Vector3 world(2, 0, 3);
    Vector3 screen = cam->WorldToScreenPoint(world);
    ExpectNear(cam->ScreenToWorldPoint(screen), world);
    // The ray through that screen point passes through the world point.
    Ray through = cam->ScreenPointToRay(screen);
    Vector3 toPoint = world - through.origin;
    ExpectNear(toPoint.normalized(), through.direction);
    // Something to the right of the view lands right of the centre; above lands higher.
    EXPECT_GT(cam->WorldToScreenPoint({5, 0, 10}).x, centre.x);
    EXPECT_GT(cam->WorldToScreenPoint({0, 5, 10}).y, cam->WorldToScreenPoint({0, 0, 10}).y);

    go->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(Camera, OrthographicRaysAreParallel) {
    engine::testing::TestEngine t;
    auto* cam = t.Spawn<Camera>("cam");
    cam->orthographic = true;
    cam->orthographicSize = 4;
    Ray a = cam->ScreenPointToRay({0, 0, 0});
    Ray b = cam->ScreenPointToRay({static_cast<float>(Screen::width()), static_cast<float>(Screen::height()), 0});
    ExpectNear(a.direction, b.direction);
    EXPECT_NEAR(b.origin.y - a.origin.y, 8.0f, 1e-3f);
}
