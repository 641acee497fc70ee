/*
 * Links one component to an agent in the Detour crowd. Enabling registers it with the
 * NavigationService; JoinedCrowd() hands over the crowd index, and while that is negative the
 * queries fall back to the transform or to zero. Around each crowd step, BeforeStep() sends
 * changed settings and the braking speed, and AfterStep() copies position and heading back.
 * Destinations are snapped to the mesh before they are requested, and path length is computed on
 * demand and cached until something outdates it.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavigationService.h"

namespace engine {

namespace {

constexpr float kArriveEpsilon = 0.01f;  // a stopping distance of 0 still counts as arrived this close
constexpr float kNoAvoidanceRange = 0.001f;
constexpr int kMaxStraightPath = 256;

Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

bool Pending(const dtCrowdAgent* ag) {
    return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// A value the crowd cannot use: NaN falls back to the default, too small is raised to `lo`.
float Checked(float v, float lo, float fallback, const char* name, const NavMeshAgent& agent, bool warn) {
    if (std::isfinite(v) && v >= lo) return v;
    float fixed = std::isfinite(v) ? lo : fallback;
    if (warn)
        Log::Warning("NavMeshAgent on '{}': {} = {} is invalid; using {}", agent.gameObject()->name(), name, v, fixed);
    return fixed;
}

// NaN never equals itself, so with a plain == a NaN speed would look changed, and be warned about,
// in every frame.
bool Same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

// Leaves out speedCap, which keeps changing while the agent brakes; comparing it here would repeat
// the warnings about invalid values.
bool NavMeshAgent::Pushed::SameSettings(const Pushed& o) const {
    return Same(speed, o.speed) && Same(acceleration, o.acceleration) && Same(radius, o.radius) &&
           Same(height, o.height) && avoidance == o.avoidance;
}

bool NavMeshAgent::Pushed::operator==(const Pushed& o) const { return SameSettings(o) && Same(speedCap, o.speedCap); }

void NavMeshAgent::DeclareFields(FieldTable& t) {
    t.Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("radius", &NavMeshAgent::radius)
        .Field("height", &NavMeshAgent::height)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("obstacleAvoidanceType", &NavMeshAgent::obstacleAvoidanceType)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("autoBraking", &NavMeshAgent::autoBraking);
}

NavigationService* NavMeshAgent::Service() const {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindService<NavigationService>() : nullptr;
}

const dtCrowdAgent* NavMeshAgent::CrowdAgent() const {
    if (mCrowdIndex < 0) return nullptr;
    NavigationService* s = Service();
    return s && s->crowd() ? s->crowd()->getAgent(mCrowdIndex) : nullptr;
}

// ---------------------------------------------------------------- lifecycle

void NavMeshAgent::OnEnable() { Engine::Current().GetService<NavigationService>().Register(this); }

void NavMeshAgent::OnDisable() {
    // A disabled agent forgets its path; whoever re-enables it sends it on again.
    if (NavigationService* s = Service()) s->Unregister(this);
    mCrowdIndex = -1;
    mHasDestination = false;
}

void NavMeshAgent::JoinedCrowd(int index, Vector3 position) {
    mCrowdIndex = index;
    mWarnedPlacement = false;
    mRemainingValid = false;
    if (updatePosition) transform()->set_position(position);
    mLastWritten = transform()->position();
}

bool NavMeshAgent::MovedExternally() const {
    // Compares squares: 1e-6 is a shift of 0.001, which leaves room for rounding in the transform.
    return updatePosition && (transform()->position() - mLastWritten).sqrMagnitude() > 1e-6f;
}

void NavMeshAgent::MakeParams(dtCrowdAgentParams& p, float speedCap) {
    Pushed now{speed, acceleration, radius, height, obstacleAvoidanceType, speedCap};
    // Only warn when a value changed, not every time the parameters are rebuilt.
    bool warn = !mPushedValid || !now.SameSettings(mPushed);
    float r = Checked(radius, 0.0f, kDefaultRadius, "radius", *this, warn);
    int avoidance = static_cast<int>(obstacleAvoidanceType);
    if (avoidance < 0 || avoidance > static_cast<int>(ObstacleAvoidanceType::High)) {
        if (warn)
            Log::Warning("NavMeshAgent on '{}': obstacleAvoidanceType {} is unknown; using High",
                         gameObject()->name(), avoidance);
        avoidance = static_cast<int>(ObstacleAvoidanceType::High);
    }
    std::memset(&p, 0, sizeof(p));
    p.radius = r;
    p.height = Checked(height, 0.01f, kDefaultHeight, "height", *this, warn);
    p.maxAcceleration = Checked(acceleration, 0.0f, kDefaultAcceleration, "acceleration", *this, warn);
    // Both limit and fallback for the cap: with a speed of 3.5, a cap of 2 gives 2, a cap of 5
    // gives 3.5, and one that is not finite gives 3.5.
    float top = Checked(speed, 0.0f, kDefaultSpeed, "speed", *this, warn);
    // Capping (down to 0 for a halt) keeps the path and lets the crowd brake at its acceleration.
    p.maxSpeed = std::clamp(std::isfinite(speedCap) ? speedCap : top, 0.0f, top);
    // The floor of 0.1 keeps both ranges above zero for a radius of 0; a radius of 0.5 gives 15
    // here and 6 for the neighbour search below.
    p.pathOptimizationRange = std::max(r, 0.1f) * 30.0f;
    p.separationWeight = 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    if (avoidance == static_cast<int>(ObstacleAvoidanceType::None)) {
        // No neighbours in range: it neither steers around others nor gets pushed by them.
        p.collisionQueryRange = kNoAvoidanceRange;
        p.obstacleAvoidanceType = 0;
    } else {
        p.collisionQueryRange = std::max(r, 0.1f) * 12.0f;
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        // The crowd counts its avoidance presets from 0, so type 1 uses preset 0.
        p.obstacleAvoidanceType = static_cast<unsigned char>(avoidance - 1);
    }
    p.queryFilterType = 0;
    p.userData = nullptr;
    // Stores the raw fields, not the corrected ones, since BeforeStep() compares against raw
    // fields. From here on p counts as delivered, so the caller must pass it to the crowd or the
    // change is lost.
    mPushed = now;
    mPushedValid = true;
}

// ---------------------------------------------------------------- per frame

void NavMeshAgent::BeforeStep() {
    // The cap is worked out anew each time, since it falls as the agent nears its goal; with
    // nothing changed the crowd call is skipped. Needs a service and a valid crowd index, neither
    // of which is checked here.
    float cap = SpeedCap();
    Pushed now{speed, acceleration, radius, height, obstacleAvoidanceType, cap};
    if (mPushedValid && now == mPushed) return;
    dtCrowdAgentParams p;
    MakeParams(p, cap);
    Service()->crowd()->updateAgentParameters(mCrowdIndex, &p);
}

void NavMeshAgent::AfterStep(float dt) {
    const dtCrowdAgent* ag = CrowdAgent();
    if (!ag) return;
    mRemainingValid = false;
    if (mHasDestination && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        Log::Warning("NavMeshAgent on '{}': no path to {}; the agent stops", gameObject()->name(),
                     mDestination.ToString());
        // Clears mHasDestination as well, so one failed request is warned about once.
        ResetPath();
    }
    if (updatePosition) {
        transform()->set_position(V(ag->npos));
        mLastWritten = transform()->position();
    }
    if (updateRotation && dt > 0.0f) {
        // Height is dropped so that the agent stays upright on slopes. The threshold below is
        // squared: speeds up to 0.01 leave the rotation alone.
        Vector3 flat(ag->vel[0], 0.0f, ag->vel[2]);
        // Standing agents keep whatever way game code turned them.
        if (flat.sqrMagnitude() > 1e-4f) {
            Quaternion target = Quaternion::LookRotation(flat);
            transform()->set_rotation(Quaternion::RotateTowards(transform()->rotation(), target, angularSpeed * dt));
        }
    }
}

// Gives the top speed from which the agent can still stop in time, by v = sqrt(2 * a * left). With
// speed 4, acceleration 8 and stopping distance 0.5, braking starts at 0.5 + 16 / 16 = 1.5; with
// 0.75 of path remaining, left is 0.25 and the cap sqrt(4) = 2.
float NavMeshAgent::SpeedCap() const {
    if (isStopped) return 0.0f;
    const dtCrowdAgent* ag = CrowdAgent();
    if (!ag || !mHasDestination || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return speed;
    float stop = std::max(stoppingDistance, kArriveEpsilon);
    float a = std::max(acceleration, 0.0f), v = std::max(speed, 0.0f);
    // Where braking has to begin; the path is never shorter than the straight line, which is
    // cheap to rule out first.
    float brakeFrom = stop + (autoBraking && a > 0.0f ? v * v / (2.0f * a) : 0.0f);
    if (Vector3::Distance(V(ag->npos), V(ag->corridor.getTarget())) > brakeFrom) return speed;
    // Measured along the path, so a goal close by but behind a wall does not count as reached.
    float left = PathDistance() - stop;
    if (left <= 0.0f) return 0.0f;  // arrived: stop steering
    if (!autoBraking) return speed;
    return std::min(speed, std::sqrt(2.0f * a * left));
}

// SpeedCap() and remainingDistance() share this result: the first call does the path query, later
// ones reuse it until AfterStep(), JoinedCrowd(), ResetPath() or a new destination clears the
// flag. The 0 for a missing agent or query is not cached.
float NavMeshAgent::PathDistance() const {
    if (mRemainingValid) return mRemainingCache;
    const dtCrowdAgent* ag = CrowdAgent();
    const dtNavMeshQuery* q = Service() ? Service()->query() : nullptr;
    if (!ag || !q) return 0.0f;
    const dtPathCorridor& c = ag->corridor;
    float points[kMaxStraightPath * 3];
    unsigned char flags[kMaxStraightPath];
    dtPolyRef refs[kMaxStraightPath];
    int count = 0;
    float total = 0.0f;
    if (c.getPathCount() > 0 &&
        dtStatusSucceed(q->findStraightPath(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), points, flags,
                                            refs, &count, kMaxStraightPath)) &&
        count > 0) {
        // Corners (0,0,0), (3,0,0) and (3,0,4) add up to 3 + 4 = 7, where the direct line would be
        // 5.
        for (int i = 1; i < count; ++i) total += Vector3::Distance(V(&points[(i - 1) * 3]), V(&points[i * 3]));
    } else {
        total = Vector3::Distance(V(c.getPos()), V(c.getTarget()));
    }
    mRemainingCache = total;
    mRemainingValid = true;
    return total;
}

// ---------------------------------------------------------------- API

bool NavMeshAgent::RequestDestination(Vector3 target, bool quiet) {
    NavigationService* s = Service();
    Vector3 snapped;
    uint64_t ref = 0;
    if (!s || !s->crowd() || mCrowdIndex < 0 || !s->FindNearest(target, s->settings.sampleExtents, snapped, &ref)) {
        if (!quiet && !mWarnedDestination)
            Log::Warning("NavMeshAgent on '{}': destination {} is not near the navigation mesh", gameObject()->name(),
                         target.ToString());
        // Set by a loud failure and left as it is by a quiet one, so repeated bad requests warn
        // once until a target snaps to the mesh again.
        mWarnedDestination = mWarnedDestination || !quiet;
        return false;
    }
    mWarnedDestination = false;
    // Detour reads three floats from this address, so Vector3 must keep x, y and z side by side.
    if (!s->crowd()->requestMoveTarget(mCrowdIndex, static_cast<dtPolyRef>(ref), &snapped.x)) return false;
    mDestination = snapped;
    mHasDestination = true;
    mRemainingValid = false;
    return true;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    NavigationService* s = Service();
    if (!s || !isActiveAndEnabled()) {
        Log::Warning("NavMeshAgent on '{}': SetDestination needs an enabled agent", gameObject()->name());
        return false;
    }
    // A request needs a crowd index, so an agent off the mesh is placed first.
    if (!isOnNavMesh() && !s->Place(*this, false)) return false;
    return RequestDestination(target, false);
}

Vector3 NavMeshAgent::destination() const { return mHasDestination ? mDestination : transform()->position(); }

float NavMeshAgent::remainingDistance() const {
    const dtCrowdAgent* ag = CrowdAgent();
    if (!ag || !mHasDestination) return 0.0f;
    // Infinity keeps a test such as remainingDistance() < 1 from passing before the first path is
    // found. During a replan the old path still stands and is measured instead.
    if (Pending(ag) && !ag->targetReplan) return Mathf::Infinity;
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID && !Pending(ag)) return 0.0f;
    return PathDistance();
}

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag ? V(ag->vel) : Vector3::zero();
}

Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag ? V(ag->nvel) : Vector3::zero();
}

Vector3 NavMeshAgent::nextPosition() const {
    const dtCrowdAgent* ag = CrowdAgent();
    // Follows the simulation even when updatePosition is off and the transform stays behind.
    return ag ? V(ag->npos) : transform()->position();
}

bool NavMeshAgent::pathPending() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag && mHasDestination && Pending(ag);
}

bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* ag = CrowdAgent();
    if (!ag || !mHasDestination) return false;
    return ag->targetState == DT_CROWDAGENT_TARGET_VALID || (Pending(ag) && ag->targetReplan);
}

bool NavMeshAgent::isPathPartial() const {
    const dtCrowdAgent* ag = CrowdAgent();
    return ag && hasPath() && ag->partial;
}

bool NavMeshAgent::Warp(Vector3 position) {
    NavigationService* s = Service();
    Vector3 snapped;
    // Snapped before anything is changed, so a warp refused here leaves the agent and its path as
    // they were.
    if (!s || !isActiveAndEnabled() || !s->FindNearest(position, s->settings.sampleExtents, snapped)) {
        Log::Warning("NavMeshAgent on '{}': cannot warp to {}: {}", gameObject()->name(), position.ToString(),
                     isActiveAndEnabled() ? "not near the navigation mesh" : "the agent is disabled");
        return false;
    }
    // Leaves and rejoins the crowd because the corridor it holds starts at the old place; the
    // destination goes with it.
    s->Remove(*this);
    mHasDestination = false;
    transform()->set_position(snapped);
    return s->Place(*this, false);
}

void NavMeshAgent::ResetPath() {
    mHasDestination = false;
    mRemainingValid = false;
    NavigationService* s = Service();
    if (mCrowdIndex >= 0 && s && s->crowd()) s->crowd()->resetMoveTarget(mCrowdIndex);
}

}  // namespace engine
