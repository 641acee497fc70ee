/*
 * Checks which box colliders a navigation bake turns into walkable ground, and how agents behave
 * on the result. A test lays out boxes, bakes through NavMesh::Bake() or by loading a scene, then
 * probes the mesh with SamplePosition or sends agents across it. Layers, transforms and settings
 * have to be in place before the bake, because the mesh reflects the boxes as they were at that
 * moment. The parameterised suites vary one box at a time, while the plain tests follow agents
 * through a missing mesh, a rebake and a change of scene.
 */
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/engine/nav/NavFixture.h"

using namespace engine;
using zorby_test::ByName;
using zorby_test::Flat;
using zorby_test::NavTest;

namespace {

class Bake : public NavTest {
protected:
    // True when the mesh has a point within `within` of p. A point meant to be blocked must
    // therefore lie farther than that from the mesh edge, or the search reaches the edge and the
    // check fails.
    bool Walkable(Vector3 p, float within = 0.3f) {
        NavMeshHit hit;
        return NavMesh::SamplePosition(p, hit, within);
    }
};

// ---------------------------------------------------------------- what counts as ground

struct GroundCase {
    const char* name;
    // googletest finds this by argument-dependent lookup. Without it a failing case would be
    // printed as the raw bytes of the struct.
    friend void PrintTo(const GroundCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(BoxCollider&)> setup;
    bool walkable;
};

class GroundFilter : public NavTest, public ::testing::WithParamInterface<GroundCase> {};

TEST_P(GroundFilter, OnlyEnabledGroundLayerBoxesAreWalkable) {
    // This box stays untouched, so the bake succeeds in every case and the result at x = 30
    // depends on the second box alone.
    Ground({0, 0, 0}, {10, 1, 10});
    BoxCollider* other = Ground({30, 0, 0}, {10, 1, 10}, LayerMask::Ground, "other");
    // Has to run before the bake, which is what looks at the layer, the enabled flag and the
    // active state.
    GetParam().setup(*other);
    ASSERT_TRUE(NavMesh::Bake());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 0.3f));
    EXPECT_EQ(NavMesh::SamplePosition({30, 0, 0}, hit, 0.3f), GetParam().walkable);

    // The boxes span x -5..5 and 25..35 and do not touch. A destination on the far one is still
    // accepted, so SetDestination asks for mesh near the target, not for an unbroken way to it.
    auto* agent = Agent({0, 0, 0});
    EXPECT_EQ(agent->SetDestination({30, 0, 0}), GetParam().walkable);
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, GroundFilter,
    ::testing::Values(GroundCase{"GroundLayer", [](BoxCollider&) {}, true},
                      GroundCase{"DefaultLayer", [](BoxCollider& b) { b.gameObject()->set_layer(LayerMask::Default); },
                                 false},
                      GroundCase{"WallLayer", [](BoxCollider& b) { b.gameObject()->set_layer(LayerMask::Wall); }, false},
                      GroundCase{"DisabledCollider", [](BoxCollider& b) { b.set_enabled(false); }, false},
                      GroundCase{"InactiveObject", [](BoxCollider& b) { b.gameObject()->SetActive(false); }, false}), ByName());

// ---------------------------------------------------------------- box placement

struct ShapeCase {
    const char* name;
    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(BoxCollider&)> place;  // the box starts as a 1 m cube centred on the origin
    // An empty walkable list also says that the bake as a whole must fail.
    std::vector<Vector3> walkable, blocked;
};

// A point on the top face of a box of thickness 0.5 rolled by `degrees`, `along` metres from its middle.
Vector3 OnRoll(float degrees, float along) { return Quaternion::Euler(0, 0, degrees) * Vector3(along, 0.25f, 0); }

class Shapes : public Bake, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, BoxesAreBakedWithTheirRotationAndScale) {
    GameObject* g = GameObject::Create("ground");
    g->set_layer(LayerMask::Ground);
    auto* box = g->AddComponent<BoxCollider>();
    GetParam().place(*box);
    // With this box as the only ground, Bake() returns false when nothing on it can be walked, as
    // for the steep slope.
    EXPECT_EQ(NavMesh::Bake(), !GetParam().walkable.empty());
    for (Vector3 p : GetParam().walkable) EXPECT_TRUE(Walkable(p)) << p.ToString();
    for (Vector3 p : GetParam().blocked) EXPECT_FALSE(Walkable(p)) << p.ToString();
}

INSTANTIATE_TEST_SUITE_P(
    Placements, Shapes,
    ::testing::Values(
        // 20 m long along x, turned to run along z.
        ShapeCase{"Yawed",
                  [](BoxCollider& b) {
                      // After the turn the box covers x -2..2 and z -10..10. If the rotation were
                      // ignored it would cover x -10..10 and z -2..2, and all four points would
                      // give the opposite answer.
                      b.size = {20, 1, 4};
                      b.transform()->set_eulerAngles({0, 90, 0});
                  },
                  {{0, 0.5f, 8}, {1, 0.5f, -8}},
                  {{8, 0.5f, 0}, {-4, 0.5f, 0}}},
        // Size from the object's scale under a scaled parent, with an offset centre: the box
        // covers world x 0..10 and z -2..2.
        ShapeCase{"ScaledUnderParent",
                  [](BoxCollider& b) {
                      GameObject* parent = GameObject::Create("parent");
                      parent->transform()->set_localScale({2, 1, 2});
                      b.transform()->SetParent(parent->transform(), false);
                      // World scale is parent times local: 2 * 5 = 10 along x and 2 * 2 = 4 along
                      // z. The centre offset is scaled too, 0.5 * 10 = 5, which moves the box from
                      // x -5..5 to 0..10. The blocked point at x = -3 catches a lost offset.
                      b.transform()->set_localScale({5, 1, 2});
                      b.center = {0.5f, 0, 0};
                  },
                  {{8, 0.5f, 1}, {1, 0.5f, -1}},
                  {{-3, 0.5f, 0}, {5, 0.5f, 3}}},
        // A 20 degree ramp is walkable along its length.
        ShapeCase{"GentleRamp",
                  [](BoxCollider& b) {
                      // Half the length is 6, so the points 4 m from the middle are on the ramp
                      // and the one at 8 m lies in the same plane but 2 m past its end.
                      b.size = {12, 0.5f, 6};
                      b.transform()->set_eulerAngles({0, 0, 20});
                  },
                  {OnRoll(20, -4), OnRoll(20, 0), OnRoll(20, 4)},
                  {OnRoll(20, 8)}},
        // A 60 degree slope is not.
        ShapeCase{"SteepSlope",
                  [](BoxCollider& b) {
                      // The same box as the gentle ramp, so only the angle can make the
                      // difference.
                      b.size = {12, 0.5f, 6};
                      b.transform()->set_eulerAngles({0, 0, 60});
                  },
                  {},
                  {OnRoll(60, -4), OnRoll(60, 0), OnRoll(60, 4)}}), ByName());

// ---------------------------------------------------------------- no ground

TEST_F(Bake, WithoutGroundAgentsWarnOnceAndStandUntilGroundIsBaked) {
    auto* a = Agent({1, 0, 1}, "a");
    auto* b = Agent({-1, 0, -1}, "b");
    t.Step(10);
    EXPECT_FALSE(NavMesh::hasNavMesh());
    EXPECT_FALSE(a->isOnNavMesh());
    EXPECT_FALSE(a->SetDestination({3, 0, 3}));
    t.Step(10);
    EXPECT_TRUE(a->transform()->position() == Vector3(1, 0, 1));
    EXPECT_TRUE(b->velocity() == Vector3::zero());
    // One warning covers both agents, all twenty steps and the refused SetDestination.
    EXPECT_EQ(t.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "no navigation mesh"));

    // Ground made at run time, then baked on demand.
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(NavMesh::Bake());
    EXPECT_GT(NavMesh::polyCount(), 0);
    // No step runs between the bake and this check: waiting agents are put on the mesh by the bake
    // itself.
    EXPECT_TRUE(a->isOnNavMesh());
    EXPECT_TRUE(b->isOnNavMesh());
    ASSERT_TRUE(a->SetDestination({5, 0, 5}));
    EXPECT_TRUE(StepUntil([&] { return Flat(a->transform()->position(), {5, 0, 5}) < 0.2f; }, 10.0f));
}

TEST_F(Bake, RebakingKeepsWalkingAgentsOnTheirWay) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(NavMesh::Bake());
    auto* agent = Agent({-8, 0, 0});
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    t.StepSeconds(1.0f);
    // Taken in the middle of the walk, to compare with the position right after the rebake.
    float x = agent->transform()->position().x;
    // A bridge to a second field appears.
    Ground({20, 0, 0}, {20, 1, 20}, LayerMask::Ground, "second");
    ASSERT_TRUE(NavMesh::Bake());
    EXPECT_TRUE(agent->isOnNavMesh());
    // The rebake may not pull the agent back to its start or on to its goal.
    EXPECT_NEAR(agent->transform()->position().x, x, 0.05f);
    // SetDestination is not called again here, so the destination given before the rebake has to
    // survive it.
    EXPECT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {8, 0, 0}) < 0.2f; }, 10.0f));
    // The fields meet at x = 10 and x = 25 lies on the second one only, so arriving shows that the
    // bake joined the two boxes.
    EXPECT_TRUE(agent->SetDestination({25, 0, 0}));
    EXPECT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {25, 0, 0}) < 0.2f; }, 10.0f));
}

TEST_F(Bake, UnusableSettingsFallBackToTheDefaults) {
    Ground({0, 0, 0}, {20, 1, 20});
    NavMesh::settings().cellSize = -1.0f;
    NavMesh::settings().agentMaxSlope = 95.0f;
    // Both bad values go into one bake, which still succeeds and logs a warning for each, naming
    // the setting and the value.
    ASSERT_TRUE(NavMesh::Bake());
    EXPECT_TRUE(Walkable({0, 0, 0}));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "cellSize = -1 is out of range"));
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "agentMaxSlope = 95 is out of range"));
}

// ---------------------------------------------------------------- scenes

TEST_F(Bake, SceneLoadsBakeTheirGroundAndAgentsReadTheirFields) {
    t.WriteContent("Scenes/Camp.json", R"({"roots": [
        {"name": "field", "layer": "Ground", "position": [0, -0.5, 0], "scale": [20, 1, 20],
         "components": [{"type": "BoxCollider"}]},
        {"name": "knight", "position": [-6, 0, 0],
         "components": [{"type": "NavMeshAgent", "speed": 6, "stoppingDistance": 1.5, "radius": 0.4,
                         "obstacleAvoidanceType": "Low", "updateRotation": false}]}
    ]})");
    // Its ground starts where the first one ends (x 10.5 to 30.5).
    t.WriteContent("Scenes/Far.json", R"({"roots": [
        {"name": "field", "layer": 8, "position": [20.5, -0.5, 0], "scale": [20, 1, 20],
         "components": [{"type": "BoxCollider"}]},
        {"name": "archer", "position": [11.5, 0, 0], "components": [{"type": "NavMeshAgent"}]}
    ]})");
    // Nothing here calls NavMesh::Bake(); loading the scene does it. The field's top is at -0.5 +
    // 0.5 = 0, the height the knight stands at.
    t.LoadScene("Camp");
    auto* agent = GameObject::Find("knight")->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_FLOAT_EQ(agent->speed, 6.0f);
    EXPECT_FLOAT_EQ(agent->radius, 0.4f);
    EXPECT_EQ(agent->obstacleAvoidanceType, ObstacleAvoidanceType::Low);
    EXPECT_FALSE(agent->updateRotation);
    EXPECT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    t.StepSeconds(1.5f);
    // The knight has 12 m to go and stops 1.5 m short. At speed 6 it covers at most 9 m in 1.5 s,
    // so it is still walking at full speed here.
    EXPECT_NEAR(agent->velocity().magnitude(), 6.0f, 0.1f);
    EXPECT_TRUE(StepUntil([&] { return Settled(agent); }, 5.0f));
    // stoppingDistance is checked through its effect: the agent rests about 1.5 m before the
    // target, near x = 4.5.
    EXPECT_NEAR(Flat(agent->transform()->position(), {6, 0, 0}), 1.5f, 0.3f);

    // The next scene replaces the mesh with its own ground, and its agents wake up on that,
    // not on what was left of the old one.
    t.LoadScene("Far");
    // The origin was ground in the first scene only, so a mesh that merely grew would fail here.
    EXPECT_FALSE(Walkable({0, 0, 0}));
    EXPECT_TRUE(Walkable({20, 0, 0}));
    auto* archer = GameObject::Find("archer")->GetComponent<NavMeshAgent>();
    EXPECT_TRUE(archer->isOnNavMesh());
    // x = 11.5 is 1 m inside the new field but 1.5 m beyond the old one, which ended at x = 10. An
    // agent placed on the old mesh would have been shifted.
    EXPECT_NEAR(archer->transform()->position().x, 11.5f, 0.01f);
    EXPECT_EQ(t.log().Count(LogLevel::Error), 0);
}

}  // namespace
