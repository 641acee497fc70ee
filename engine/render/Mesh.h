#pragma once
// Run-time geometry as data for the front end: vertices, normals, colours, uvs and triangles
// (three indices each, clockwise seen from the front).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"
#include "engine/physics/Collider.h"

namespace engine {

class Mesh : public Asset {
public:
    Mesh() = default;

    const std::vector<Vector3>& vertices() const { return mVertices; }
    const std::vector<Vector3>& normals() const { return mNormals; }
    const std::vector<Color>& colors() const { return mColors; }
    const std::vector<Vector2>& uv() const { return mUv; }
    const std::vector<int>& triangles() const { return mTriangles; }
    int vertexCount() const { return static_cast<int>(mVertices.size()); }

    // Refused (logged) when the triangles refer to vertices beyond the new count. Other
    // per-vertex lists of another length are padded or cut to the new count.
    void set_vertices(std::vector<Vector3> v);
    // Per-vertex lists: empty, or one entry per vertex; anything else is refused (logged).
    void set_normals(std::vector<Vector3> n);
    void set_colors(std::vector<Color> c);
    void set_uv(std::vector<Vector2> uv);
    // A multiple of three indices into the vertices, else refused (logged); bounds follow.
    void set_triangles(std::vector<int> t);

    // Local-space box around the vertices.
    const Bounds& bounds() const { return mBounds; }
    void set_bounds(const Bounds& b) { mBounds = b; Touch(); }
    void RecalculateBounds();
    // Per-vertex normals from the triangles around each vertex, weighted by their area.
    void RecalculateNormals();
    // Drops all geometry.
    void Clear();
    // A copy this caller may change without touching the original.
    std::shared_ptr<Mesh> Clone() const;
    // Bumped by every change, so the front end re-uploads only what changed.
    uint64_t version() const { return mVersion; }

private:
    template <class T> bool FitsVertices(const std::vector<T>& list, const char* what) const;
    void Touch() { ++mVersion; }

    std::vector<Vector3> mVertices;
    std::vector<Vector3> mNormals;
    std::vector<Color> mColors;
    std::vector<Vector2> mUv;
    std::vector<int> mTriangles;
    Bounds mBounds;
    uint64_t mVersion = 0;
};

// Teaches the resources to load meshes from JSON files:
// {"vertices": [[x,y,z],...], "triangles": [...], "normals": [...], "colors": [...], "uv": [...]}.
void RegisterMeshLoader();

}  // namespace engine
