#pragma once
// Static entry points to the current engine's navigation mesh.
#include "engine/core/Vector.h"
#include "engine/nav/NavMeshSettings.h"

namespace engine {

// Result of a mesh query.
struct NavMeshHit {
    Vector3 position;   // the point on the mesh
    float distance = 0; // from the queried point
    bool hit = false;
};

struct NavMesh {
    // Rebuilds the mesh from the Ground boxes of the loaded scenes (scene loads do this on
    // their own); for ground made at run time. False when nothing walkable was found.
    static bool Bake();
    // Bake and crowd settings of the current engine; read at the next bake.
    static NavMeshSettings& settings();
    static bool hasNavMesh();
    // Walkable polygons in the current mesh.
    static int polyCount();
    // The nearest mesh point within `maxDistance` of `source`.
    static bool SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance);
};

}  // namespace engine
