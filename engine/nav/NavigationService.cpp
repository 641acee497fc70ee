/*
 * Keeps one mesh and one crowd in step with the live scenes and drives the registered agents
 * through them. Bake replaces both and puts the agents back, while Forget discards both and leaves
 * a flag that makes the next use bake again. In each Navigation phase agents are placed or
 * re-placed, prepared, moved together by the crowd and then given their results. The crowd works
 * on the mesh, so it is created after it and freed before it, and an agent's crowd index is valid
 * only as long as that crowd exists.
 */
#include "engine/nav/NavigationService.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuilder.h"

namespace engine {

namespace {

// The avoidance presets behind Low, Medium, Good and High: more rings and subdivisions sample
// more candidate velocities (finer dodging, more time per agent).
struct AvoidancePreset {
    unsigned char divs, rings, depth;
};
// Entry i goes into the crowd's avoidance slot i. One pass tries up to divs * rings + 1 velocities
// and depth is the number of passes, so the presets reach 11, 22, 45 and 66 samples.
constexpr AvoidancePreset kPresets[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

// Clamps to the nearest limit: 0 becomes 1 and 5000 becomes 4096. The crowd allocates all its
// places up front, so the limit also bounds memory.
int SaneMaxAgents(int n) {
    constexpr int kLimit = 4096;
    if (n >= 1 && n <= kLimit) return n;
    int fixed = std::clamp(n, 1, kLimit);
    Log::Warning("navigation: maxAgents = {} is out of range; using {}", n, fixed);
    return fixed;
}

}  // namespace

NavigationService::NavigationService(Engine& engine) : mEngine(engine) {
    mEngine.SubscribePhase(FramePhase::Navigation, 0, this);
    // Agents of the next scene wake up before it is baked; they must not land on the old mesh.
    mUnloadHandler = mEngine.scenes().sceneUnloaded.Add([this](Scene&) { Forget(); });
}

NavigationService::~NavigationService() {
    // The handler captures `this`, so it must be gone before the service is.
    mEngine.scenes().sceneUnloaded.Remove(mUnloadHandler);
    Forget();
}

// Agents only have their index cleared, since the whole crowd is freed right after. They stay
// registered and keep their destinations, which is what lets Bake send them on their way again.
void NavigationService::Forget() {
    for (auto& a : mAgents)
        if (a) a->LeftCrowd();
    DropCrowd();
    mData.reset();
    mNeedsBake = true;
}

void NavigationService::DropCrowd() {
    if (mCrowd) dtFreeCrowd(mCrowd);
    mCrowd = nullptr;
}

const dtNavMeshQuery* NavigationService::query() const { return mData ? mData->query() : nullptr; }

float NavigationService::deltaTime() const { return mEngine.time().deltaTime; }

int NavigationService::polyCount() const { return mData ? mData->polyCount() : 0; }

// A bake that found nothing also clears the flag, so asking again does not repeat the work every
// frame.
bool NavigationService::hasNavMesh() {
    if (mNeedsBake) Bake();
    return mData != nullptr;
}

bool NavigationService::Bake() {
    Forget();
    // Cleared before any agent is placed, because Place calls hasNavMesh, which would otherwise
    // start another bake from inside this one.
    mNeedsBake = false;
    mWarnedNoMesh = false;

    NavGeometry geometry = CollectGroundGeometry(mEngine.LiveScenes());
    mData = BuildNavMesh(geometry, settings);
    if (!mData) {
        Log::Info("navigation: no walkable ground in {} Ground box(es); there is no navigation mesh",
                  geometry.boxCount);
        return false;
    }
    mCrowd = dtAllocCrowd();
    // Zero, negative and NaN radii all fail the comparison and give way to the default.
    float maxRadius = settings.maxAgentRadius > 0.0f ? settings.maxAgentRadius : NavMeshSettings{}.maxAgentRadius;
    if (!mCrowd || !mCrowd->init(SaneMaxAgents(settings.maxAgents), maxRadius, mData->mesh())) {
        Log::Error("navigation: could not create the crowd; agents stand still");
        DropCrowd();
        // Without a crowd the mesh is dropped too, so hasNavMesh reports false and agents are not
        // placed.
        mData.reset();
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        // Starts from the crowd's own defaults and changes only the sampling; a velBias of 0.5
        // centres the samples halfway towards the desired velocity.
        dtObstacleAvoidanceParams p = *mCrowd->getObstacleAvoidanceParams(i);
        p.velBias = 0.5f;
        p.adaptiveDivs = kPresets[i].divs;
        p.adaptiveRings = kPresets[i].rings;
        p.adaptiveDepth = kPresets[i].depth;
        mCrowd->setObstacleAvoidanceParams(i, &p);
    }
    Log::Info("navigation: baked {} polygon(s) from {} Ground box(es)", mData->polyCount(), geometry.boxCount);
    // Agents that were walking keep going on the new mesh from where they stand.
    for (auto& a : mAgents)
        if (a && Place(*a, true) && a->mHasDestination && !a->RequestDestination(a->mDestination, true))
            a->mHasDestination = false;
    // True speaks for the mesh, not for every agent: one that found no place stays registered and
    // is tried again in the next Navigation phase.
    return true;
}

// May trigger the first bake. `out` and `polyRef` are written only on success.
bool NavigationService::FindNearest(Vector3 p, Vector3 h, Vector3& out, uint64_t* polyRef) {
    if (!hasNavMesh()) return false;
    static const dtQueryFilter filter;
    const float ext[3] = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when the box holds no polygon, so the reference has to be
    // checked as well.
    if (dtStatusFailed(mData->query()->findNearestPoly(&p.x, ext, &filter, &ref, nearest)) || ref == 0) return false;
    out = Vector3(nearest[0], nearest[1], nearest[2]);
    if (polyRef) *polyRef = ref;
    return true;
}

void NavigationService::WarnNoMesh() {
    if (mWarnedNoMesh) return;
    mWarnedNoMesh = true;
    Log::Warning("navigation: there is no navigation mesh (no walkable Ground boxes); agents stand still");
}

// ---------------------------------------------------------------- agents

void NavigationService::Register(NavMeshAgent* agent) {
    // Registering twice is harmless; a second entry would have the agent stepped twice per frame.
    for (auto& a : mAgents)
        if (a.get() == agent) return;
    mAgents.emplace_back(agent);
    // While the first bake is still due (this service was just created, possibly in the middle
    // of a scene load) placement waits for it.
    if (!mNeedsBake && mCrowd) Place(*agent, true);
}

void NavigationService::Unregister(NavMeshAgent* agent) {
    Remove(*agent);
    // Unlike Remove, this also forgets the destination, so a re-registered agent does not resume
    // its old walk.
    agent->mHasDestination = false;
    std::erase_if(mAgents, [agent](const Ref<NavMeshAgent>& a) { return !a || a.get() == agent; });
}

void NavigationService::Remove(NavMeshAgent& agent) {
    // An unplaced agent has index -1, for which only the harmless reset below remains.
    if (agent.mCrowdIndex >= 0 && mCrowd) mCrowd->removeAgent(agent.mCrowdIndex);
    agent.LeftCrowd();
}

// Does nothing for an agent already in the crowd. Quiet attempts neither warn nor use up the
// agent's one placement warning, so a later loud attempt can still report the problem.
bool NavigationService::Place(NavMeshAgent& agent, bool quiet) {
    if (agent.isOnNavMesh()) return true;
    if (!hasNavMesh() || !mCrowd) {
        if (!quiet) WarnNoMesh();
        return false;
    }
    Vector3 from = agent.transform()->position(), snapped;
    if (!FindNearest(from, settings.sampleExtents, snapped)) {
        if (!quiet && !agent.mWarnedPlacement)
            Log::Warning("NavMeshAgent on '{}': {} is not near the navigation mesh; the agent stands still",
                         agent.gameObject()->name(), from.ToString());
        agent.mWarnedPlacement = agent.mWarnedPlacement || !quiet;
        return false;
    }
    dtCrowdAgentParams params;
    agent.MakeParams(params, agent.speed);
    // The crowd gives a negative index when all its places are taken.
    int index = mCrowd->addAgent(&snapped.x, &params);
    if (index < 0) {
        if (!quiet && !agent.mWarnedPlacement)
            Log::Warning("NavMeshAgent on '{}': the crowd is full ({} agents); the agent stands still",
                         agent.gameObject()->name(), mCrowd->getAgentCount());
        agent.mWarnedPlacement = agent.mWarnedPlacement || !quiet;
        return false;
    }
    agent.JoinedCrowd(index, snapped);
    return true;
}

// Bakes even when a mesh exists, since the newly active scene may add ground to that of the other
// live scenes.
void NavigationService::OnSceneActivated(Scene& scene) { Bake(); }

void NavigationService::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Navigation || mAgents.empty()) return;
    if (!hasNavMesh()) {
        WarnNoMesh();
        return;
    }
    // Drops references to agents that are gone, so the loops below can use the rest without a null
    // check.
    std::erase_if(mAgents, [](const Ref<NavMeshAgent>& a) { return !a; });
    for (auto& ref : mAgents) {
        NavMeshAgent* a = ref.get();
        // Someone else moved the transform (a teleport, a spawn point): carry on from there.
        bool moved = a->isOnNavMesh() && a->MovedExternally();
        // Leaving the crowd loses the path but not the destination, so the agent is placed at its
        // new position and the destination is requested again.
        if (moved) Remove(*a);
        if (!a->isOnNavMesh()) {
            if (!Place(*a, false)) continue;
            if (a->mHasDestination && !a->RequestDestination(a->mDestination, true)) a->mHasDestination = false;
        }
        a->BeforeStep();
    }
    float dt = deltaTime();
    // A paused game (time scale 0) freezes the crowd.
    if (dt > 0.0f) mCrowd->update(dt, nullptr);
    // Runs after the whole crowd has moved, and also while paused, when dt is 0; agents that could
    // not be placed are skipped.
    for (auto& ref : mAgents)
        if (ref->isOnNavMesh()) ref->AfterStep(dt);
}

}  // namespace engine
