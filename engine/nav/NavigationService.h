#pragma once
// The engine's navigation: one baked mesh for the live scenes and one crowd that moves the
// enabled agents on it, stepped in the Navigation phase of every frame.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/nav/NavMeshSettings.h"

class dtCrowd;
class dtNavMeshQuery;

namespace engine {

class NavMeshAgent;
class NavMeshData;

class NavigationService final : public EngineService {
public:
    explicit NavigationService(Engine& engine);
    ~NavigationService() override;

    // Takes effect at the next bake (crowd settings included).
    NavMeshSettings settings;

    // Rebuilds the mesh from the Ground boxes of the live scenes and puts every enabled agent
    // back on it (keeping its destination). False when nothing walkable was found.
    bool Bake();
    // Whether a mesh exists; bakes first if no bake has happened yet.
    bool hasNavMesh();
    // The walkable polygons of the current mesh (0 without one).
    int polyCount() const;
    // The nearest mesh point within `halfExtents` of `p`; false when none (or no mesh).
    bool FindNearest(Vector3 p, Vector3 halfExtents, Vector3& out, uint64_t* polyRef = nullptr);

    void OnPhase(FramePhase phase) override;
    void OnSceneActivated(Scene& scene) override;

    // ---- agent plumbing ----
    void Register(NavMeshAgent* agent);
    void Unregister(NavMeshAgent* agent);
    // Takes the agent out of the crowd; it stays registered.
    void Remove(NavMeshAgent& agent);
    // Puts an unplaced agent into the crowd at its transform; warnings unless `quiet`.
    bool Place(NavMeshAgent& agent, bool quiet);
    dtCrowd* crowd() const { return mCrowd; }
    const dtNavMeshQuery* query() const;
    float deltaTime() const;

private:
    void DropCrowd();
    // Drops the mesh of a scene that went away; the next use or scene activation bakes anew.
    void Forget();
    void WarnNoMesh();

    Engine& mEngine;
    std::unique_ptr<NavMeshData> mData;
    dtCrowd* mCrowd = nullptr;
    std::vector<Ref<NavMeshAgent>> mAgents;  // enabled agents, placed or not
    bool mNeedsBake = true;                  // created lazily: the first use bakes what is loaded
    bool mWarnedNoMesh = false;              // one warning per bake that found no ground
    int mUnloadHandler = 0;
};

}  // namespace engine
