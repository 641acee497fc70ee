// The crowd of a runner course: the gate arithmetic, a gate group counting once, losses taking
// the oldest members, the failure at zero, the lattice's filling order and the lateral range
// it leaves, and new members made while the crowd is in the air.
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/TextMesh.h"
#include "game/data/GlobalConstant.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/runner/ArmyNumberController.h"
#include "game/runner/GateController.h"
#include "game/runner/TargetRendererChange.h"
#include "gmock/gmock.h"
#include "tests/game/runner/RunnerCourse.h"
#include "tests/support/Approx.h"

using namespace runner_test;
using Op = RunObstacleController::OperationType;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using zorby::MsgType;
using zorby_test::ExpectNear;

namespace {

// Adds a standing start to the course fixture. With the crowd at rest, gate sums and member places
// can be checked without the run mixing in. Tests that need the run itself call WriteCourse, Build
// and Start on their own, in that order.
class Crowd : public RunnerCourse {
protected:
    // A crowd standing still on the course, started.
    void StandingStart(json children = json::array(), json fields = json::object()) {
        // Set after the caller's fields were taken in, so it wins over any speed among them. The
        // other fields, such as the widths LateralRange passes, reach the course unchanged.
        fields["playerMoveSpeed"] = 0;
        WriteCourse(std::move(children), fields);
        ASSERT_TRUE(Build());
        Start();
    }
};

// One gate passed by a crowd of known size. The expected failure has no flag of its own: the test
// derives both the GameFail count and IsRuning from after being 0.
struct ArithmeticCase {
    const char* name;
    int before;
    Op op;
    int number;
    int after;                   // 0: the run is lost
    const char* logged = nullptr;  // part of the warning the gate earns, if any
    // GoogleTest finds this friend by argument-dependent lookup and prints the case's name in its
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const ArithmeticCase& c, std::ostream* os) { *os << c.name; }
};

// Crowd already derives from testing::Test, so only the parameter interface is mixed in.
// TestWithParam would bring a second Test base.
class GateArithmetic : public Crowd, public ::testing::WithParamInterface<ArithmeticCase> {};

TEST_P(GateArithmetic, TheCrowdBecomesWhatTheGateSays) {
    const ArithmeticCase& c = GetParam();
    StandingStart();
    GrowTo(c.before);
    PassGate(c.op, c.number);
    t.Step();
    // Two counts have to agree: the number the course keeps, and the members really standing on
    // it. A counter changed without its members, or a member left behind, fails the case.
    EXPECT_EQ(course->memberCount(), c.after);
    EXPECT_EQ(LiveMembers(), c.after) << "every member counted stands on the course, no more";
    EXPECT_EQ(Heard(MsgType::GameFail), c.after == 0 ? 1 : 0);
    EXPECT_EQ(course->IsRuning, c.after > 0);
    if (c.logged) {
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, c.logged));
        expectQuietLog = false;
    }
}

// The arithmetic is on whole numbers: 7 / 2 gives 3, and 3 / 4 gives 0, which loses the run.
// Results below zero end at 0 as well: 3 - 5 and 3 + -5 both make -2, and 3 * -2 makes -6. A
// division by 0 leaves the crowd at 3 and earns a warning.
INSTANTIATE_TEST_SUITE_P(
    Gates, GateArithmetic,
    ::testing::Values(ArithmeticCase{"Addition", 3, Op::addition, 4, 7},
                      ArithmeticCase{"Difference", 5, Op::difference, 2, 3},
                      ArithmeticCase{"Multiplication", 3, Op::multiplication, 3, 9},
                      ArithmeticCase{"DivisionTruncates", 7, Op::division, 2, 3},
                      ArithmeticCase{"DivisionByOneKeepsTheCrowd", 4, Op::division, 1, 4},
                      ArithmeticCase{"DivisionByZeroIsIgnored", 3, Op::division, 0, 3, "divides by 0"},
                      ArithmeticCase{"DifferenceOfTheWholeCrowdFails", 3, Op::difference, 3, 0},
                      ArithmeticCase{"DifferenceLargerThanTheCrowdFails", 3, Op::difference, 5, 0},
                      ArithmeticCase{"DivisionDownToZeroFails", 3, Op::division, 4, 0},
                      ArithmeticCase{"NegativeProductFails", 3, Op::multiplication, -2, 0},
                      ArithmeticCase{"NegativeSumFails", 3, Op::addition, -5, 0}),
    ByName());

TEST_F(Crowd, TwoGatesOfOneGroupCountOnceThoughTheWholeCrowdPassesBoth) {
    // +2 first, then its partner of the same group further on: only the first counts, and
    // a second group counts on its own.
    WriteCourse(json::array({GateAt("Plus", -5.0f, 1, "addition", 2), GateAt("Partner", -10.0f, 1, "multiplication", 5),
                             GateAt("Other", -15.0f, 2, "multiplication", 2)}));
    // The crowd starts as one member and runs towards negative x, so it meets the gates in the
    // order listed. The sums are 1 + 2 = 3, then still 3 where the partner would have made 15,
    // then 3 * 2 = 6.
    ASSERT_TRUE(Build());
    Start();
    // Each reading is taken two units past a gate, which gives the members around the root room to
    // cross it before the count is checked.
    ASSERT_TRUE(RunUntil([&] { return Root().x < -7.0f; }, 2.0f));
    EXPECT_EQ(course->memberCount(), 3);
    ASSERT_TRUE(RunUntil([&] { return Root().x < -12.0f; }, 2.0f));
    EXPECT_EQ(course->memberCount(), 3) << "the partner of a counted gate changes nothing";
    ASSERT_TRUE(RunUntil([&] { return Root().x < -17.0f; }, 2.0f));
    EXPECT_EQ(course->memberCount(), 6);
    // Partner's collider is off too, although its operation was never applied: passing a group
    // that has already counted still closes the gate.
    for (const char* gate : {"Plus", "Partner", "Other"}) {
        engine::GameObject* g = course->transform()->Find(gate)->gameObject();
        EXPECT_FALSE(g->GetComponent<engine::Collider>()->enabled()) << gate << " lets the rest pass";
    }
    EXPECT_EQ(course->transform()->Find("Plus/Label")->gameObject()->GetComponent<engine::TextMesh>()->text, "+2");
}

TEST(GateLabels, SignThenValueAndTheLookOfAGainOrALoss) {
    using zorby::GateController;
    EXPECT_EQ(GateController::Label(Op::addition, 5), "+5");
    EXPECT_EQ(GateController::Label(Op::difference, 3), "-3");
    EXPECT_EQ(GateController::Label(Op::multiplication, 2), "x2");
    // The division sign is two bytes in UTF-8. The literal is split because a hex escape takes in
    // every hex digit that follows, so the 2 would otherwise become part of the second byte.
    EXPECT_EQ(GateController::Label(Op::division, 2), "\xC3\xB7" "2");
    // IsGain is given the operation alone, so a gate's number has no say in whether it looks like
    // a gain.
    EXPECT_TRUE(GateController::IsGain(Op::addition));
    EXPECT_TRUE(GateController::IsGain(Op::multiplication));
    EXPECT_FALSE(GateController::IsGain(Op::difference));
    EXPECT_FALSE(GateController::IsGain(Op::division));
}

TEST_F(Crowd, TheLatticeFillsOutwardsFromTheFirstMemberInADiamond) {
    StandingStart();
    GrowTo(9);
    // The order is that of a breadth-first walk over diagonal neighbours, taken as (-1, 1), (1,
    // 1), (-1, -1), (1, -1) in x and z. The centre gives the next four places. The second member,
    // at (-1, 1), then gives (-2, 2), (0, 2) and (-2, 0), its fourth neighbour being the centre.
    // The third, at (1, 1), skips (0, 2) as already listed and gives (2, 2).
    EXPECT_THAT(Places(), ElementsAre(Vector3(0, 0, 0), Vector3(-1, 0, 1), Vector3(1, 0, 1), Vector3(-1, 0, -1),
                                      Vector3(1, 0, -1), Vector3(-2, 0, 2), Vector3(0, 0, 2), Vector3(-2, 0, 0),
                                      Vector3(2, 0, 2)));
}

TEST_F(Crowd, ALossTakesTheOldestMembersAndTheirPlacesAreTheLastCandidates) {
    StandingStart();
    GrowTo(5);
    const std::vector<PlayerCollisions*> before = Members();
    // A Ref turns false once its object is destroyed, so the loss can be seen without touching the
    // dead members. Of the raw pointers in before, only those of the survivors are compared
    // afterwards.
    engine::Ref<PlayerCollisions> first(before[0]), second(before[1]);
    PassGate(Op::difference, 2);
    t.Step();
    EXPECT_FALSE(first) << "the centre member was the oldest";
    EXPECT_FALSE(second);
    // The survivors keep their order, so the third member is now the oldest and would be the first
    // to go at the next loss.
    EXPECT_THAT(Members(), ElementsAre(before[2], before[3], before[4]));
    std::vector<Vector3> candidates(course->lattice.emptyPoints().points().begin(),
                                    course->lattice.emptyPoints().points().end());
    ASSERT_GE(candidates.size(), 2u);
    // The freed places join the end of the candidates with the centre last, although the centre's
    // member was the older of the two.
    EXPECT_THAT(std::vector<Vector3>(candidates.end() - 2, candidates.end()),
                ElementsAre(Vector3(-1, 0, 1), Vector3(0, 0, 0)));
    GrowTo(4);
    // Five members had used the first five places of the filling order, so the oldest candidate is
    // the sixth, (-2, 0, 2).
    EXPECT_EQ(Places().back(), Vector3(-2, 0, 2)) << "a newcomer takes the oldest candidate, not a freed place";
}

struct RangeCase {
    const char* name;
    int members;
    // Both are signed positions on the root's z axis, so left is zero or negative and right is
    // zero or positive.
    float left, right;  // the root's lateral bounds
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class LateralRange : public Crowd, public ::testing::WithParamInterface<RangeCase> {};

// Half-widths of 1 to the left and 1.5 to the right: the crowd's own width eats into them.
TEST_P(LateralRange, AWiderCrowdHasANarrowerRangeAndTheRootStaysInIt) {
    const RangeCase& c = GetParam();
    // The two widths differ on purpose: with equal ones, a mix-up of left and right would go
    // unnoticed.
    StandingStart(json::array(), {{"maxLeftMoveWidth", 1}, {"maxRightMoveWidth", 1.5}, {"sidewaySpeed", 0.1}});
    GrowTo(c.members);
    EXPECT_FLOAT_EQ(course->touchDragLeftWidth, c.left);
    EXPECT_FLOAT_EQ(course->touchDragRightWidth, c.right);
    // A long swipe to the right, then one to the left.
    auto& input = engine::Input::system();
    // Repeated PointerDown calls for finger 0 with no PointerUp between them act as one held touch
    // being dragged.
    for (float x : {300.0f, 400.0f, 500.0f, 600.0f}) {
        input.PointerDown(0, {x, 300});
        t.Step();
    }
    // The root has to stand exactly on the bound. This shows both that the swipe reached the limit
    // and that the limit held.
    EXPECT_FLOAT_EQ(Root().z, c.right);
    // The finger was not lifted, so the drag turns round in mid-touch, going from 600 back to 400
    // in its first step.
    for (float x : {400.0f, 200.0f, 0.0f}) {
        input.PointerDown(0, {x, 300});
        t.Step();
    }
    input.PointerUp(0);
    t.Step();
    EXPECT_FLOAT_EQ(Root().z, c.left);
}

// The crowd's extent along lattice x is taken off each side. The second member at x = -1 makes the
// left -1 + 1 = 0, and the third at x = 1 makes the right 1.5 - 1 = 0.5. Nine members reach from
// -2 to 2, which would push both bounds past the centre, so they stop at 0.
INSTANTIATE_TEST_SUITE_P(Crowds, LateralRange,
                         ::testing::Values(RangeCase{"OneMemberHasTheWholeTrack", 1, -1.0f, 1.5f},
                                           RangeCase{"OneOnTheLeftClosesTheLeft", 2, 0.0f, 1.5f},
                                           RangeCase{"ThreeLeaveHalfAUnitOnTheRight", 3, 0.0f, 0.5f},
                                           RangeCase{"WiderThanTheTrackKeepsTheCentreLine", 9, 0.0f, 0.0f}),
                         ByName());

TEST_F(Crowd, TheLastMemberLostFailsTheRunOnceAndLaterKillsChangeNothing) {
    WriteCourse();
    ASSERT_TRUE(Build());
    Start();
    GrowTo(2);
    t.StepSeconds(1.4f);  // the run's length is reported in whole seconds
    // Copied before the first kill because the course's own list shrinks with each loss. The
    // second entry is still alive when its turn comes.
    const std::vector<PlayerCollisions*> members = Members();
    // The message names its member by instance ID, so the kill reaches that one member and not
    // simply the oldest.
    brisko::EventBus::Broadcast(MsgType::KillPlayer, members[0]->GetInstanceID());
    EXPECT_EQ(course->memberCount(), 1);
    EXPECT_EQ(Heard(MsgType::GameFail), 0);
    brisko::EventBus::Broadcast(MsgType::KillPlayer, members[1]->GetInstanceID());
    EXPECT_EQ(course->memberCount(), 0);
    EXPECT_EQ(Heard(MsgType::GameFail), 1);
    EXPECT_FALSE(course->IsRuning);
    EXPECT_TRUE(course->failed());
    // Taken right after the loss, so any further movement of the root during the next half second
    // would show.
    const Vector3 stopped = Root();
    PassGate(Op::addition, 5);
    t.StepSeconds(0.5f);
    EXPECT_EQ(course->memberCount(), 0) << "a gate after the loss changes nothing";
    EXPECT_EQ(Heard(MsgType::GameFail), 1);
    ExpectNear(Root(), stopped);
    EXPECT_TRUE(brisko::SoundManager::Instance().IsPlaying(zorby::GlobalConstant::LoseRunning, brisko::SoundManager::AUDIO_FX_MUSK));
    EXPECT_FALSE(brisko::SoundManager::Instance().IsPlaying(zorby::GlobalConstant::Running, brisko::SoundManager::AUDIO_FX_MUSK));

    // ElementsAre matches the whole list in order, so a second failure report caused by the later
    // gate would fail here as well.
    EXPECT_THAT(AnalyticsEvents(), ElementsAre(R"(EventLevelStart {"Level":"00001"})", R"(lvl_00001_enter {"groupID":"0"})",
                                    R"(lvl_00001_failed {"failReason":"1","groupID":"0"})",
                                    R"(EventLevelEnd {"Level":"00001","Success":"False"})",
                                    R"(lvl_00001_Result {"Success":"False"})"));
}

TEST_F(Crowd, TheLabelFloatsOverTheCrowdsHeadsShowingItsSizeAndGoesWithTheCrowd) {
    StandingStart();
    GrowTo(5);
    t.Step(2);
    Vector3 heads;
    // The label's place is the mean of all head positions, so they are summed here and divided by
    // the crowd's size of 5 below.
    for (PlayerCollisions* m : Members()) heads += m->GetHeadPos();
    ExpectNear(course->armyNum->transform()->position(), heads / 5.0f);
    EXPECT_EQ(course->armyNum->armyNum->text, "5");
    EXPECT_TRUE(course->armyNum->IsShown());
    PassGate(Op::difference, 5);
    t.Step(2);
    EXPECT_FALSE(course->armyNum->IsShown());
}

TEST_F(Crowd, TheCourseFeedsTheLightAndShadowColourToItsShadowMaterials) {
    const json shadowed = {{"name", "Rock"},
                           {"components", json::array({{{"type", "MeshRenderer"}, {"materials", json::array({"Materials/FieldRock"})}},
                                                       {{"type", "TargetRendererChange"}, {"Renderers", json::array({"Rock"})}}})}};
    WriteCourse(json::array({shadowed}), {{"lightDir", Vec({0.3f, -1, 0.2f})}, {"shadowColor", "#20304080"}});
    ASSERT_TRUE(Build());
    // Fatal, because the next line indexes the list. The course has been built but not started, so
    // the materials get their values before any run.
    ASSERT_EQ(course->renderList.size(), 1u);
    auto material = course->renderList[0]->Renderers[0]->sharedMaterial();
    // The direction arrives as written, not normalised, with 0 as its fourth component. The
    // colour's text is read as red, green, blue and alpha pairs over 255, so 0x20 becomes 32 /
    // 255.
    EXPECT_EQ(material->GetVector(zorby::TargetRendererChange::LightDirID()), engine::Vector4(0.3f, -1, 0.2f, 0));
    EXPECT_EQ(material->GetColor(zorby::TargetRendererChange::ShadowColorID()),
              engine::Color(0x20 / 255.0f, 0x30 / 255.0f, 0x40 / 255.0f, 0x80 / 255.0f));
}

TEST_F(Crowd, TheCourseGoesWithItsSceneTakingItsCrowdAndItsListeners) {
    WriteCourse(json::array({FinishLineAt(-5)}));
    ASSERT_TRUE(Build());
    Start();
    GrowTo(3);
    ASSERT_TRUE(RunUntil([&] { return course->finished(); }, 2.0f));
    // Both Refs are taken while the course still exists. After the scene change they are the way
    // to ask about it, since the plain course pointer must no longer be followed.
    engine::Ref<engine::Transform> crowd(course->playerParent.get());
    engine::Ref<RunObstacleController> gone(course);
    t.WriteContent("Scenes/Elsewhere.json", R"({"roots": [{"name": "Nothing"}]})");
    t.LoadScene("Elsewhere");
    t.Step(2);
    EXPECT_FALSE(gone);
    EXPECT_FALSE(crowd) << "the crowd root and the walkers on it go too";
    // The bus does not belong to the scene, so a listener left on it would be called for a course
    // that no longer exists.
    for (const std::string* name : {&MsgType::UpdatePlayerNumber, &MsgType::KillPlayer, &MsgType::GameFinish, &MsgType::CreateFriend,
                                    &MsgType::PlayerJump})
        EXPECT_FALSE(brisko::EventBus::HasListeners(*name)) << *name;
    t.StepSeconds(3.0f);  // the finish glide it had scheduled never runs
    EXPECT_TRUE(fight.empty());
}

TEST_F(Crowd, AMultiplicationInTheAirMakesTheNewMembersAtTheJumpHeight) {
    // A jump of height 2 over solid ground, and a gate while the crowd is up.
    WriteCourse(json::array(
        {Trigger("Jump", "Jump", {-3, 1, 0}, {0.4f, 2, 12}, {{"type", "JumpTrigerController"}, {"jumpHeigh", 2}, {"jumpTime", 1.6}, {"cameraDelayTime", 0}}),
         GateAt("Double", -8.0f, 1, "multiplication", 3)}));
    ASSERT_TRUE(Build());
    Start();
    // Stops in the frame in which the count becomes 1 * 3 = 3, so the heights below are read while
    // the crowd is still up.
    ASSERT_TRUE(RunUntil([&] { return course->memberCount() == 3; }, 2.0f));
    EXPECT_FLOAT_EQ(course->playerLocalHeigh, 2.0f);
    const std::vector<PlayerCollisions*> members = Members();
    EXPECT_FLOAT_EQ(members[1]->transform()->localPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(members[2]->transform()->localPosition().y, 2.0f);
    // Only a lower bound, since the first member follows its own arc and its exact height depends
    // on the frame in which the gate was met. The two newcomers are set to the full jump height of
    // 2.
    EXPECT_GT(members[0]->transform()->localPosition().y, 1.0f) << "the first member is up on its own jump";
    EXPECT_GT(course->jumpOffset.y, 0.0f) << "the camera rises with the crowd";
}

}  // namespace
