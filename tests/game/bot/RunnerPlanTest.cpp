// The runner planner on small made-up stretches of track: which gate of a pair it heads for
// with a given crowd, how it keeps the crowd clear of what kills and fetches what is worth
// fetching, and how it times a saw.
#include <cmath>
#include <string>
#include <vector>

#include "game/bot/CrowdShape.h"
#include "game/bot/GateMath.h"
#include "game/bot/RunnerPlan.h"
#include "gtest/gtest.h"

namespace {

using namespace zorby::bot;

// A gate 5.2 wide on one side of the track (the left at negative lateral), `along` ahead.
Thing Gate(const std::string& label, bool right, float along, int row = 0) {
    Thing t;
    t.kind = ThingKind::Gate;
    t.gate = *ParseGateLabel(label);
    t.row = row;
    t.along = {along - 0.25f, along + 0.25f};
    t.lateral = right ? Span{0.15f, 5.35f} : Span{-5.35f, -0.15f};
    return t;
}

Thing Still(ThingKind kind, Span lateral, float along, float reach = 0.0f, float length = 1.2f) {
    Thing t;
    t.kind = kind;
    t.lateral = lateral;
    t.along = {along - length * 0.5f, along + length * 0.5f};
    t.reach = reach;
    return t;
}

RunnerView Crowd(int count, float lateral = 0.0f) {
    RunnerView v;
    v.rootLateral = lateral;
    v.members = DiamondFill(count);
    return v;
}

struct GatePair {
    const char* name;
    int count;
    const char* left;
    const char* right;
    bool wantRight;
};

class GateChoice : public ::testing::TestWithParam<GatePair> {};

TEST_P(GateChoice, HeadsForTheGateThatLeavesMore) {
    const GatePair& c = GetParam();
    RunnerView v = Crowd(c.count);
    v.things = {Gate(c.left, false, 12.0f), Gate(c.right, true, 12.0f)};
    const RunnerPlan plan = PlanRun(v);
    const Span range = RootRange(v, v.members);
    EXPECT_GE(plan.lateral, range.min);
    EXPECT_LE(plan.lateral, range.max);
    // Every member runs through the wanted gate and none through the other.
    const Span& want = v.things[c.wantRight ? 1 : 0].lateral;
    const Span& other = v.things[c.wantRight ? 0 : 1].lateral;
    for (const CrowdMember& m : v.members) {
        const float x = plan.lateral + m.lateral;
        EXPECT_TRUE(want.Overlaps(x - v.memberHalf, x + v.memberHalf)) << "member at " << x;
        EXPECT_FALSE(other.Overlaps(x - v.memberHalf, x + v.memberHalf)) << "member at " << x;
    }
    const int better = c.wantRight ? 1 : 0;
    EXPECT_EQ(BetterGate({v.things[0].gate, v.things[1].gate}, c.count), better) << "the plain choice agrees";
    EXPECT_FLOAT_EQ(std::round(plan.expected), static_cast<float>(GateResult(v.things[better].gate, c.count)));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, GateChoice,
    ::testing::Values(GatePair{"OneTakesThreeOverDouble", 1, "+3", "x2", false},
                      GatePair{"SixTakesDoubleOverFour", 6, "+4", "x2", true},
                      GatePair{"EightAvoidsMinusFour", 8, "-4", "+4", true},
                      GatePair{"TenTakesDoubleOverMinusFive", 10, "-5", "x2", true},
                      GatePair{"FiveTakesPlusEightOverHalf", 5, "+8", "\xC3\xB7" "2", false},
                      GatePair{"NineTakesTheSmallerLoss", 9, "-5", "-2", true},
                      GatePair{"TwoTakesTripleOverPlusThree", 2, "+3", "x3", true}),
    [](const ::testing::TestParamInfo<GatePair>& i) { return std::string(i.param.name); });

// What the crowd does on a stretch: the things it must stay clear of and the ones it should
// touch, at the lateral position the plan heads for.
struct StretchCase {
    const char* name;
    int count;
    std::vector<Thing> things;
    std::vector<Span> avoid;
    std::vector<Span> touch;
    int expected;  // the crowd the plan expects to keep
};

class Stretches : public ::testing::TestWithParam<StretchCase> {};

TEST_P(Stretches, KeepClearOfDangerAndFetchFriends) {
    const StretchCase& c = GetParam();
    RunnerView v = Crowd(c.count);
    v.things = c.things;
    const RunnerPlan plan = PlanRun(v);
    EXPECT_EQ(static_cast<int>(std::round(plan.expected)), c.expected) << "plan " << plan.lateral;
    auto touches = [&](const Span& s) {
        for (const CrowdMember& m : v.members) {
            const float x = plan.lateral + m.lateral;
            if (s.Overlaps(x - v.memberHalf, x + v.memberHalf)) return true;
        }
        return false;
    };
    for (const Span& s : c.avoid) EXPECT_FALSE(touches(s)) << "at " << plan.lateral << " it touches " << s.min << ".." << s.max;
    for (const Span& s : c.touch) EXPECT_TRUE(touches(s)) << "at " << plan.lateral << " it misses " << s.min << ".." << s.max;
}

const Span kMiddle{-0.65f, 0.65f};
const Span kRightHalf{0.05f, 5.45f};
const Span kFarRight{2.4f, 4.0f};

INSTANTIATE_TEST_SUITE_P(
    Table, Stretches,
    ::testing::Values(
        StretchCase{"ATrapInTheLaneIsPassedBeside", 3, {Still(ThingKind::Trap, kMiddle, 6)}, {kMiddle}, {}, 3},
        StretchCase{"AFenceIsPassedOnTheOtherSide", 5, {Still(ThingKind::Deadly, kRightHalf, 8)}, {kRightHalf}, {}, 5},
        StretchCase{"AFriendBesideIsFetched", 1, {Still(ThingKind::Friend, kFarRight, 8)}, {}, {kFarRight}, 2},
        StretchCase{"AFriendAmongSpikesIsLeft",
                    1,
                    {Still(ThingKind::Deadly, {2.0f, 4.4f}, 8, 0.0f, 5.0f), Still(ThingKind::Friend, kFarRight, 8)},
                    {{2.0f, 4.4f}},
                    {},
                    1},
        StretchCase{"TwoFriendsOneAfterTheOther", 2,
                    {Still(ThingKind::Friend, {-4.0f, -2.4f}, 5), Still(ThingKind::Friend, {-4.0f, -2.4f}, 9)},
                    {},
                    {{-4.0f, -2.4f}},
                    4},
        StretchCase{"ACatcherRatherThanABomb",
                    8,
                    {Still(ThingKind::Catcher, {-5.4f, -1.0f}, 8), Still(ThingKind::Bomb, {2.15f, 3.85f}, 8, 2.0f)},
                    {{2.15f, 3.85f}},
                    {},
                    7},
        StretchCase{"ASwitchIsPressedWhenItCostsNothing", 1, {Still(ThingKind::Switch, {1.7f, 4.3f}, 8)}, {},
                    {{1.7f, 4.3f}}, 1}),
    [](const ::testing::TestParamInfo<StretchCase>& i) { return std::string(i.param.name); });

// A saw sliding across the track: where it will be, and a plan that lets it pass.
TEST(Saw, SlidesPausesAndComesBack) {
    Shuttle s;
    s.endA = -4.0f;
    s.endB = 4.0f;
    s.legTime = 2.0f;  // 4 units a second
    s.pause = 0.5f;
    s.position = 2.0f;
    s.towardsB = true;
    s.moving = true;
    const struct {
        float t, at;
    } path[] = {{0.0f, 2.0f}, {0.25f, 3.0f}, {0.5f, 4.0f}, {0.75f, 4.0f}, {1.0f, 4.0f}, {1.5f, 2.0f}, {3.0f, -4.0f}, {3.5f, -4.0f}, {4.0f, -2.0f}};
    for (const auto& p : path) EXPECT_NEAR(s.At(p.t), p.at, 1e-4f) << "at " << p.t << " s";
    s.moving = false;
    s.position = -4.0f;
    s.towardsB = true;
    s.waited = 0.25f;
    EXPECT_NEAR(s.At(0.25f), -4.0f, 1e-4f) << "it waits out the rest of its pause";
    EXPECT_NEAR(s.At(0.5f), -3.0f, 1e-4f);
}

TEST(Saw, TheCrowdRunsWhereTheBladeIsNot) {
    // The blade stands at the middle and will slide to the right while the crowd reaches it.
    RunnerView v = Crowd(1);
    Thing t;
    t.kind = ThingKind::Saw;
    t.along = {6.0f, 7.9f};
    t.lateral = {-0.95f, 0.95f};
    t.saw.endA = -4.3f;
    t.saw.endB = 4.3f;
    t.saw.legTime = 1.8f;
    t.saw.pause = 0.25f;
    t.saw.position = 0.0f;
    t.saw.towardsB = true;
    t.saw.moving = true;
    t.saw.along = t.along;
    t.saw.half = 0.95f;
    v.things = {t};
    const RunnerPlan plan = PlanRun(v);
    EXPECT_EQ(std::round(plan.expected), 1.0f);
    const std::vector<CrowdMember> one = {{0.0f, 0.0f}};
    EXPECT_EQ(t.saw.Losses({&one, v.memberHalf, plan.lateral, v.speed}), 0) << "at " << plan.lateral;
    EXPECT_EQ(t.saw.Losses({&one, v.memberHalf, 4.0f, v.speed}), 1) << "the blade arrives there with the crowd";
}

}  // namespace
