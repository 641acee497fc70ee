/*
 * Runs navigation agents over a baked field and checks where they walk, stop, turn and end up. The
 * tests lay and bake the ground first, then add agents, give them a destination and step the
 * engine, since planning and movement happen during steps. Most waits use a condition with a time
 * limit, so a stuck agent fails the test instead of hanging it. Expected distances follow from
 * speed, braking and agent radius, with a tolerance for the mesh's coarse grid.
 */
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/engine/nav/NavFixture.h"

using namespace engine;
using zorby_test::ByName;
using zorby_test::Flat;
using zorby_test::NavTest;

namespace {

// Gives the tests that need no parameter a suite name of their own.
class Agents : public NavTest {};

// ---------------------------------------------------------------- arrival

struct ArrivalCase {
    const char* name;
    friend void PrintTo(const ArrivalCase& c, std::ostream* os) { *os << c.name; }
    float stoppingDistance;
    bool autoBraking;
    float minLeft, maxLeft;  // where along the way it comes to rest, short of the goal
};

class Arrival : public NavTest, public ::testing::WithParamInterface<ArrivalCase> {};

TEST_P(Arrival, ReachesTheDestinationWithinItsStoppingDistance) {
    Field();
    auto* agent = Agent({-6, 0, 0});
    agent->stoppingDistance = GetParam().stoppingDistance;
    agent->autoBraking = GetParam().autoBraking;
    // One step before the order, so that being on the mesh is checked separately from planning.
    t.Step();
    ASSERT_TRUE(agent->isOnNavMesh());
    Vector3 goal(6, 0, 0);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Until the crowd has planned, the distance is unknown rather than "arrived".
    EXPECT_TRUE(agent->pathPending());
    EXPECT_TRUE(std::isinf(agent->remainingDistance()));
    t.Step();
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    // From x = -6 to x = 6 in a straight line; the slack covers the movement of the first frame.
    EXPECT_NEAR(agent->remainingDistance(), 12.0f, 0.5f);

    // StepUntil asks before it steps, so the agent must already be moving from the step above. A
    // standing agent with a finished path would count as settled at once, with 12 m still to go.
    ASSERT_TRUE(StepUntil([&] { return Settled(agent); }, 10.0f));
    float left = Flat(agent->transform()->position(), goal);
    EXPECT_GE(left, GetParam().minLeft);
    EXPECT_LE(left, GetParam().maxLeft);
    // The reported distance runs to the goal itself, not to the edge of the stopping distance, so
    // it matches the measured gap even for agents that stop short.
    EXPECT_NEAR(agent->remainingDistance(), left, 0.05f);
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.01f);  // standing on the box, not a voxel above
    // Walking along +x turned it to face +x.
    EXPECT_NEAR(agent->transform()->eulerAngles().y, 90.0f, 5.0f);
}

// The third case follows from v²/2a: 3.5² / 16 is about 0.77 m. Without autoBraking the agent
// begins to slow only at 2.5 m, so it rests near 1.73 m, inside the range 1.5 to 2.0. With
// autoBraking it slows ahead of time and rests close to 2.5 m.
INSTANTIATE_TEST_SUITE_P(StoppingDistances, Arrival,
                         ::testing::Values(ArrivalCase{"AtThePoint", 0.0f, true, 0.0f, 0.1f},
                                           ArrivalCase{"Short", 2.5f, true, 2.3f, 2.55f},
                                           // Braking from 3.5 m/s at 8 m/s² takes about 0.77 m.
                                           ArrivalCase{"ShortWithoutBraking", 2.5f, false, 1.5f, 2.0f}), ByName());

TEST_F(Agents, TurnsTowardsItsWalkAtAngularSpeedUnlessRotationIsOff) {
    Field();
    // The two lanes lie 8 m apart, so avoidance does not disturb either walk.
    auto* turning = Agent({-6, 0, -4}, "turning");
    auto* fixed = Agent({-6, 0, 4}, "fixed");
    turning->angularSpeed = 90.0f;
    fixed->updateRotation = false;
    // Neither the starting direction nor the direction of the walk, so a turn in either sense
    // would show.
    fixed->transform()->set_eulerAngles({0, 45, 0});
    ASSERT_TRUE(turning->SetDestination({6, 0, -4}));
    ASSERT_TRUE(fixed->SetDestination({6, 0, 4}));
    t.StepSeconds(0.5f);
    // Facing +z at first, the walk is along +x: a quarter turn at 90 degrees/s, half done.
    EXPECT_NEAR(turning->transform()->eulerAngles().y, 45.0f, 3.0f);
    // At 90 degrees/s another second would carry it on to 135; it must stop at 90, the direction
    // of the walk.
    t.StepSeconds(1.0f);
    EXPECT_NEAR(turning->transform()->eulerAngles().y, 90.0f, 1.0f);
    // Shows that the second agent really walks, so its unchanged heading is not merely that of an
    // agent standing still.
    EXPECT_GT(fixed->velocity().magnitude(), 1.0f);
    EXPECT_NEAR(fixed->transform()->eulerAngles().y, 45.0f, 0.01f);
}

// ---------------------------------------------------------------- holding still

struct HoldCase {
    const char* name;
    friend void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }
    std::function<void(NavMeshAgent&, bool)> hold;  // true: hold, false: release
    // Whether the speed must fall over several frames. When false, the speed right after the hold
    // is not checked, because no game time passes in which it could change.
    bool brakesGradually;
};

class Hold : public NavTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(Hold, AgentStandsWhileHeldAndWalksOnAfter) {
    Field();
    auto* agent = Agent({-8, 0, 0});
    Vector3 goal(8, 0, 0);
    ASSERT_TRUE(agent->SetDestination(goal));
    t.StepSeconds(1.0f);
    float cruising = agent->velocity().magnitude();
    // The hold has to begin at walking speed, or the check for gradual braking would mean nothing.
    ASSERT_GT(cruising, 3.0f);

    GetParam().hold(*agent, true);
    t.Step();
    float after = agent->velocity().magnitude();
    if (GetParam().brakesGradually) {
        EXPECT_GT(after, 0.0f);
        EXPECT_LT(after, cruising);
    }
    // Braking from 3.5 m/s at 8 m/s² takes about 0.44 s, so after a second the agent must be at
    // rest. Only then is the position noted and compared a second later.
    t.StepSeconds(1.0f);
    Vector3 held = agent->transform()->position();
    t.StepSeconds(1.0f);
    EXPECT_LT(Flat(agent->transform()->position(), held), 1e-3f);
    EXPECT_TRUE(agent->hasPath());  // the path survives the hold
    // Rules out that the agent stands still merely because it has arrived.
    EXPECT_GT(Flat(held, goal), 3.0f);

    // No new destination is given after the release; the agent has to go on with the path it kept.
    GetParam().hold(*agent, false);
    ASSERT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), goal) < 0.2f; }, 10.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Holds, Hold,
    ::testing::Values(HoldCase{"IsStopped", [](NavMeshAgent& a, bool on) { a.isStopped = on; }, true},
                      HoldCase{"TimeScaleZero", [](NavMeshAgent&, bool on) { Time::set_timeScale(on ? 0.0f : 1.0f); },
                               false}), ByName());

// ---------------------------------------------------------------- leaving the crowd

TEST_F(Agents, DisabledAgentIsMovedFreelyAndContinuesFromWhereItLands) {
    Field();
    auto* agent = Agent({-6, 0, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    t.StepSeconds(0.5f);

    // A knock-back flight: the agent is off and other code carries it through the air.
    agent->set_enabled(false);
    // Holds at once, without a step: disabling takes the agent out of the crowd immediately.
    EXPECT_FALSE(agent->isOnNavMesh());
    Vector3 flight(4, 3, 5);
    agent->transform()->set_position(flight);
    t.StepSeconds(1.0f);
    // Compared exactly, since a disabled agent must not write to its transform at all, not even to
    // pull it down to the mesh.
    EXPECT_TRUE(agent->transform()->position() == flight);

    agent->set_enabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    // Landing changes only the height; x and z stay where the flight ended.
    EXPECT_LT(Flat(agent->transform()->position(), flight), 0.05f);
    EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.01f);  // landed on the mesh
    EXPECT_FALSE(agent->hasPath());                             // re-enabled agents wait for orders
    Vector3 goal(-5, 0, -5);
    ASSERT_TRUE(agent->SetDestination(goal));
    ASSERT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), goal) < 0.2f; }, 10.0f));

    // An enabled agent whose transform is set elsewhere goes on from the new spot.
    ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
    // Lets the path be planned and the walk begin, so the move below interrupts an agent under
    // way.
    t.Step(2);
    agent->transform()->set_position({5, 0, -5});
    t.Step();
    // One frame of walking at most lies between the new spot and the reading, which the 0.2 m
    // allows for.
    EXPECT_LT(Flat(agent->transform()->position(), {5, 0, -5}), 0.2f);
    // Either answer is fine: the old path may be gone while a new one from the new spot is being
    // planned.
    EXPECT_TRUE(agent->hasPath() || agent->pathPending());
    // The earlier destination still counts after a plain move of the transform, unlike after Warp,
    // which drops it.
    ASSERT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), {5, 0, 5}) < 0.2f; }, 10.0f));
}

TEST_F(Agents, WarpMovesAtOnceAndDropsThePath) {
    Field();
    auto* agent = Agent({-6, 0, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    t.StepSeconds(0.5f);
    ASSERT_TRUE(agent->Warp({3, 0, 7}));
    // Read without a step in between, as Warp moves the transform itself.
    EXPECT_LT(Flat(agent->transform()->position(), {3, 0, 7}), 0.01f);
    EXPECT_FALSE(agent->hasPath());
    t.StepSeconds(1.0f);
    // With the path gone, nothing may draw the agent back towards (6, 0, 0) during this second.
    EXPECT_LT(Flat(agent->transform()->position(), {3, 0, 7}), 0.05f);
    // The field ends at x = 10, so there is no mesh near this point. The refusal must leave the
    // agent where it was.
    EXPECT_FALSE(agent->Warp({40, 0, 0}));
    EXPECT_LT(Flat(agent->transform()->position(), {3, 0, 7}), 0.05f);
}

// ---------------------------------------------------------------- destinations

struct DestinationCase {
    const char* name;
    friend void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }
    Vector3 target;
    bool accepted;
};

class Destination : public NavTest, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(Destination, OnlyPointsNearTheMeshAreAccepted) {
    Field();
    auto* agent = Agent({0, 0, 0});
    Vector3 first(5, 0, 5);
    ASSERT_TRUE(agent->SetDestination(first));
    // Gets the first walk under way, so a refused order has something to spoil.
    t.Step();
    const auto& c = GetParam();
    EXPECT_EQ(agent->SetDestination(c.target), c.accepted);
    if (c.accepted) {
        // Snapped onto the walkable surface, inside the edge margin.
        Vector3 d = agent->destination();
        EXPECT_NEAR(d.y, 0.0f, 0.01f);
        // The box reaches 10 m, and the mesh keeps an agent's radius of 0.5 m away from the edge,
        // which leaves about 9.5 m plus a little slack for the grid.
        EXPECT_LE(std::fabs(d.x), 9.6f);
        EXPECT_LE(std::fabs(d.z), 9.6f);
        // Measured against the snapped point, as the requested one may lie beyond the edge where
        // the agent cannot go.
        ASSERT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), d) < 0.2f; }, 10.0f));
    } else {
        // A refused destination leaves the walk that was going on.
        EXPECT_LT(Flat(agent->destination(), first), 0.01f);
        EXPECT_TRUE(agent->hasPath());
        // Repeats the order only so that the count below can show the second refusal stays quiet.
        EXPECT_FALSE(agent->SetDestination(c.target));
        EXPECT_EQ(t.log().Count(LogLevel::Warning), 1);  // said once, not on every retry
        ASSERT_TRUE(StepUntil([&] { return Flat(agent->transform()->position(), first) < 0.2f; }, 10.0f));
    }
}

// Targets 2.5 m above the surface or half a metre past the edge are close enough to snap; those 20
// m past the edge or 20 m below are not.
INSTANTIATE_TEST_SUITE_P(Targets, Destination,
                         ::testing::Values(DestinationCase{"OnTheField", {-4, 0, 3}, true},
                                           DestinationCase{"AboveTheField", {-4, 2.5f, 3}, true},
                                           DestinationCase{"JustPastTheEdge", {10.5f, 0, 0}, true},
                                           DestinationCase{"FarOff", {30, 0, 0}, false},
                                           DestinationCase{"FarBelow", {0, -20, 0}, false}), ByName());

// ---------------------------------------------------------------- avoidance

struct CrossingCase {
    const char* name;
    friend void PrintTo(const CrossingCase& c, std::ostream* os) { *os << c.name; }
    ObstacleAvoidanceType avoidance;
    // Chooses which bound on the closest approach applies: a lower one with avoidance, an upper
    // one without.
    bool keepsApart;
};

class Crossing : public NavTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(Crossing, HeadOnAgentsPassEachOtherOnlyWithAvoidance) {
    Field();
    Vector3 west(-6, 0, 0), east(6, 0, 0);
    // The two swap places along one line, so without avoidance their paths meet head on in the
    // middle.
    auto* a = Agent(west, "a");
    auto* b = Agent(east, "b");
    t.Step();
    // Set on live agents, so the change has to reach the crowd.
    a->obstacleAvoidanceType = b->obstacleAvoidanceType = GetParam().avoidance;
    ASSERT_TRUE(a->SetDestination(east));
    ASSERT_TRUE(b->SetDestination(west));
    float closest = 1e9f;
    bool done = StepUntil(
        [&] {
            // StepUntil calls this before each step and once at the end, so the smallest gap is
            // sampled every frame. It has to come before the return to include the last one.
            closest = std::min(closest, Flat(a->transform()->position(), b->transform()->position()));
            return Flat(a->transform()->position(), east) < 0.3f && Flat(b->transform()->position(), west) < 0.3f;
        },
        15.0f);
    EXPECT_TRUE(done);
    if (GetParam().keepsApart) EXPECT_GT(closest, 0.8f);  // two 0.5 m radii: never run into each other
    else EXPECT_LT(closest, 0.3f);                        // they walk straight through each other
}

INSTANTIATE_TEST_SUITE_P(Qualities, Crossing,
                         ::testing::Values(CrossingCase{"None", ObstacleAvoidanceType::None, false},
                                           CrossingCase{"Low", ObstacleAvoidanceType::Low, true},
                                           CrossingCase{"Medium", ObstacleAvoidanceType::Medium, true},
                                           CrossingCase{"Good", ObstacleAvoidanceType::Good, true},
                                           CrossingCase{"High", ObstacleAvoidanceType::High, true}), ByName());

TEST_F(Agents, AgentsSentToOnePointDoNotEndUpOnTopOfEachOther) {
    Field();
    auto* a = Agent({-6, 0, -1}, "a");
    auto* b = Agent({-6, 0, 1}, "b");
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    ASSERT_TRUE(b->SetDestination({5, 0, 0}));
    // The way is about 11 m, a little over 3 s at walking speed; the rest is time to settle around
    // the shared point.
    t.StepSeconds(8.0f);
    EXPECT_LT(Flat(a->transform()->position(), {5, 0, 0}), 1.5f);
    EXPECT_LT(Flat(b->transform()->position(), {5, 0, 0}), 1.5f);
    // Both cannot stand on the point. Two radii of 0.5 m put the centres about 1 m apart, and the
    // bound leaves some room for a slight overlap.
    EXPECT_GT(Flat(a->transform()->position(), b->transform()->position()), 0.8f);
}

// Two full armies of a battle with their summons: every one of them walks, none is left
// standing because the crowd ran out of places.
TEST_F(Agents, SeveralHundredAgentsAllJoinTheCrowd) {
    Ground({0, 0, 0}, {60, 1, 60});
    ASSERT_TRUE(engine::NavMesh::Bake());
    std::vector<NavMeshAgent*> agents;
    // A grid of 28 columns and 25 rows, 2 m apart, so neighbours do not touch. x runs from -26 to
    // 28 and z from -26 to 22, inside the 60 m field that ends at 30.
    for (int i = 0; i < 700; ++i) agents.push_back(Agent({-26.0f + (i % 28) * 2.0f, 0, -26.0f + (i / 28) * 2.0f}));
    t.Step();
    int placed = 0;
    // Adds 1 for each agent on the mesh, so a failure tells how many were left out.
    for (NavMeshAgent* a : agents) placed += a->isOnNavMesh();
    EXPECT_EQ(placed, 700);
    EXPECT_FALSE(t.log().Contains(LogLevel::Warning, "the crowd is full"));
}

// ---------------------------------------------------------------- live settings

TEST_F(Agents, SpeedChangesReachALiveAgentAndBadValuesAreRefused) {
    Field();
    auto* agent = Agent({-9, 0, 0});
    agent->speed = 2.0f;
    ASSERT_TRUE(agent->SetDestination({9, 0, 0}));
    t.StepSeconds(1.5f);
    EXPECT_NEAR(agent->velocity().magnitude(), 2.0f, 0.1f);
    // Changed in mid-walk without a new destination; the crowd has to pick the value up from the
    // running agent.
    agent->speed = 5.0f;
    t.StepSeconds(1.0f);
    EXPECT_NEAR(agent->velocity().magnitude(), 5.0f, 0.1f);

    agent->speed = -4.0f;
    // Stopping from 5 m/s takes about 0.63 s. The agent has covered some 10 m of its 18 by then,
    // so it stands because of the speed, not because it arrived.
    t.StepSeconds(1.0f);
    EXPECT_LT(agent->velocity().magnitude(), 0.01f);  // raised to 0: it stands
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "speed = -4 is invalid"));
    // The bad value stays set for many frames but may be reported only once.
    EXPECT_EQ(t.log().Count(LogLevel::Warning), 1);
}

}  // namespace
