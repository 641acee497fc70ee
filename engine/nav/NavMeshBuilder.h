#pragma once
// Turns walkable ground into a Detour navigation mesh: the Ground boxes of the live scenes are
// triangulated, voxelised by Recast and built into a single-tile mesh with a query object.
#include <memory>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/nav/NavMeshSettings.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace engine {

class Scene;

// A triangle soup in world space, wound so that Recast sees outward faces.
struct NavGeometry {
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three vertex indices per triangle
    int boxCount = 0;

    // Adds the six faces of the local box (center, half size) placed by `localToWorld`.
    void AddBox(const Matrix4x4& localToWorld, Vector3 center, Vector3 halfSize);
    bool empty() const { return tris.empty(); }
    int vertexCount() const { return static_cast<int>(verts.size() / 3); }
    int triangleCount() const { return static_cast<int>(tris.size() / 3); }
};

// Every enabled BoxCollider on the Ground layer in active objects of these scenes.
NavGeometry CollectGroundGeometry(const std::vector<Scene*>& scenes);

// A built mesh and the query object searching it; frees both.
class NavMeshData {
public:
    NavMeshData(dtNavMesh* mesh, dtNavMeshQuery* query, int polyCount);
    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    dtNavMesh* mesh() const { return mMesh; }
    dtNavMeshQuery* query() const { return mQuery; }
    int polyCount() const { return mPolyCount; }

private:
    dtNavMesh* mMesh;
    dtNavMeshQuery* mQuery;
    int mPolyCount;
};

// Null when the geometry holds no walkable surface or a build step fails (logged).
std::unique_ptr<NavMeshData> BuildNavMesh(const NavGeometry& geometry, const NavMeshSettings& settings);

}  // namespace engine
