#pragma once
// A unit walking the navigation mesh. While enabled it belongs to the crowd, which steers it
// to its destination around other agents and writes its transform every frame; a disabled
// agent leaves the crowd and its transform is free for other code to move.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

class FieldTable;
class NavigationService;

// How hard an agent works to steer around the others; each level is a crowd avoidance preset
// sampling more candidate velocities. None also stops it reacting to neighbours at all.
enum class ObstacleAvoidanceType { None, Low, Medium, Good, High };

class NavMeshAgent final : public Behaviour {
public:
    static constexpr const char* kTypeName = "NavMeshAgent";
    static void DeclareFields(FieldTable& t);

    // ---- settings (designer fields; changes reach the crowd in the next Navigation phase) ----
    // Negative values are raised to 0 (height to 0.01 m) with a warning; NaN gives the default.
    static constexpr float kDefaultSpeed = 3.5f, kDefaultAcceleration = 8.0f, kDefaultRadius = 0.5f,
                           kDefaultHeight = 2.0f;
    float speed = kDefaultSpeed;                // top speed, m/s
    float acceleration = kDefaultAcceleration;  // m/s²; also how fast a stopped or arrived agent brakes
    float angularSpeed = 120.0f;                // turn rate when updateRotation is on, degrees/s
    float radius = kDefaultRadius;              // m, for avoidance and pushing
    float height = kDefaultHeight;              // m
    float stoppingDistance = 0.0f;  // stop steering once this close to the destination, m
    ObstacleAvoidanceType obstacleAvoidanceType = ObstacleAvoidanceType::High;
    bool updatePosition = true;     // write the crowd's position to the transform
    bool updateRotation = true;     // turn the transform to face the way it moves
    // Slow down ahead of the destination so as to stop at the stopping distance; without it the
    // agent brakes only once it is there and comes to rest a little further on.
    bool autoBraking = true;
    // Holds the agent on its path (braking at `acceleration`) until cleared; the path is kept.
    bool isStopped = false;

    // Sends the agent to the mesh point nearest `target`. False (the current path kept) when
    // the agent is not on the mesh or no mesh point lies near the target.
    bool SetDestination(Vector3 target);
    void set_destination(Vector3 target) { SetDestination(target); }
    // The mesh point the agent is heading for; its own position without a destination.
    Vector3 destination() const;
    // Distance along the path to the destination; Infinity while the path is being computed,
    // 0 without a path.
    float remainingDistance() const;
    Vector3 velocity() const;
    // The velocity the crowd wants this frame, after avoidance.
    Vector3 desiredVelocity() const;
    // The crowd's position (the transform's too, unless updatePosition is off).
    Vector3 nextPosition() const;
    bool hasPath() const;
    bool pathPending() const;
    // Whether the path ends short of the destination (it is not reachable from here).
    bool isPathPartial() const;
    bool isOnNavMesh() const { return mCrowdIndex >= 0; }
    // Moves the agent at once to the mesh point nearest `position`; the path is dropped.
    bool Warp(Vector3 position);
    // Drops the destination; the agent brakes to a halt.
    void ResetPath();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationService;
    // Crowd parameters as last handed over, to notice setting changes.
    struct Pushed {
        float speed, acceleration, radius, height;
        ObstacleAvoidanceType avoidance;
        float speedCap;  // below `speed` while braking, 0 when halted
        // The values a file or game code set are unchanged (NaN counts as equal to NaN).
        bool SameSettings(const Pushed& o) const;
        bool operator==(const Pushed& o) const;
    };

    const dtCrowdAgent* CrowdAgent() const;
    NavigationService* Service() const;
    void MakeParams(dtCrowdAgentParams& p, float speedCap);
    // Called by the service around each crowd step.
    void BeforeStep();
    void AfterStep(float dt);
    void JoinedCrowd(int index, Vector3 position);
    void LeftCrowd() { mCrowdIndex = -1; }
    bool RequestDestination(Vector3 target, bool quiet);
    // How fast the agent may go this frame: its speed, less when braking for the destination.
    float SpeedCap() const;
    bool MovedExternally() const;
    float PathDistance() const;

    int mCrowdIndex = -1;
    bool mHasDestination = false;
    bool mWarnedPlacement = false;
    bool mWarnedDestination = false;
    Vector3 mDestination;
    Vector3 mLastWritten;
    Pushed mPushed{};
    bool mPushedValid = false;
    mutable float mRemainingCache = 0.0f;
    mutable bool mRemainingValid = false;
};

}  // namespace engine
