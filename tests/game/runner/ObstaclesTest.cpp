// The course's obstacles met by a running crowd: a trap takes one soldier and shuts, a catcher
// seizes one soldier once, a soldier off the track leaves the count at once and dies when its
// fall ends, jumps and drops carry the crowd over gaps and between levels, a cannon fires
// while soldiers stand in its trigger, and saws spin and travel.
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tweens.h"
#include "game/runner/ArmyNumberController.h"
#include "game/runner/CannonController.h"
#include "game/runner/CatchUpController.h"
#include "game/runner/FriendsController.h"
#include "game/runner/RotateKillController.h"
#include "game/runner/TargetRendererChange.h"
#include "gmock/gmock.h"
#include "tests/game/runner/RunnerCourse.h"
#include "tests/support/Approx.h"

using namespace runner_test;
using zorby::MsgType;
using zorby_test::ExpectNear;

namespace {

// Each test writes its obstacles with WriteCourse first, because Build makes the course from that
// template. Start comes next, then GrowTo, whose gate broadcast is meant for a running crowd.
// After that the test steps frames until contact or, for the saws, only lets time pass. The course
// heads for -x, so a soldier's lane is its z and its progress is the root's falling x.
class Obstacles : public RunnerCourse {
protected:
    // The path is relative to the course's root, so this works only once Build has set `course`. A
    // missing object and a missing component both come back as null.
    template <class T>
    T* Find(const std::string& path) {
        engine::Transform* t = course->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // Height is read on the soldier itself, against its member root. Places() reads the root's own
    // position, so jumps and levels show up here and not in the lattice.
    static float Height(PlayerCollisions* m) { return m->transform()->localPosition().y; }
    // Goes through the objects under the crowd root instead of Members(), because a soldier leaves
    // the count the moment it falls. The component sits on a child of each member root, hence the
    // search in children.
    bool AnyoneFalling() const {
        for (engine::Transform* c : course->playerParent->children())
            if (auto* m = c->gameObject()->GetComponentInChildren<PlayerCollisions>(); m && m->isFalling) return true;
        return false;
    }
};

// The trap is 0.6 wide around z = 1, so it covers z 0.7 to 1.3. A soldier's trigger is 0.6 wide
// too, so one at z = 0 reaches only 0.3 and misses it, which leaves the two on the lane as the
// candidates.
TEST_F(Obstacles, ATrapKillsTheSoldierWhoStepsInAndThenLetsTheNextOnePass) {
    // Lane z = +1 carries two soldiers, one a unit ahead of the other.
    WriteCourse(json::array({Trigger("Trap", "Trap", {-8, 0.5f, 1}, {0.6f, 1, 0.6f},
                                     json::array({{{"type", "AnimalTrapController"}, {"trigerAnim", "Trap"}}, Swing("Jaw")}),
                                     json::array({{{"name", "Jaw"}}}))}));
    ASSERT_TRUE(Build());
    Start();
    GrowTo(5);
    const std::vector<PlayerCollisions*> members = Members();
    // The list holds plain pointers, so the two soldiers are kept in Refs, which turn false once
    // their object is destroyed. That is what tells the dead one from the living one below.
    engine::Ref<PlayerCollisions> lead(members[2]), trailing(members[4]);
    ASSERT_TRUE(RunUntil([&] { return course->memberCount() < 5; }, 2.0f));
    EXPECT_EQ(course->memberCount(), 4);
    // The count has already dropped at this point; one more frame lets the killed soldier's object
    // go before its Ref is tested.
    t.Step();
    EXPECT_FALSE(lead) << "the soldier ahead on the trap's lane";
    EXPECT_FALSE(Find<engine::Collider>("Trap")->enabled()) << "the trap has shut";
    EXPECT_TRUE(Find<engine::Animation>("Trap")->isPlaying()) << "and snaps";
    // At x = -12 the crowd's root is four units beyond the trap at x = -8, enough for the soldier
    // a unit behind to have crossed it as well.
    ASSERT_TRUE(RunUntil([&] { return Root().x < -12.0f; }, 1.0f));
    EXPECT_TRUE(trailing) << "the soldier behind passes the shut trap";
    EXPECT_EQ(course->memberCount(), 4);
}

// A catcher beyond the track's edge reaches onto lane z = +1; a second one stands in the way
// of the pull.
json Catcher(const std::string& name, Vector3 at, Vector3 reachCentre, Vector3 reachSize) {
    // The collider's centre is local to the catcher, so the wanted world centre has the position
    // subtracted. For the first catcher, (-8, 1, 6.5) less (-8, 0, 13) gives (0, 1, -6.5); with a
    // depth of 11 the reach runs from z = 1 to z = 12.
    return {{"name", name},
            {"tag", "CatchUp"},
            {"position", Vec(at)},
            {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"center", Vec(reachCentre - at)},
                                         {"size", Vec(reachSize)}},
                                        {{"type", "CatchUpController"}, {"fatherObj", name + "/Body"}, {"moveSpeed", 10}}})},
            {"children", json::array({{{"name", "Body"}}})}};
}

// The first reach ends at z = 1, so it overlaps a soldier on lane +1 but not one at z = 0. The
// second covers z 6.5 to 8.5 around the same x, so only a soldier being pulled sideways comes
// through it.
TEST_F(Obstacles, ACatcherSeizesOneSoldierOnceAndPullsItOffTheTrackWithoutItFalling) {
    WriteCourse(json::array({Catcher("Catcher", {-8, 0, 13}, {-8, 1, 6.5f}, {1, 2, 11}),
                             Catcher("Second", {-3, 0, 14}, {-8, 1, 7.5f}, {3, 2, 2})}));
    ASSERT_TRUE(Build());
    Start();
    GrowTo(5);
    engine::Ref<PlayerCollisions> seized(Members()[2]);
    auto* first = Find<zorby::CatchUpController>("Catcher");
    auto* second = Find<zorby::CatchUpController>("Second");
    ASSERT_TRUE(RunUntil([&] { return seized && seized->isCatched; }, 2.0f));
    EXPECT_EQ(first->playerInstanceID, seized->GetInstanceID());
    EXPECT_FALSE(first->col->enabled());
    // The pull crosses the second catcher and leaves the ground: the count holds until it ends.
    bool crossedSecond = false;
    // The position is read before the step, since the step may destroy the soldier; the condition
    // then tests the Ref again before the next read. The loop also ends if the count changes
    // early, which the checks after it would show.
    while (seized && seized->isCatched && course->memberCount() == 5) {
        const Vector3 p = seized->transform()->position();
        crossedSecond |= p.z > 6.5f && p.z < 8.5f;
        t.Step();
    }
    // Without this, the second catcher staying armed would prove nothing, as the pull might have
    // missed it.
    EXPECT_TRUE(crossedSecond);
    EXPECT_EQ(course->memberCount(), 4) << "the pull's end kills the seized soldier";
    EXPECT_FALSE(first->fatherObj->activeSelf());
    EXPECT_FALSE(AnyoneFalling()) << "a pull is no fall";
    EXPECT_TRUE(second->col->enabled()) << "a seized soldier is not seized again";
    EXPECT_TRUE(second->fatherObj->activeSelf());
    // The crowd runs on for another ten units, so the other soldier on the lane passes the
    // catcher's reach in this second.
    t.StepSeconds(1.0f);
    EXPECT_EQ(course->memberCount(), 4) << "the soldier behind on the lane meets a spent catcher";
}

// The trigger's world centre is z = 3 - 1 = 2 and its depth 2.6, so it spans z 0.7 to 3.3. That
// touches a soldier on lane +1 and leaves one at z = 0 alone.
TEST_F(Obstacles, AFriendJoinsOnTheSideWhereItWaitedAtTheTouchingSoldiersHeight) {
    // It waits at z = +3 beside lane z = +1, its trigger reaching onto the lane.
    WriteCourse(json::array({{{"name", "FriendSpot"},
                              {"position", Vec({-8, 0, 3})},
                              {"children", json::array({Trigger("Friend", "Friends", {0, 0.5f, -1}, {1, 1, 2.6f},
                                                                {{"type", "FriendsController"}, {"fatherObj", "FriendSpot/Friend/Body"},
                                                                 {"rotateTime", 0.3}, {"chaseTime", 0.5}},
                                                                json::array({{{"name", "Body"}}}))})}}}));
    ASSERT_TRUE(Build());
    Start();
    GrowTo(3);
    ASSERT_TRUE(RunUntil([&] { return course->memberCount() == 4; }, 2.0f));
    // Local x of the crowd is world z, because the start point is turned by -90 degrees. The
    // friend's spot at z = 3 lies two to the side of lane 1, so the place it gets is on the
    // positive x side.
    EXPECT_EQ(Places().back(), Vector3(2, 0, 2)) << "the free place nearest to where the friend stood, seen from the lane";
    PlayerCollisions* newcomer = Members().back();
    EXPECT_FLOAT_EQ(Height(newcomer), 0.0f);
    EXPECT_TRUE(newcomer->Root()->transform()->parent() == course->playerParent.get());
    EXPECT_FALSE(Find<zorby::FriendsController>("FriendSpot/Friend")->fatherObj->activeSelf());
    t.Step();
    EXPECT_TRUE(newcomer->mAnimator->GetCurrentStateInfo().IsName("Run"));
    // One second outlasts the turn of 0.3 s and the chase of 0.5 s together, so a second join at
    // the end of either would be counted.
    t.StepSeconds(1.0f);
    EXPECT_EQ(course->memberCount(), 4) << "one friend joins once";
}

// The far ground starts at z = -0.5, so beyond x = -10 a soldier on lane -1 has nothing below it
// while lanes 0 and +1 still do.
TEST_F(Obstacles, ASoldierOffTheTrackLeavesTheCountAtOnceAndDiesWhenItsFallEnds) {
    // From x = -10 on, the track leaves out lane z = -1.
    WriteCourse(json::array({Ground("Near", 15, -10), Ground("Far", -10, -80, -0.5f, 10)}), json::object(), false);
    ASSERT_TRUE(Build());
    Start();
    GrowTo(3);
    engine::Ref<PlayerCollisions> faller(Members()[1]);
    // The id is taken while the soldier is alive; the broadcasts below use it as late contacts
    // with a member who has already left the count.
    const int id = faller->GetInstanceID();
    ASSERT_TRUE(RunUntil([&] { return course->memberCount() == 2; }, 2.0f));
    const float fellAt = engine::Time::time();
    ASSERT_TRUE(faller);
    EXPECT_TRUE(faller->isFalling);
    // Ground is looked for only on frames divisible by kGroundCheckFrames, so a soldier can be
    // past the edge for a few frames before it counts as fallen.
    EXPECT_EQ(engine::Time::frameCount() % PlayerCollisions::kGroundCheckFrames, 0) << "noticed on a check frame";
    // Whatever it touches on its way down is no longer the crowd's business.
    brisko::EventBus::Broadcast(MsgType::KillPlayer, id);
    brisko::EventBus::Broadcast(MsgType::RemovePlayerFromList, id);
    EXPECT_EQ(course->memberCount(), 2);
    EXPECT_EQ(Heard(MsgType::GameFail), 0);
    ASSERT_TRUE(RunUntil([&] { return !faller; }, 2.0f));
    EXPECT_NEAR(engine::Time::time() - fellAt, PlayerCollisions::kFallTime, 3 * kFrame);
    EXPECT_EQ(course->memberCount(), 2);
    EXPECT_TRUE(course->IsRuning);
}

// The gap from x = -6 to x = -12 takes 0.6 s at speed 10. The jump starts near x = -3.5, where a
// soldier's front meets the trigger, and its 1.2 s cover twelve units, so the landing is near x =
// -15.5 on the far ground.
TEST_F(Obstacles, AJumpCarriesTheCrowdOverAGapAndNobodyIsTakenForFallen) {
    WriteCourse(json::array({Ground("Near", 15, -6), Ground("Far", -12, -80),
                             Trigger("Jump", "Jump", {-4, 1, 0}, {0.4f, 2, 12},
                                     {{"type", "JumpTrigerController"}, {"jumpHeigh", 2}, {"jumpTime", 1.2}, {"cameraDelayTime", 0.1}})}),
                json::object(), false);
    ASSERT_TRUE(Build());
    Start();
    GrowTo(3);
    float highest = 0.0f;
    // The condition doubles as a sampler: RunUntil calls it before every step, so the peak is
    // measured over the whole run.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (PlayerCollisions* m : Members()) highest = std::max(highest, Height(m));
            return Root().x < -22.0f;
        },
        3.0f));
    EXPECT_EQ(course->memberCount(), 3);
    EXPECT_FALSE(AnyoneFalling());
    // Heights are sampled once a frame and the top can fall between two frames, hence the
    // tolerance.
    EXPECT_NEAR(highest, 2.0f, 0.05f);
    for (PlayerCollisions* m : Members()) {
        EXPECT_FLOAT_EQ(Height(m), 0.0f);
        EXPECT_FALSE(m->IsAirborne());
        EXPECT_TRUE(m->mAnimator->GetCurrentStateInfo().IsName("Run")) << "the crowd runs in step again";
    }
    ExpectNear(course->jumpOffset, Vector3::zero());
    EXPECT_TRUE(course->armyNum->IsShown()) << "the label is back after the landing";
}

// The rise and the settling take 0.5 s, or five units, so a crowd leaving near x = -3.5 comes down
// near x = -8.5, past the upper level's edge at -6. The drop's trigger is four high and centred at
// y = 2, so it meets soldiers standing at height 2.
TEST_F(Obstacles, AJumpUpLandsOnTheUpperLevelAndADropBringsTheCrowdDown) {
    WriteCourse(json::array({Ground("Upper", -6, -20, -10, 10, 2.0f),
                             Trigger("Up", "JumpUp", {-4, 1, 0}, {0.4f, 2, 12},
                                     {{"type", "JumpUpController"}, {"jumpHeigh", 3}, {"jumpUpTime", 0.3}, {"jumpUpBackTime", 0.2},
                                      {"cameraDelayTime", 0}}),
                             Trigger("Down", "FallDown", {-21, 2, 0}, {0.4f, 4, 12},
                                     {{"type", "FallDownController"}, {"landTime", 0.3}, {"cameraDelayTime", 0}})}));
    ASSERT_TRUE(Build());
    Start();
    GrowTo(3);
    ASSERT_TRUE(RunUntil([&] { return Root().x < -15.0f; }, 3.0f));
    for (PlayerCollisions* m : Members()) {
        EXPECT_FLOAT_EQ(Height(m), 2.0f) << "on the upper level";
        // The shadow's material keeps the height of the ground it is drawn on, so it has to follow
        // the level up here and return to 0 after the drop.
        EXPECT_FLOAT_EQ(m->shadowRender->Renderers[0]->sharedMaterial()->GetFloat(zorby::TargetRendererChange::GroundHeightID()), 2.0f);
    }
    ASSERT_TRUE(RunUntil([&] { return Root().x < -28.0f; }, 3.0f));
    EXPECT_EQ(course->memberCount(), 3);
    EXPECT_FALSE(AnyoneFalling());
    for (PlayerCollisions* m : Members()) {
        EXPECT_FLOAT_EQ(Height(m), 0.0f);
        EXPECT_FLOAT_EQ(m->shadowRender->Renderers[0]->sharedMaterial()->GetFloat(zorby::TargetRendererChange::GroundHeightID()), 0.0f);
    }
    EXPECT_FLOAT_EQ(course->playerLocalHeigh, 0.0f);
}

// With a forward speed of 0 the crowd stays in the trigger, which reaches two units to either
// side. The sideways limit of 4 lets the finger take it fully out and back.
TEST_F(Obstacles, ACannonFiresWhileASoldierStandsInItsTriggerAndStopsWhenItLeaves) {
    // A standing crowd inside the cannon's trigger; the ball flies beside the track.
    json cannon = Trigger("Cannon", "Cannon", {0, 1, 0}, {4, 2, 4},
                          {{"type", "CannonController"}, {"bullet", "Cannon/Ball"}, {"arrivedPoint", "Cannon/Land"},
                           {"bulletMoveSpeed", 10}, {"bulletDelayTime", 0.2}},
                          json::array({{{"name", "Ball"}, {"position", Vec({0, 2, 8})}}, {{"name", "Land"}, {"position", Vec({0, -1, 18})}}}));
    WriteCourse(json::array({cannon}), {{"playerMoveSpeed", 0}, {"sidewaySpeed", 0.05}});
    ASSERT_TRUE(Build());
    Start();
    auto* k = Find<zorby::CannonController>("Cannon");
    ASSERT_TRUE(k);
    engine::Transform* ball = k->bullet.get();
    ExpectNear(k->originBulletPos, {0, 3, 8});
    // The ball goes from (0, 3, 8) to the landing point at (0, 0, 18): three down and ten across,
    // so the root of 9 + 100. At speed 10 that is about 1.04 s, after the 0.2 s delay.
    EXPECT_NEAR(k->distance, std::sqrt(109.0f), 1e-3f);
    t.StepSeconds(0.1f);
    EXPECT_TRUE(k->openFire);
    ExpectNear(ball->position(), k->originBulletPos);  // waiting out its delay
    t.StepSeconds(0.6f);
    EXPECT_GT(ball->position().z, 10.0f) << "in flight";
    t.StepSeconds(0.6f);  // landed at 1.2 s and back in the barrel
    EXPECT_LT(ball->position().z, 10.0f);

    // A step to the side out of the trigger stops the ball where it is.
    auto& input = engine::Input::system();
    // The first press sets where the finger starts and the step lets the course read it. The
    // second press of the same pointer then acts as a move of 100 pixels.
    input.PointerDown(0, {300, 300});
    t.Step();
    input.PointerDown(0, {400, 300});
    t.Step();
    ASSERT_TRUE(RunUntil([&] { return !k->openFire; }, 0.5f));
    const Vector3 stopped = ball->position();
    t.StepSeconds(1.0f);
    ExpectNear(ball->position(), stopped);
    // Back in: it fires again.
    input.PointerDown(0, {300, 300});
    t.Step();
    // The finger lifts only after a step, so the move back has been read before the touch ends.
    input.PointerUp(0);
    ASSERT_TRUE(RunUntil([&] { return k->openFire; }, 0.5f));
    t.StepSeconds(0.5f);
    EXPECT_GT(Vector3::Distance(ball->position(), stopped), 0.5f);
    // Kill returns how many tweens it ended. A loop left over from the first stay in the trigger
    // would make this 2.
    EXPECT_EQ(engine::Tweens::Kill(ball), 1) << "one firing loop";
}

// Start is not called, so the saws have to run by themselves while the crowd still waits. Both get
// the same speeds, which leaves the missing second end as the only reason for the other to stay in
// place.
TEST_F(Obstacles, ASawWithBothEndsTravelsBetweenThemAndOneWithoutOnlySpins) {
    auto saw = [](const std::string& name, float z, json edges, float speed) {
        return json{{"name", name},
                    {"position", Vec({-30, 0, z})},
                    {"components", json::array({{{"type", "RotateKillController"}, {"sawObject", name + "/Blade"}, {"edges", edges},
                                                 {"rotationSpeed", 180}, {"delayTime", 0.25}, {"movementSpeed", 2},
                                                 {"rotateAxis", Vec({0, 0, 1})}}})},
                    {"children", json::array({{{"name", "Blade"}, {"tag", "Kill"}, {"position", Vec({0, 1, 0})}},
                                              {{"name", "A"}, {"position", Vec({0, 1, -3})}},
                                              {{"name", "B"}, {"position", Vec({0, 1, 3})}}})}};
    };
    WriteCourse(json::array({saw("Travels", 5, json::array({"Travels/A", "Travels/B"}), 2),
                             saw("OneEnd", -5, json::array({"OneEnd/A"}), 2)}),
                {{"playerMoveSpeed", 0}});
    ASSERT_TRUE(Build());
    engine::Transform* travels = course->transform()->Find("Travels/Blade");
    engine::Transform* oneEnd = course->transform()->Find("OneEnd/Blade");
    ExpectNear(travels->localPosition(), {0, 1, -3});  // the saw starts at its first end
    t.StepSeconds(0.2f);
    ExpectNear(travels->localPosition(), {0, 1, -3});  // and pauses before the leg
    // The clock is now at 0.75 s: a pause of 0.25 s and a leg of 0.5 s. The next half second holds
    // another pause and half of the way back.
    t.StepSeconds(0.55f);  // a leg of half a second after the pause
    ExpectNear(travels->localPosition(), {0, 1, 3}, 1e-3f);
    t.StepSeconds(0.5f);
    EXPECT_LT(travels->localPosition().z, 3.0f) << "on its way back";
    ExpectNear(oneEnd->localPosition(), {0, 1, 0});
    // The spin does not wait for the travel's pauses. One frame turns the blade by 3 degrees, so a
    // tolerance of 1 would notice a frame too many.
    EXPECT_NEAR(oneEnd->localEulerAngles().z, 225.0f, 1.0f) << "1.25 s at 180 degrees a second";
}

}  // namespace
