// Trying again after a lost run: the crowd starts over from one member at the start with the
// camera gliding back to the begin pose, and every obstacle that changed is armed again, with
// the tweens it had running gone.
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "game/data/GlobalConstant.h"
#include "game/runner/AnimalTrapController.h"
#include "game/runner/BoomController.h"
#include "game/runner/CannonController.h"
#include "game/runner/CatchUpController.h"
#include "game/runner/FriendsController.h"
#include "game/runner/GateController.h"
#include "game/runner/SwitchController.h"
#include "gmock/gmock.h"
#include "tests/game/runner/RunnerCourse.h"
#include "tests/support/Approx.h"

using namespace runner_test;
using Op = RunObstacleController::OperationType;
using zorby::MsgType;
using zorby_test::ExpectNear;

namespace {

// Every obstacle that changes on contact, away from the standing crowd.
json Obstacles() {
    // An animation clip finds its child by a path from its own object, so the bridge and the wall
    // each need a Deck of their own for the swing to move.
    json animated = json::array({{{"name", "Deck"}}});
    return json::array({
        GateAt("Gate", -40, 7, "multiplication", 2),
        Trigger("Trap", "Trap", {-30, 0.5f, 6}, {1, 1, 1}, json::array({{{"type", "AnimalTrapController"}, {"trigerAnim", "Trap"}}, Swing("Jaw")}),
                json::array({{{"name", "Jaw"}}})),
        Trigger("Switch", "Switch", {-30, 0.5f, -6}, {1, 1, 1}, {{"type", "SwitchController"}, {"trigerAnim", json::array({"Switch/Bridge", "Switch/Wall"})}},
                json::array({{{"name", "Bridge"}, {"components", json::array({Swing("Deck")})}, {"children", animated}},
                             {{"name", "Wall"}, {"components", json::array({Swing("Deck")})}, {"children", animated}}})),
        {{"name", "Catcher"},
         {"tag", "CatchUp"},
         {"position", Vec({-25, 0, 9})},
         {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}},
                                     {{"type", "CatchUpController"}, {"fatherObj", "Catcher/Body"}, {"moveSpeed", 4}}})},
         {"children", json::array({{{"name", "Body"}}})}},
        {{"name", "FriendSpot"},
         {"position", Vec({-20, 0, 3})},
         {"children", json::array({Trigger("Friend", "Friends", {0, 0.5f, 0}, {1, 1, 1},
                                           {{"type", "FriendsController"}, {"fatherObj", "FriendSpot/Friend/Body"}, {"rotateTime", 0.2}, {"chaseTime", 0.3}},
                                           json::array({{{"name", "Body"}}}))})}},
        Trigger("Bomb", "TNT", {-35, 0.5f, 0}, {1, 1, 1}, {{"type", "BoomController"}, {"boomObj", "Bomb/Model"}, {"colTran", "Bomb/Blast"}, {"boomRange", 3}, {"boomTime", 0.5}},
                json::array({{{"name", "Model"}},
                             {{"name", "Blast"}, {"tag", "Kill"}, {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}},
                             {{"name", "Sparks"}, {"components", json::array({{{"type", "ParticleSystem"}, {"main", {{"loop", false}, {"duration", 1}, {"playOnAwake", false}}}}})}}})),
        Trigger("Cannon", "Cannon", {-45, 1, 8}, {1, 1, 1}, {{"type", "CannonController"}, {"bullet", "Cannon/Ball"}, {"arrivedPoint", "Cannon/Land"}, {"bulletMoveSpeed", 10}, {"bulletDelayTime", 0.1}},
                json::array({{{"name", "Ball"}, {"position", Vec({0, 2, 0})}}, {{"name", "Land"}, {"position", Vec({0, 0, 6})}}})),
    });
}

// The obstacles are set off by calling DoAction on them directly, with the crowd standing still at
// the origin and the nearest of them about twenty units away. Each state seen is therefore the
// result of a call in the test and not of a chance contact.
class Restart : public RunnerCourse {
protected:
    template <class T>
    T* Find(const std::string& path) {
        engine::Transform* t = course->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    // For objects checked without a component. The path has to exist on the course, as the result
    // of the search is used at once.
    engine::GameObject* Object(const std::string& path) { return course->transform()->Find(path)->gameObject(); }
};

// The obstacles are changed, left 0.3 s into their effects, and reset while those still run. The
// state is then checked twice: straight after the broadcast, and three seconds later, when
// leftover tweens would have shown themselves.
TEST_F(Restart, TryingAgainRearmsEveryObstacleAndStopsWhatTheyHadRunning) {
    WriteCourse(Obstacles(), {{"playerMoveSpeed", 0}});
    ASSERT_TRUE(Build());
    Start();
    auto* gate = Find<zorby::GateController>("Gate");
    auto* trap = Find<zorby::AnimalTrapController>("Trap");
    auto* lever = Find<zorby::SwitchController>("Switch");
    auto* catcher = Find<zorby::CatchUpController>("Catcher");
    auto* friendly = Find<zorby::FriendsController>("FriendSpot/Friend");
    auto* bomb = Find<zorby::BoomController>("Bomb");
    auto* cannon = Find<zorby::CannonController>("Cannon");
    ASSERT_TRUE(gate && trap && lever && catcher && friendly && bomb && cannon);
    // The friend's home is the spot it hangs under, at y = 0, not its trigger half a unit higher.
    ExpectNear(friendly->originPos, {-20, 0, 3});
    // The course's data names no particle list for the bomb, so the one system under it must have
    // been found by the controller itself.
    ASSERT_EQ(bomb->psList.size(), 1u);

    // Soldiers touch every one of them.
    gate->DoAction();
    // The gate doubles the single starting member; the friend below makes it three.
    EXPECT_EQ(course->memberCount(), 2);
    trap->DoAction();
    lever->DoAction();
    // A soldier outside the crowd is pulled: its pull would end after the restart.
    engine::GameObject* stray = engine::Instantiate(engine::Resources::LoadPrefab(zorby::GlobalConstant::RunnerPlayerPrefab),
                                                    Vector3(-25, 0, 3), engine::Quaternion::identity());
    // The stray does not belong to the crowd, so the restart leaves it in the scene and its
    // position can still be compared later. Its six units to the catcher take about 1.5 s at speed
    // 4, well beyond the 0.3 s stepped before the reset.
    catcher->DoAction(stray->GetComponentInChildren<PlayerCollisions>());
    friendly->DoAction(Members()[0]->transform());
    EXPECT_EQ(course->memberCount(), 3) << "the friend joined";
    bomb->DoAction();
    cannon->DoAction();
    // Far enough to start everything and too short to finish it: the blast grows for 0.5 s, and
    // the ball has waited 0.1 s of a shot that needs about 0.6 s more.
    t.StepSeconds(0.3f);
    Object("Switch/Wall")->SetActive(false);  // something hid one of the switch's objects
    EXPECT_FALSE(bomb->boomObj->activeSelf());
    EXPECT_GT(bomb->colTran->localScale().x, 0.0f);
    EXPECT_TRUE(bomb->psList[0]->isPlaying());
    EXPECT_TRUE(engine::Tweens::IsTweening(cannon->bullet.get()));

    // The crowd is lost, and the player tries again.
    PassGate(Op::difference, 10);
    ASSERT_EQ(Heard(MsgType::GameFail), 1);
    brisko::EventBus::Broadcast(MsgType::GameReset);

    // No frame is stepped between the broadcast and these checks, so the obstacles must be armed
    // again by the time Broadcast returns. A collider still off here would let the next crowd
    // through without an effect.
    for (engine::Collider* c : {gate->col.get(), trap->col.get(), lever->col.get(), catcher->col.get()}) EXPECT_TRUE(c->enabled());
    EXPECT_LT(trap->trigerAnim->state("swing")->speed, 0.0f) << "the trap opens: its snap plays backwards";
    EXPECT_TRUE(trap->trigerAnim->isPlaying());
    for (const auto& a : lever->trigerAnim) {
        // The wall was hidden by the test, so this also shows that the reset brings back an object
        // the switch itself had not changed.
        EXPECT_TRUE(a->gameObject()->activeSelf());
        EXPECT_LT(a->state("swing")->speed, 0.0f);
    }
    EXPECT_TRUE(catcher->fatherObj->activeSelf());
    EXPECT_FALSE(friendly->isActive);
    EXPECT_TRUE(friendly->fatherObj->activeSelf());
    EXPECT_TRUE(bomb->boomObj->activeSelf());
    ExpectNear(bomb->colTran->localScale(), Vector3::zero());
    EXPECT_FALSE(cannon->openFire);
    ExpectNear(cannon->bullet->position(), cannon->originBulletPos);

    // Later, nothing from the last try catches up with them.
    const Vector3 strayAt = stray->transform()->GetChild(0)->position();
    // Three seconds are longer than the pull, the blast and the shot would have needed, so any of
    // them still alive would have ended by now and left its mark.
    t.StepSeconds(3.0f);
    EXPECT_TRUE(catcher->fatherObj->activeSelf()) << "the old pull never ends";
    ExpectNear(stray->transform()->GetChild(0)->position(), strayAt);
    ExpectNear(bomb->colTran->localScale(), Vector3::zero());
    ExpectNear(cannon->bullet->position(), cannon->originBulletPos);
    EXPECT_FALSE(engine::Tweens::IsTweening(cannon->bullet.get()));
    cannon->DoAction();
    // The count of ended tweens would be 2 if the shot from the lost run had survived beside the
    // new one.
    EXPECT_EQ(engine::Tweens::Kill(cannon->bullet.get()), 1) << "a new shot is the only one";

    // The gate group counts again in the new try.
    Start();
    gate->DoAction();
    // One member doubled gives two. Were group 7 still marked as used from the first try, the
    // crowd would stay at one.
    EXPECT_EQ(course->memberCount(), 2);
}

// The run lasts a second so that root and camera have both left their starting places; otherwise
// the checks after the reset would hold without any reset.
TEST_F(Restart, TheCrowdStartsOverAtTheStartAndTheCameraGlidesBackBeforeThePromptReturns) {
    WriteCourse();
    ASSERT_TRUE(Build());
    Start();
    GrowTo(4);
    t.StepSeconds(1.0f);
    const Vector3 runPose = camera->position();
    // Four divided by five is zero in whole numbers, so this gate loses the run by division where
    // the test above does it by subtraction.
    PassGate(Op::division, 5);
    brisko::EventBus::Broadcast(MsgType::GameReset);
    EXPECT_EQ(course->memberCount(), 1);
    // Counts the objects under the crowd root and skips those being destroyed, so old members
    // still waiting to go this frame do not count but a forgotten one would.
    EXPECT_EQ(LiveMembers(), 1);
    ExpectNear(Root(), Vector3::zero());
    EXPECT_EQ(Places().front(), Vector3::zero());
    // Both limits are back at the 4 units the course sets for either side, with nothing left over
    // from the crowd of four.
    EXPECT_FLOAT_EQ(course->touchDragLeftWidth, -4.0f);
    EXPECT_FLOAT_EQ(course->touchDragRightWidth, 4.0f);
    EXPECT_TRUE(course->IsResetCamera);
    EXPECT_TRUE(course->armyNum) ;

    // A start while the camera is on its way is refused; the prompt comes once it is back.
    brisko::EventBus::Broadcast(MsgType::RunnerStart);
    EXPECT_FALSE(course->IsRuning);
    t.Step();
    // One step is enough to show the direction: the camera must already be nearer to its begin
    // pose at (12, 9, 0) than it was during the run.
    EXPECT_LT(Vector3::Distance(camera->position(), {12, 9, 0}), Vector3::Distance(runPose, {12, 9, 0}));
    ASSERT_TRUE(RunUntil([&] { return Heard(MsgType::ShowTouchBeginUI) == 1; }, 3.0f));
    // Checked on the very frame the prompt is heard, so a prompt sent before the camera had
    // arrived would fail here.
    EXPECT_LT(Vector3::Distance(camera->position(), {12, 9, 0}), RunObstacleController::kArriveDistance);
    Start();
    EXPECT_TRUE(course->IsRuning);
    t.StepSeconds(1.0f);
    // A second at speed 10 is ten units. Start steps one frame itself, which adds 0.17 and stays
    // within the tolerance of 0.2.
    EXPECT_NEAR(Root().x, -1.0f * kSpeed, 0.2f) << "the new run starts from the start";
}

}  // namespace
