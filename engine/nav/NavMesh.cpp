#include "engine/nav/NavMesh.h"

#include <algorithm>

#include "engine/nav/NavigationService.h"

namespace engine {

namespace {
NavigationService& Nav() { return Engine::Current().GetService<NavigationService>(); }
}  // namespace

bool NavMesh::Bake() { return Nav().Bake(); }
NavMeshSettings& NavMesh::settings() { return Nav().settings; }
bool NavMesh::hasNavMesh() { return Nav().hasNavMesh(); }
int NavMesh::polyCount() { return Nav().hasNavMesh() ? Nav().polyCount() : 0; }

bool NavMesh::SamplePosition(Vector3 source, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    if (!(maxDistance >= 0.0f)) return false;
    // The mesh's height bounds are coarser than its surface, so a flat search box gets some
    // head room; the distance test below still holds the answer to maxDistance.
    constexpr float kHeightSlack = 0.5f;
    Vector3 found;
    if (!Nav().FindNearest(source, {maxDistance, std::max(maxDistance, kHeightSlack), maxDistance}, found))
        return false;
    float d = Vector3::Distance(source, found);
    // The search box reaches further into its corners than the asked-for distance.
    if (d > maxDistance) return false;
    hit = NavMeshHit{found, d, true};
    return true;
}

}  // namespace engine
