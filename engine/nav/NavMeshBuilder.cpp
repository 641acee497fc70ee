/*
 * Bakes collected box geometry into a Detour mesh in one pass, with each stage feeding the next.
 * CollectGroundGeometry fills a NavGeometry through AddBox; BuildNavMesh then repairs the
 * settings, converts them to cells, lets Voxelise trace polygons, has PackTile pack them into a
 * single tile and moves the tile's vertices back onto the source triangles with SnapHeights. The
 * per-triangle areas that Voxelise marks are kept for that last step, so they must stay
 * index-aligned with the geometry's triangles. Failures come back as null or false, and the
 * finished mesh and its query end up owned together by NavMeshData.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"

namespace engine {

namespace {

// Detour's default query filter accepts a polygon only if it shares at least one flag bit with the
// filter, so this must not be zero.
constexpr unsigned short kWalkableFlag = 1;
// Size of the node pool a path search on this query may use; a search that runs out of nodes gives
// only a partial result.
constexpr int kQueryNodes = 2048;

// Recast reports its own failures through the context; they end up in our log.
class BuildContext : public rcContext {
public:
    // The base constructor turns on both logging and timing; only the logging is wanted here.
    BuildContext() : rcContext(true) { enableTimer(false); }

protected:
    // The text is copied by its given length, and progress messages are dropped, so a normal bake
    // adds nothing to the log from Recast.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        std::string text(msg, static_cast<size_t>(len));
        if (category == RC_LOG_ERROR) Log::Error("navmesh bake: {}", text);
        else if (category == RC_LOG_WARNING) Log::Warning("navmesh bake: {}", text);
    }
};

// Owners for Recast's intermediate products.
struct HeightfieldDeleter { void operator()(rcHeightfield* p) const { rcFreeHeightField(p); } };
struct CompactDeleter { void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); } };
struct ContourDeleter { void operator()(rcContourSet* p) const { rcFreeContourSet(p); } };
struct PolyMeshDeleter { void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); } };
struct DetailDeleter { void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); } };

// Settings a bake cannot work with are replaced by the defaults, once per bad value.
NavMeshSettings Sanitised(const NavMeshSettings& in) {
    NavMeshSettings s = in;
    const NavMeshSettings d;
    // The caller passes the range test as `ok`. A NaN makes every one of these comparisons false,
    // so it is replaced by the default as well.
    auto fix = [](float& v, float fallback, bool ok, const char* name) {
        if (ok) return;
        Log::Warning("navmesh bake: setting {} = {} is out of range; using {}", name, v, fallback);
        v = fallback;
    };
    fix(s.cellSize, d.cellSize, s.cellSize > 0.001f, "cellSize");
    fix(s.cellHeight, d.cellHeight, s.cellHeight > 0.001f, "cellHeight");
    fix(s.agentRadius, d.agentRadius, s.agentRadius >= 0.0f, "agentRadius");
    fix(s.agentHeight, d.agentHeight, s.agentHeight > 0.0f, "agentHeight");
    fix(s.agentMaxClimb, d.agentMaxClimb, s.agentMaxClimb >= 0.0f, "agentMaxClimb");
    fix(s.agentMaxSlope, d.agentMaxSlope, s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f, "agentMaxSlope");
    fix(s.maxEdgeLength, d.maxEdgeLength, s.maxEdgeLength >= 0.0f, "maxEdgeLength");
    fix(s.maxSimplificationError, d.maxSimplificationError, s.maxSimplificationError >= 0.0f,
        "maxSimplificationError");
    fix(s.detailSampleDistance, d.detailSampleDistance, s.detailSampleDistance >= 0.0f, "detailSampleDistance");
    fix(s.detailSampleMaxError, d.detailSampleMaxError, s.detailSampleMaxError >= 0.0f, "detailSampleMaxError");
    // Negative cell counts become 0 without a warning, which turns the size threshold off.
    if (s.minRegionCells < 0) s.minRegionCells = 0;
    if (s.mergeRegionCells < 0) s.mergeRegionCells = 0;
    return s;
}

// Converts metres to whole cells, rounding so that the result errs on the strict side: head room
// and radius go up, climb goes down. With the defaults, 2.0 m of height at 0.1 m gives 20 cells,
// 0.4 m of climb gives 4, and a 0.5 m radius at 0.2 m gives 2.5, rounded up to 3.
rcConfig MakeConfig(const NavMeshSettings& s, const float* bmin, const float* bmax) {
    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast requires at least 3 cells of head room, which a coarse cellHeight could otherwise
    // undercut.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // These thresholds are already areas in cells, so they are not divided by the cell size: 64 is
    // a patch of 8 x 8 cells, or 1.6 m square at the default cellSize.
    cfg.minRegionArea = s.minRegionCells;
    cfg.mergeRegionArea = s.mergeRegionCells;
    // Detour refuses to pack polygons with more vertices than this constant.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Recast ignores detail sampling finer than 0.9 m, so anything below that means "off".
    cfg.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.detailSampleDistance;
    cfg.detailSampleMaxError = s.detailSampleMaxError;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // Derives the grid's cell counts from the bounds, rounded to the nearest cell: 40 m of ground
    // at 0.2 m is 200 cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Voxels put the surface up to a cell above the real ground. Agents stand on the mesh's
// vertex heights, so each vertex moves onto the walkable triangle nearest above or below it.
void SnapHeights(float* verts, int count, const NavGeometry& geo, const std::vector<unsigned char>& areas,
                 float reach) {
    // Only triangles marked walkable can attract a vertex, so box sides and undersides never do.
    // Each vertex is tested against every one of them, so the cost is vertices times walkable
    // triangles.
    std::vector<int> walkable;
    for (int t = 0; t < geo.triangleCount(); ++t)
        if (areas[static_cast<size_t>(t)] == RC_WALKABLE_AREA) walkable.push_back(t);
    auto vertex = [&](int i) {
        const float* v = &geo.verts[static_cast<size_t>(i) * 3];
        return Vector3(v[0], v[1], v[2]);
    };
    for (int i = 0; i < count; ++i) {
        float* v = &verts[i * 3];
        // Starting the gap at `reach` means only surfaces strictly closer than that count; a
        // vertex with none in reach keeps its voxel height.
        float best = v[1], bestGap = reach;
        for (int t : walkable) {
            Vector3 a = vertex(geo.tris[t * 3]), b = vertex(geo.tris[t * 3 + 1]), c = vertex(geo.tris[t * 3 + 2]);
            // Barycentric coordinates of (x, z) in the triangle's ground projection.
            float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
            // A triangle with no area in the ground projection would make the divisions below blow
            // up.
            if (std::fabs(det) < 1e-9f) continue;
            float u = ((b.z - c.z) * (v[0] - c.x) + (c.x - b.x) * (v[2] - c.z)) / det;
            float w = ((c.z - a.z) * (v[0] - c.x) + (a.x - c.x) * (v[2] - c.z)) / det;
            // The small tolerance keeps a vertex lying right on an edge or on a face's diagonal
            // from being missed by rounding. On a triangle 10 m across it allows about 1 mm.
            constexpr float kEdge = -1e-4f;
            if (u < kEdge || w < kEdge || u + w > 1.0f - kEdge) continue;
            // Blends the corner heights with the three weights: heights 0, 1 and 2 with u = w =
            // 0.25 give 0 + 0.25 + 0.5 * 2 = 1.25.
            float y = u * a.y + w * b.y + (1.0f - u - w) * c.y;
            // With a reach of 0.2 m, a vertex at 1.1 drops to a box top at 1.0, while another top
            // at 0.5 is too far away to matter.
            if (std::fabs(y - v[1]) < bestGap) {
                bestGap = std::fabs(y - v[1]);
                best = y;
            }
        }
        v[1] = best;
    }
}

}  // namespace

// ---------------------------------------------------------------- geometry

void NavGeometry::AddBox(const Matrix4x4& m, Vector3 c, Vector3 h) {
    // Indices of this box are offset by the vertices already present, so several boxes can share
    // one pair of arrays. Each call appends 8 vertices and 12 triangles.
    int base = vertexCount();
    // Corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z.
    for (int i = 0; i < 8; ++i) {
        Vector3 local(c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z));
        Vector3 w = m.MultiplyPoint3x4(local);
        verts.insert(verts.end(), {w.x, w.y, w.z});
    }
    // The four corners must go around the face's border, because it is later split along the a-c
    // diagonal. The top face 2, 3, 7, 6, for instance, runs (-x, -z), (+x, -z), (+x, +z), (-x,
    // +z).
    struct Face {
        int a, b, c, d;
        Vector3 outward;  // local
    };
    static const Face faces[6] = {
        {0, 2, 6, 4, {-1, 0, 0}}, {1, 3, 7, 5, {1, 0, 0}}, {0, 1, 5, 4, {0, -1, 0}},
        {2, 3, 7, 6, {0, 1, 0}},  {0, 1, 3, 2, {0, 0, -1}}, {4, 5, 7, 6, {0, 0, 1}},
    };
    auto at = [&](int i) {
        const float* v = &verts[static_cast<size_t>(base + i) * 3];
        return Vector3(v[0], v[1], v[2]);
    };
    for (const Face& f : faces) {
        // Recast takes the face normal as (b - a) x (c - a); rotation, mirroring scales and
        // any corner order all come out right by checking it against the face's outward axis.
        Vector3 pa = at(f.a), pb = at(f.b), pc = at(f.c);
        // For the top face of an unrotated box, b - a points along +x and c - a along +x +z, so
        // the cross product points down, against the outward axis, and the face gets flipped.
        Vector3 n = Vector3::Cross(pb - pa, pc - pa);
        Vector3 out = m.MultiplyVector(f.outward);
        // A box scaled to nothing along this axis has no usable outward direction; its face is
        // then turned upwards, so a flattened box still offers ground to walk on.
        bool flip = out.sqrMagnitude() > 1e-12f ? Vector3::Dot(n, out) < 0.0f : n.y < 0.0f;
        int q[4] = {f.a, f.b, f.c, f.d};
        // Exchanging the second and fourth corners reverses the winding while keeping the same
        // diagonal.
        if (flip) std::swap(q[1], q[3]);
        tris.insert(tris.end(), {base + q[0], base + q[1], base + q[2], base + q[0], base + q[2], base + q[3]});
    }
    ++boxCount;
}

// Walks the live scenes from their root objects. Scenes without ground simply add nothing, and an
// empty result makes BuildNavMesh return null.
NavGeometry CollectGroundGeometry(const std::vector<Scene*>& scenes) {
    NavGeometry geo;
    for (Scene* scene : scenes) {
        if (!scene || !scene->isLive()) continue;
        for (GameObject* root : scene->GetRootGameObjects()) {
            for (BoxCollider* box : root->GetComponentsInChildren<BoxCollider>(false)) {
                if (!box->isActiveAndEnabled() || box->isDestroying()) continue;
                if (box->gameObject()->layer() != LayerMask::Ground) continue;
                // The collider's own center and size are applied in local space, before the
                // object's matrix places the box in the world; AddBox expects half sizes.
                geo.AddBox(box->transform()->localToWorldMatrix(), box->center, box->size * 0.5f);
            }
        }
    }
    return geo;
}

// ---------------------------------------------------------------- mesh

NavMeshData::NavMeshData(dtNavMesh* mesh, dtNavMeshQuery* query, int polyCount)
    : mMesh(mesh), mQuery(query), mPolyCount(polyCount) {}

// The query refers to the mesh, so it goes first. Freeing the mesh also frees the tile buffer,
// which it took over in PackTile.
NavMeshData::~NavMeshData() {
    dtFreeNavMeshQuery(mQuery);
    dtFreeNavMesh(mMesh);
}

namespace {

// Recast's products that the Detour tile is packed from.
struct PolyMeshes {
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> poly;
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> detail;
};

// Voxelises the triangles and traces the walkable polygons; false when a step fails.
bool Voxelise(BuildContext& ctx, const NavGeometry& geo, const rcConfig& cfg, std::vector<unsigned char>& areas,
              PolyMeshes& out) {
    // Recast's steps depend on each other's products, so their order is fixed. Every intermediate
    // sits in an owner, which lets any failing step return at once without leaking.
    const int nverts = geo.vertexCount(), ntris = geo.triangleCount();
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return false;
    // Marking only writes the triangles that are flat enough and leaves the others as they were,
    // so all must start out unwalkable.
    areas.assign(static_cast<size_t>(ntris), RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.verts.data(), nverts, geo.tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, geo.verts.data(), nverts, geo.tris.data(), areas.data(), ntris, *solid,
                              cfg.walkableClimb))
        return false;
    // This filter makes low obstacles within climbing height walkable, and has to run first
    // because the next two may take that away again at ledges and under low ceilings.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
    // The compact field no longer needs the solid one, so its memory is released before the
    // remaining steps allocate theirs.
    solid.reset();
    // Shrinks the area by the agent radius, so that paths can treat an agent as a point and still
    // keep its body off the edges.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
    // Watershed regions give the cleanest polygons on open fields.
    if (!rcBuildDistanceField(&ctx, *chf)) return false;
    // Needs the distance field from the line before. The border size is 0 because a single tile
    // has no neighbours to overlap with.
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;

    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
    out.poly.reset(rcAllocPolyMesh());
    if (!out.poly || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *out.poly)) return false;
    out.detail.reset(rcAllocPolyMeshDetail());
    return out.detail &&
           rcBuildPolyMeshDetail(&ctx, *out.poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *out.detail);
}

// Packs the polygons into a one-tile Detour mesh; null on failure (logged).
dtNavMesh* PackTile(PolyMeshes& m, const NavMeshSettings& s, const rcConfig& cfg) {
    rcPolyMesh& pmesh = *m.poly;
    rcPolyMeshDetail& dmesh = *m.detail;
    // Polygons store vertex indices in 16 bits with 0xffff reserved as "none"; checking here gives
    // a message that names the setting to change.
    if (pmesh.nverts >= 0xffff) {
        Log::Error("navmesh bake: {} mesh vertices are more than one mesh holds; raise cellSize", pmesh.nverts);
        return nullptr;
    }
    for (int i = 0; i < pmesh.npolys; ++i) pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params;
    // Zeroing leaves the tile at position 0, 0 and without off-mesh connections.
    std::memset(&params, 0, sizeof(params));
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    // Detour wants these three in metres, unlike the cell counts Recast was given in `cfg`.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Log::Error("navmesh bake: could not pack the mesh data");
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA a successful init hands the buffer to the mesh, which frees it from
    // then on.
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        // A mesh that failed to add the tile never took ownership of the data.
        dtFreeNavMesh(mesh);
        dtFree(data);
        Log::Error("navmesh bake: could not create the mesh");
        return nullptr;
    }
    return mesh;
}

}  // namespace

std::unique_ptr<NavMeshData> BuildNavMesh(const NavGeometry& geo, const NavMeshSettings& settings) {
    if (geo.empty()) return nullptr;
    const NavMeshSettings s = Sanitised(settings);
    float bmin[3], bmax[3];
    rcCalcBounds(geo.verts.data(), geo.vertexCount(), bmin, bmax);
    rcConfig cfg = MakeConfig(s, bmin, bmax);
    // Ground narrower than half a cell rounds to zero cells, for example a 0.05 m strip at 0.2 m.
    if (cfg.width <= 0 || cfg.height <= 0) return nullptr;
    // Mesh vertices hold their cell coordinates in 16 bits, which at the default cellSize allows
    // about 13.1 km per side.
    if (cfg.width > 0xfffe || cfg.height > 0xfffe) {
        Log::Error("navmesh bake: the ground ({} x {} m) needs {} x {} cells, more than one mesh holds; "
                   "raise cellSize", bmax[0] - bmin[0], bmax[2] - bmin[2], cfg.width, cfg.height);
        return nullptr;
    }

    BuildContext ctx;
    std::vector<unsigned char> areas;
    PolyMeshes polys;
    if (!Voxelise(ctx, geo, cfg, areas, polys)) return nullptr;
    if (polys.poly->npolys == 0) return nullptr;  // the ground is too small or too steep to stand on
    dtNavMesh* mesh = PackTile(polys, s, cfg);
    if (!mesh) return nullptr;
    // The tile lives in the buffer we built; only its heights change, never its layout.
    if (const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh)->getTile(0); tile && tile->header) {
        // Detour's public getTile returns only a const tile, hence the cast to reach the heights.
        auto* t = const_cast<dtMeshTile*>(tile);
        SnapHeights(t->verts, t->header->vertCount, geo, areas, 2.0f * cfg.ch);
        // Detour stores only the detail vertices that are not polygon corners in this array, so
        // both arrays need snapping.
        SnapHeights(t->detailVerts, t->header->detailVertCount, geo, areas, 2.0f * cfg.ch);
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // Until NavMeshData takes over, mesh and query are raw pointers and must be freed by hand on
    // failure.
    if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        Log::Error("navmesh bake: could not create the mesh query");
        return nullptr;
    }
    return std::make_unique<NavMeshData>(mesh, query, polys.poly->npolys);
}

}  // namespace engine
