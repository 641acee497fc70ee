#pragma once
// A runner course as the player sees it: the crowd and where its members stand, the track's
// edges, the gates with the numbers painted on them, and every danger and friend on the way:
// where they are, which are still armed, and how the moving ones move. It reads the scene
// and changes nothing.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "game/bot/RunnerPlan.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace zorby {
class CannonController;
class GateController;
class RotateKillController;
class RunObstacleController;
}  // namespace zorby

namespace zorby::bot {

class CourseView {
public:
    // Takes in the course and what stands on it; again after a new course appears.
    void Attach(RunObstacleController* course);
    bool attached() const { return static_cast<bool>(mCourse); }
    RunObstacleController* course() const { return mCourse.get(); }
    engine::Transform* crowdRoot() const;

    // Follows what moves: the crowd's speed and the saws. Once a frame.
    void Observe(float deltaTime);

    // The crowd and what lies ahead, for the planner; `lateralSpeed` is how fast the finger
    // can slide the crowd sideways.
    RunnerView Look(float lateralSpeed) const;

    // The crowd members that still run.
    int CrowdCount() const;
    // Some members walk from the finish to the grid.
    bool WalkingOff() const { return Walkers() > 0; }
    // Members on their way from the finish to the grid.
    int Walkers() const;
    // Lateral units the crowd moves per pixel of finger travel.
    float sidewaySpeed() const;

private:
    struct Saw {
        engine::Ref<RotateKillController> saw;
        float last = 0.0f;      // lateral position a frame ago
        bool seen = false;
        bool towardsB = true;
        bool moving = false;
        float stillFor = 0.0f;  // seconds without moving
    };
    struct Ball {
        engine::Ref<CannonController> cannon;
        float last = 0.0f;
        bool seen = false;
        bool moving = false;
    };
    void LookAtGates(RunnerView& v, engine::Vector3 root, engine::Vector3 forward) const;
    void LookAtDangers(RunnerView& v, engine::Vector3 root, engine::Vector3 forward) const;

    engine::Ref<RunObstacleController> mCourse;
    std::vector<engine::Ref<GateController>> mGates;
    std::vector<engine::Ref<engine::Collider>> mOthers;  // traps, catchers, bombs, friends, switches, deadly things
    std::vector<Saw> mSaws;
    std::vector<Ball> mBalls;
    engine::Vector3 mLastRoot;
    bool mRootSeen = false;
    float mSpeed = 0.0f;        // forward speed as observed
    Span mTrack{-5.5f, 5.5f};   // the ground's edges where the crowd last stood on it
};

}  // namespace zorby::bot
