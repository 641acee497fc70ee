/*
 * Tests physics ray queries against boxes, spheres and capsules: which collider is reported,
 * where, and with what normal and distance. Tests build colliders with the shared Box and Shape
 * helpers or from a scene file, then cast mostly straight down so that expected heights can be
 * worked out by hand. Other cases cover layer masks, triggers, ties, distance limits and bad
 * input. Changes to transforms and colliders are expected to reach the very next ray, whereas
 * destroyed objects are checked only after a step.
 */
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/engine/physics/PhysicsFixtures.h"

using namespace engine;
using physics_test::Box;
using physics_test::ExpectNear;
using physics_test::Shape;
using ::testing::ElementsAre;

namespace {

class Raycasts : public ::testing::Test {
protected:
    // googletest builds a new fixture for each test, so each one starts with its own engine.
    engine::testing::TestEngine t;
};

// LayerMask::Ground is a layer number, while the queries take one bit per layer, hence the shift.
const int kGroundMask = 1 << LayerMask::Ground;

// Keeps the order of the hits, so a test can check the sorting as well as the contents.
std::vector<Collider*> CollidersOf(const std::vector<RaycastHit>& hits) {
    std::vector<Collider*> out;
    for (auto& h : hits) out.push_back(h.collider.get());
    return out;
}

}  // namespace

TEST_F(Raycasts, DownwardRayFindsTheNearerOfStackedBoxesAndHonoursTheMask) {
    BoxCollider* ground = Box("ground", {0, 0, 0}, {10, 1, 10}, false, LayerMask::Ground);
    BoxCollider* crate = Box("crate", {0, 2, 0}, {2, 1, 2});

    RaycastHit hit;
    // The crate spans y 1.5..2.5 and the ground ends at 0.5, so the ray from y = 10 meets the
    // crate after 7.5. Casting off centre shows that x and z are carried into the hit point.
    ASSERT_TRUE(Physics::Raycast({0.5f, 10, -0.5f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), crate);
    EXPECT_EQ(hit.gameObject(), crate->gameObject());
    EXPECT_EQ(hit.transform(), crate->transform());
    ExpectNear(hit.point, {0.5f, 2.5f, -0.5f});
    ExpectNear(hit.normal, Vector3::up());
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);

    // The ground layer alone sees through the crate.
    ASSERT_TRUE(Physics::Raycast({0.5f, 10, -0.5f}, Vector3::down(), hit, Mathf::Infinity, kGroundMask));
    EXPECT_EQ(hit.collider.get(), ground);
    ExpectNear(hit.point, {0.5f, 0.5f, -0.5f});
    // Neither box is on the Wall layer, so this mask leaves nothing to hit.
    EXPECT_FALSE(Physics::Raycast({0.5f, 10, -0.5f}, Vector3::down(), Mathf::Infinity, 1 << LayerMask::Wall));

    // Beside the crate only the ground is below.
    ASSERT_TRUE(Physics::Raycast({3, 10, 3}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), ground);

    auto all = Physics::RaycastAll({0, 10, 0}, Vector3::down());
    // RaycastAll returns every collider on the way, nearest first.
    EXPECT_THAT(CollidersOf(all), ElementsAre(crate, ground));
    EXPECT_NEAR(all.back().distance, 9.5f, 1e-3f);
    EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, Vector3::down(), Mathf::Infinity, kGroundMask).size(), 1u);
}

TEST_F(Raycasts, EqualDistancesGoToTheOlderCollider) {
    BoxCollider* tile = Box("tile", {0, 0.45f, 0}, {2, 0.1f, 2});
    BoxCollider* ground = Box("ground", {0, 0, 0}, {10, 1, 10});  // same top as the tile
    // Re-adding the tile puts it behind the ground in the world's own order.
    tile->set_enabled(false);
    // Age is decided by creation, not by when a collider last entered the world. Without this
    // toggle both orders would agree and the test would prove nothing.
    tile->set_enabled(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), tile);
    EXPECT_THAT(CollidersOf(Physics::RaycastAll({0, 10, 0}, Vector3::down())), ElementsAre(tile, ground));
}

TEST_F(Raycasts, MaxDistanceLimitsTheRay) {
    Box("crate", {0, 0, 0}, {1, 1, 1});  // top at 0.5: 9.5 below the origin
    Box("far", {5000, 0, 0}, {1, 1, 1});
    struct Case {
        float maxDistance;
        bool hits;
    } cases[] = {{9.4f, false}, {9.6f, true}, {100.0f, true}, {Mathf::Infinity, true}, {0.0f, false}, {-5.0f, false}};
    // The crate's top is 9.5 away, so 9.4 falls short and 9.6 reaches it. Zero and negative limits
    // hit nothing; they do not mean unlimited.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxDistance);
        EXPECT_EQ(Physics::Raycast({0, 10, 0}, Vector3::down(), c.maxDistance), c.hits);
    }
    // Unlimited really reaches far away, and a long direction vector does not scale the distance.
    RaycastHit hit;
    // The ray starts inside the crate, which is not reported from within, so the first hit is the
    // far box. Its near face is at 5000 - 0.5 = 4999.5, measured in world units although the
    // direction is 25 long.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {25, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "far");
    EXPECT_NEAR(hit.distance, 4999.5f, 1e-2f);
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 4000.0f));
}

TEST_F(Raycasts, RotatedAndScaledBoxes) {
    // A unit box stretched along x, then turned a quarter about y: it now lies along z.
    BoxCollider* beam = Box("beam", {0, 0, 0}, {1, 1, 1});
    beam->transform()->set_localScale({4, 1, 1});
    beam->transform()->set_eulerAngles({0, 90, 0});
    // The beam now covers z -2..2 and only x -0.5..0.5, so 1.8 is a hit along z and a miss along
    // x.
    EXPECT_TRUE(Physics::Raycast({0, 10, 1.8f}, Vector3::down()));
    EXPECT_FALSE(Physics::Raycast({1.8f, 10, 0}, Vector3::down()));

    // The parent's scale and the collider's centre both count.
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->set_position({10, 0, 0});
    parent->transform()->set_localScale({2, 2, 2});
    BoxCollider* child = Box("child", {0, 0, 0}, {1, 1, 1});
    // Passing false keeps the local position, so the child moves to the parent at x = 10. Scaled
    // by 2, it covers x 9..11 and y 1..3, which is why 11.2 misses.
    child->transform()->SetParent(parent->transform(), false);
    child->center = {0, 1, 0};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), child);
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);  // 2 * (1 + 0.5)
    EXPECT_FALSE(Physics::Raycast({11.2f, 10, 0}, Vector3::down()));

    // A tilted top face reports its own up as the normal, so rotation agrees with Transform.
    BoxCollider* ramp = Box("ramp", {-10, 0, 0}, {4, 1, 4});
    ramp->transform()->set_eulerAngles({0, 0, 30});
    ASSERT_TRUE(Physics::Raycast({-10, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), ramp);
    ExpectNear(hit.normal, ramp->transform()->up());
    // The top face is 0.5 from the centre measured along its normal. Straight up, the distance is
    // 0.5 / cos 30, about 0.577.
    EXPECT_NEAR(hit.point.y, 0.5f / std::cos(30.0f * Mathf::Deg2Rad), 1e-3f);
}

TEST_F(Raycasts, GroundChecksLandOnLongSlabsEverywhere) {
    // Ground slabs hundreds of units long, one straight and one turned: every downward ray
    // over their top lands on it, at its height, facing up.
    struct Case {
        const char* name;
        Vector3 size;
        float turn;  // degrees about y
    } cases[] = {{"along z", {40, 1, 500}, 0}, {"along x", {300, 1, 11}, 0}, {"turned", {11, 1, 300}, 37}};
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier slabs stay in the world. At 1000 apart, with none longer than 500, a ray can
        // only land on its own slab.
        x += 1000;
        BoxCollider* slab = Box(c.name, {x, -0.5f, 0}, c.size, false, LayerMask::Ground);
        slab->transform()->set_eulerAngles({0, c.turn, 0});
        // Misses are counted and reported once per slab, so one bad slab does not print up to 400
        // failures.
        int missed = 0;
        // A 20 by 20 grid: i % 20 picks the column and i / 20, an integer division, the row.
        // Dividing by 19.0f maps each to 0..1, so the points run from -0.45 to 0.45 of the size.
        for (int i = 0; i < 400; ++i) {
            // Spread over 90% of the top, from crowd heights.
            Vector3 local((i % 20 / 19.0f - 0.5f) * 0.9f * c.size.x, 0, (i / 20 / 19.0f - 0.5f) * 0.9f * c.size.z);
            Vector3 from = slab->transform()->TransformPoint(local);
            // Start heights cycle through 0.3 to 2.7. The slab's top is at y = 0, so the expected
            // distance is simply the start height.
            from.y = 0.3f + (i % 7) * 0.4f;
            RaycastHit hit;
            if (!Physics::Raycast(from, Vector3::down(), hit, 30.0f, kGroundMask)) {
                ++missed;
                continue;
            }
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
            EXPECT_NEAR(hit.distance, from.y, 1e-4f);
            ExpectNear(hit.normal, Vector3::up(), 1e-5f);
        }
        EXPECT_EQ(missed, 0);
    }
}

TEST_F(Raycasts, SphereAndCapsuleSurfaces) {
    // The radius follows the largest scale axis.
    SphereCollider* ball = Shape<SphereCollider>("ball", {0, 0, 0});
    ball->radius = 0.5f;
    ball->transform()->set_localScale({1, 3, 1});
    RaycastHit hit;
    // The radius becomes 0.5 * 3 = 1.5, and at x = 0.9 the surface is at sqrt(2.25 - 0.81) = 1.2.
    // At x = 1.6 the ray passes beside the ball.
    ASSERT_TRUE(Physics::Raycast({0.9f, 10, 0}, Vector3::down(), hit));
    ExpectNear(hit.point, {0.9f, 1.2f, 0});
    ExpectNear(hit.normal, Vector3(0.9f, 1.2f, 0).normalized());
    EXPECT_FALSE(Physics::Raycast({1.6f, 10, 0}, Vector3::down()));

    // A capsule along x: flat on the cylinder, rounding off at the caps.
    CapsuleCollider* pill = Shape<CapsuleCollider>("pill", {0, 0, 10});
    pill->radius = 0.5f;
    // The height includes both caps: 4 long with radius 0.5 leaves a cylinder over x -1.5..1.5 and
    // round ends out to 2.
    pill->height = 4.0f;
    pill->direction = 0;
    struct Case {
        float x;
        bool hits;
        float y;
    } cases[] = {{0.0f, true, 0.5f}, {1.5f, true, 0.5f}, {1.9f, true, 0.3f}, {2.1f, false, 0}};
    // At x = 1.9 the ray is 0.4 into the cap, where the surface is at sqrt(0.25 - 0.16) = 0.3. At
    // 2.1 it is past the tip.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        bool got = Physics::Raycast({c.x, 10, 10}, Vector3::down(), hit);
        ASSERT_EQ(got, c.hits);
        if (got) {
            EXPECT_EQ(hit.collider.get(), pill);
            EXPECT_NEAR(hit.point.y, c.y, 1e-3f);
        }
    }
    // Upright (the default axis), hit from the side.
    CapsuleCollider* post = Shape<CapsuleCollider>("post", {0, 0, 20});
    // The defaults give radius 0.5 and height 2, so the cylinder covers y -0.5..0.5 and the caps
    // end at 1. At y = 0.4 the side is met at x = -0.5; at 0.9 the cap has narrowed to 0.3.
    ASSERT_TRUE(Physics::Raycast({-5, 0.4f, 20}, Vector3::right(), hit));
    EXPECT_EQ(hit.collider.get(), post);
    EXPECT_NEAR(hit.point.x, -0.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-5, 0.9f, 20}, Vector3::right(), hit));
    EXPECT_NEAR(hit.point.x, -0.3f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({-5, 1.1f, 20}, Vector3::right()));
    // Its radius follows the wider of the two cross axes, its length the axis itself.
    post->transform()->set_localScale({1, 2, 3});
    // The radius takes the larger of the x and z scales, 0.5 * 3 = 1.5, and the height takes the y
    // scale, 2 * 2 = 4. The post now ends at y = 2, between the two rays that follow.
    ASSERT_TRUE(Physics::Raycast({-5, 0.4f, 20}, Vector3::right(), hit));
    EXPECT_NEAR(hit.point.x, -1.5f, 1e-3f);
    EXPECT_TRUE(Physics::Raycast({-5, 1.9f, 20}, Vector3::right()));
    EXPECT_FALSE(Physics::Raycast({-5, 2.1f, 20}, Vector3::right()));
}

TEST_F(Raycasts, CameraRayThroughAScreenPoint) {
    GameObject* camGo = GameObject::Create("cam");
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<Camera>();
    camGo->transform()->set_position({0, 12, -10});
    camGo->transform()->LookAt(Vector3::zero());
    Box("ground", {0, -0.5f, 0}, {40, 1, 40}, false, LayerMask::Ground);
    BoxCollider* tile = Box("tile", {3, 0.05f, 2}, {3.75f, 0.1f, 3.75f});

    // The point is on the tile's top face, at 0.05 + 0.05 = 0.1. Projecting it to the screen and
    // casting back through that pixel has to return to it, which ties the two camera conversions
    // together.
    Vector3 screen = cam->WorldToScreenPoint({3.5f, 0.1f, 2.5f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(screen), hit, 1000.0f));
    EXPECT_EQ(hit.collider.get(), tile);
    ExpectNear(hit.point, {3.5f, 0.1f, 2.5f}, 1e-2f);
    // The same pointer against the ground layer lands on the ground under the tile.
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(screen), hit, 1000.0f, kGroundMask));
    EXPECT_EQ(hit.gameObject()->name(), "ground");
    // Too short a ray reaches nothing.
    EXPECT_FALSE(Physics::Raycast(cam->ScreenPointToRay(screen), 5.0f));
}

TEST_F(Raycasts, TriggersAreHitUnlessTheQuerySaysOtherwise) {
    BoxCollider* ground = Box("ground", {0, 0, 0}, {10, 1, 10});
    BoxCollider* zone = Box("zone", {0, 3, 0}, {2, 2, 2}, true);
    RaycastHit hit;
    // The zone covers y 2..4 above the ground, so whichever collider is reported tells whether the
    // trigger counted.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), zone);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), ground);

    // Changes what a query does when it gives no trigger setting of its own. An explicit Collide
    // still overrides it, as the cast further down shows.
    Physics::set_queriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider.get(), ground);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), hit, Mathf::Infinity, Physics::DefaultRaycastLayers,
                                 QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider.get(), zone);
    // RaycastAll follows the same setting: the zone is left out and only the ground remains.
    EXPECT_EQ(Physics::RaycastAll({0, 10, 0}, Vector3::down()).size(), 1u);
}

TEST_F(Raycasts, TheWorldFollowsMovesAndEnabling) {
    BoxCollider* crate = Box("crate", {0, 0, 0}, {1, 1, 1});
    t.Step();
    // A move is seen by the very next ray, without a frame in between.
    crate->transform()->set_position({5, 0, 0});
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down()));
    EXPECT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down()));
    crate->size = {4, 1, 1};
    // The box now covers x 3..7. At its old size it ended at 5.5 and this ray would have missed.
    EXPECT_TRUE(Physics::Raycast({6.8f, 10, 0}, Vector3::down()));

    crate->set_enabled(false);
    EXPECT_FALSE(Physics::Raycast({5, 10, 0}, Vector3::down()));
    crate->set_enabled(true);
    EXPECT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down()));
    crate->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({5, 10, 0}, Vector3::down()));
    crate->gameObject()->SetActive(true);

    // Shrunk to nothing, it is out of the way until it grows again.
    crate->transform()->set_localScale(Vector3::zero());
    // A zero scale leaves no volume to hit, yet the collider is not lost: restoring the scale is
    // enough to bring it back.
    EXPECT_FALSE(Physics::Raycast({5, 10, 0}, Vector3::down()));
    crate->transform()->set_localScale(Vector3::one());
    EXPECT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down()));

    // Moving a parent, or moving to another parent, carries the collider along.
    GameObject* holder = GameObject::Create("holder");
    // The holder is at the origin and local values are kept, so the crate stays at x = 5. From
    // there the holder's z is added to the crate's, first 10 and then 20 under the other parent.
    crate->transform()->SetParent(holder->transform(), false);
    EXPECT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down()));
    holder->transform()->set_position({0, 0, 10});
    EXPECT_FALSE(Physics::Raycast({5, 10, 0}, Vector3::down()));
    EXPECT_TRUE(Physics::Raycast({5, 10, 10}, Vector3::down()));
    GameObject* other = GameObject::Create("other");
    other->transform()->set_position({0, 0, 20});
    crate->transform()->SetParent(other->transform(), false);
    EXPECT_TRUE(Physics::Raycast({5, 10, 20}, Vector3::down()));

    // A Ref turns false once its object is destroyed, so it can be tested afterwards where the
    // plain pointer could not.
    Ref<Collider> ref(crate);
    Object::Destroy(crate->gameObject());
    t.Step();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(Physics::Raycast({5, 10, 0}, Vector3::down()));
    // The crate had the only collider in this test, so its removal must leave the world empty.
    EXPECT_EQ(PhysicsWorld::Current().colliderCount(), 0);
}

TEST_F(Raycasts, StoredHitsAndRaysFromInside) {
    BoxCollider* crate = Box("crate", {0, 0, 0}, {2, 2, 2});
    // A ray that starts inside a collider does not report it.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::down()));
    RaycastHit kept;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down(), kept));
    Object::Destroy(crate->gameObject());
    t.Step();
    // A stored hit refers to its collider without keeping it alive. After the object is gone, all
    // three accessors give null, not a dangling pointer.
    EXPECT_EQ(kept.collider.get(), nullptr);
    EXPECT_EQ(kept.gameObject(), nullptr);
    EXPECT_EQ(kept.transform(), nullptr);
}

TEST_F(Raycasts, BadInputIsLoggedAndHitsNothing) {
    BoxCollider* crate = Box("crate", {0, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::zero()));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "direction is zero"));
    EXPECT_FALSE(Physics::Raycast({0, NAN, 0}, Vector3::down()));
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down(), NAN));
    // One warning for each bad cast: the zero direction, the NaN origin and the NaN distance.
    EXPECT_EQ(t.log().Count(LogLevel::Warning), 3);

    // A broken size keeps the collider out of the world, once logged, until it is fixed.
    crate->size = {1, NAN, 1};
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down()));
    t.Step(3);
    // The size stayed broken through a cast and three steps, but it is reported once. Logging on
    // every update would flood the log.
    EXPECT_EQ(t.log().Count(LogLevel::Error), 1);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "'crate'"));
    crate->size = {1, 1, 1};
    EXPECT_TRUE(Physics::Raycast({0, 10, 0}, Vector3::down()));
    // Negative sizes and an unknown capsule axis are read as their plain meaning.
    crate->size = {-2, -1, -2};
    // Read as 2, 1, 2, the box reaches x = 1, so the ray at 0.9 hits it.
    EXPECT_TRUE(Physics::Raycast({0.9f, 10, 0}, Vector3::down()));
    CapsuleCollider* odd = Shape<CapsuleCollider>("odd", {0, 0, 10});
    odd->direction = 7;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 10}, Vector3::down(), hit));
    // A top at y = 1 is that of an upright capsule of the default height 2. Lying down, it would
    // end at 0.5.
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
}

TEST_F(Raycasts, CollidersComeFromSceneFilesWithTheirFields) {
    t.WriteContent("Scenes/Course.json", R"({
        "roots": [
            {"name": "ground", "layer": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
            {"name": "gate", "tag": "Gate", "position": [0, 0, 5],
             "components": [{"type": "BoxCollider", "isTrigger": true, "center": [0, 1, 0], "size": [4, 2, 0.5]}]},
            {"name": "ball", "position": [5, 0, 0],
             "components": [{"type": "SphereCollider", "radius": 2}]},
            {"name": "soldier", "position": [-5, 0, 0],
             "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 3, "direction": 2},
                            {"type": "Rigidbody", "isKinematic": false, "useGravity": true}]},
            {"name": "odd", "position": [0, 0, -10],
             "components": [{"type": "CapsuleCollider", "direction": 5}]}
        ]})");
    t.LoadScene("Course");
    EXPECT_EQ(t.log().Count(LogLevel::Error), 0);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "'odd': direction 5"));
    // On loading, an unknown axis is replaced in the field itself by 1, the upright one, and the
    // warning names the object.
    EXPECT_EQ(GameObject::Find("odd")->GetComponent<CapsuleCollider>()->direction, 1);

    RaycastHit hit;
    // The gate's centre is 1 above its object and it is 2 high, so its top is at y = 2. It is a
    // trigger, which rays hit by default.
    ASSERT_TRUE(Physics::Raycast({0, 10, 5}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject()->name(), "gate");
    EXPECT_TRUE(hit.collider->CompareTag("Gate"));
    EXPECT_TRUE(hit.collider->isTrigger);
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({5, 10, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // The capsule lies along z: 3 long, 0.3 thick.
    EXPECT_TRUE(Physics::Raycast({-5, 10, 1.4f}, Vector3::down(), hit, Mathf::Infinity, ~kGroundMask));
    // Here the ray is 0.4 from the capsule's axis, outside its 0.3 radius. The mask removes the
    // ground, which would otherwise be hit below and hide the miss.
    EXPECT_FALSE(Physics::Raycast({-4.6f, 10, 0}, Vector3::down(), Mathf::Infinity, ~kGroundMask));
    // The cast just above takes no hit argument, so `hit` still holds the soldier from the cast
    // before it.
    Rigidbody* body = hit.rigidbody();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_TRUE(body->useGravity);
}
