/*
 * Builds the built-in shapes as meshes and keeps one shared copy of each in an engine service.
 * Each shape function adds vertices and triangles to a Builder, whose Finish hands the lists to a
 * new Mesh. CreatePrimitiveMesh makes a fresh mesh on each call, while PrimitiveMeshes::Get builds
 * a shape on first request and then returns the same one.
 */
#include "engine/render/PrimitiveMesh.h"

#include <cmath>
#include <vector>

#include "engine/core/Mathf.h"

namespace engine {
namespace {

constexpr int kSlices = 24;  // around the vertical axis
constexpr int kStacks = 16;  // pole to pole; even, so a capsule splits at its equator

// Collects vertices and triangles; each triangle is wound so that its face agrees with the
// normals of its corners, which keeps every shape's winding right by construction.
struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<int> tri;

    // Normals may come in at any length, as they are normalised here. The returned index is what
    // Tri and Quad expect.
    int Add(Vector3 p, Vector3 normal, Vector2 texcoord) {
        v.push_back(p);
        n.push_back(normal.normalized());
        uv.push_back(texcoord);
        return static_cast<int>(v.size()) - 1;
    }
    // The corners must already be added, since their positions and normals decide the winding: a
    // face pointing against the summed normals has two corners swapped.
    void Tri(int a, int b, int c) {
        Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (Vector3::Dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        tri.insert(tri.end(), {a, b, c});
    }
    // Corners go round the edge in order, in either direction; the split runs along a to c.
    void Quad(int a, int b, int c, int d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // Vertices go in first because the mesh measures the other lists against them. The lists are
    // moved out, so a Builder serves for one mesh.
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->set_name(name);
        mesh->set_vertices(std::move(v));
        mesh->set_normals(std::move(n));
        mesh->set_uv(std::move(uv));
        mesh->set_triangles(std::move(tri));
        return mesh;
    }
};

Vector3 Around(float angle, float radius, float y) { return {std::cos(angle) * radius, y, std::sin(angle) * radius}; }

void Cube(Builder& b) {
    const Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // The other two axes span the face. Each face has four corners of its own, 24 in all,
            // so edges stay hard and every face gets the full uv square.
            Vector3 nrm = axes[axis] * sign, u = axes[(axis + 1) % 3], w = axes[(axis + 2) % 3];
            Vector3 c = nrm * 0.5f;
            int i0 = b.Add(c - u * 0.5f - w * 0.5f, nrm, {0, 0});
            int i1 = b.Add(c + u * 0.5f - w * 0.5f, nrm, {1, 0});
            int i2 = b.Add(c + u * 0.5f + w * 0.5f, nrm, {1, 1});
            int i3 = b.Add(c - u * 0.5f + w * 0.5f, nrm, {0, 1});
            b.Quad(i0, i1, i2, i3);
        }
}

// Rings from the top pole down; ring r sits at polar angle polar[r] and height offset lift[r].
// Neighbouring rings make quads; the poles make fans so no triangle collapses.
void Rings(Builder& b, const std::vector<float>& polar, const std::vector<float>& lift, float radius) {
    std::vector<int> first;
    for (size_t r = 0; r < polar.size(); ++r) {
        first.push_back(static_cast<int>(b.v.size()));
        // One vertex more than there are slices: the last repeats the first position with u = 1
        // instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= kSlices; ++s) {
            float phi = 2.0f * Mathf::PI * s / kSlices;
            Vector3 dir(std::sin(polar[r]) * std::cos(phi), std::cos(polar[r]), std::sin(polar[r]) * std::sin(phi));
            b.Add(dir * radius + Vector3(0, lift[r], 0), dir,
                  {static_cast<float>(s) / kSlices, 1.0f - static_cast<float>(r) / (polar.size() - 1)});
        }
    }
    const size_t last = polar.size() - 1;
    for (size_t r = 0; r < last; ++r)
        for (int s = 0; s < kSlices; ++s) {
            int a = first[r] + s, c = first[r + 1] + s;
            // In the top ring a and a + 1 share the pole's position, so a quad's second triangle
            // would have no area. The bottom ring is the mirror case, with c and c + 1 together.
            if (r == 0) b.Tri(a, c, c + 1);
            else if (r + 1 == last) b.Tri(a, c, a + 1);
            else b.Quad(a, c, c + 1, a + 1);
        }
}

void Sphere(Builder& b) {
    std::vector<float> polar, lift;
    for (int r = 0; r <= kStacks; ++r) {
        polar.push_back(Mathf::PI * r / kStacks);
        lift.push_back(0.0f);
    }
    Rings(b, polar, lift, 0.5f);
}

void Capsule(Builder& b) {
    // Two hemispheres half a unit above and below the centre; the quads between the two
    // equator rings are the straight part.
    std::vector<float> polar, lift;
    for (int r = 0; r <= kStacks / 2; ++r) {
        polar.push_back(Mathf::PI * r / kStacks);
        lift.push_back(0.5f);
    }
    // Starts again at the equator, so that ring exists twice, at y = 0.5 and y = -0.5. With radius
    // 0.5 the capsule reaches from -1 to 1.
    for (int r = kStacks / 2; r <= kStacks; ++r) {
        polar.push_back(Mathf::PI * r / kStacks);
        lift.push_back(-0.5f);
    }
    Rings(b, polar, lift, 0.5f);
}

// A flat disc at height y facing `up` (+1) or down (-1).
void Cap(Builder& b, float y, float radius, float up) {
    Vector3 nrm(0, up, 0);
    // The cap adds its own rim vertices instead of reusing those of the side, because their
    // normals differ and the rim should shade as a hard edge.
    int centre = b.Add({0, y, 0}, nrm, {0.5f, 0.5f});
    int first = static_cast<int>(b.v.size());
    for (int s = 0; s <= kSlices; ++s) {
        float phi = 2.0f * Mathf::PI * s / kSlices;
        b.Add(Around(phi, radius, y), nrm, {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int s = 0; s < kSlices; ++s) b.Tri(centre, first + s, first + s + 1);
}

void Cylinder(Builder& b) {
    int first = static_cast<int>(b.v.size());
    for (int s = 0; s <= kSlices; ++s) {
        float phi = 2.0f * Mathf::PI * s / kSlices;
        Vector3 out = Around(phi, 1.0f, 0.0f);
        float u = static_cast<float>(s) / kSlices;
        b.Add(Around(phi, 0.5f, 1.0f), out, {u, 1});
        b.Add(Around(phi, 0.5f, -1.0f), out, {u, 0});
    }
    for (int s = 0; s < kSlices; ++s) {
        // Vertices alternate top and bottom, so slice s starts at first + 2s and its right-hand
        // neighbours are two further on. The quad goes top, bottom, next bottom, next top.
        int top = first + 2 * s;
        b.Quad(top, top + 1, top + 3, top + 2);
    }
    Cap(b, 1.0f, 0.5f, 1.0f);
    Cap(b, -1.0f, 0.5f, -1.0f);
}

void Cone(Builder& b) {
    const float radius = 0.5f, height = 1.0f;
    for (int s = 0; s < kSlices; ++s) {
        float phi0 = 2.0f * Mathf::PI * s / kSlices, phi1 = 2.0f * Mathf::PI * (s + 1) / kSlices;
        float mid = 0.5f * (phi0 + phi1);
        // The slant's normal: outward by the height, upward by the radius.
        auto slant = [&](float phi) { return Around(phi, height, radius); };
        int a = b.Add(Around(phi0, radius, -0.5f), slant(phi0), {static_cast<float>(s) / kSlices, 0});
        int c = b.Add(Around(phi1, radius, -0.5f), slant(phi1), {static_cast<float>(s + 1) / kSlices, 0});
        // Each slice has its own apex, because the normal there differs from slice to slice; it
        // uses the angle and u midway between the two base corners.
        int apex = b.Add({0, 0.5f, 0}, slant(mid), {(s + 0.5f) / kSlices, 1});
        b.Tri(a, apex, c);
    }
    Cap(b, -0.5f, radius, -1.0f);
}

// A grid of cells x cells in the plane spanned by u and w, facing `nrm`.
void Grid(Builder& b, int cells, float size, Vector3 u, Vector3 w, Vector3 nrm) {
    int first = static_cast<int>(b.v.size());
    for (int j = 0; j <= cells; ++j)
        for (int i = 0; i <= cells; ++i) {
            float fu = static_cast<float>(i) / cells, fw = static_cast<float>(j) / cells;
            b.Add(u * ((fu - 0.5f) * size) + w * ((fw - 0.5f) * size), nrm, {fu, fw});
        }
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            // A row holds cells + 1 vertices, so adding that moves one row along w. With 10 cells
            // the first quad is 0, 1, 12, 11.
            int a = first + j * (cells + 1) + i;
            b.Quad(a, a + 1, a + cells + 2, a + cells + 1);
        }
}

}  // namespace

const char* PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::None: return "None";
        case PrimitiveType::Sphere: return "Sphere";
        case PrimitiveType::Capsule: return "Capsule";
        case PrimitiveType::Cylinder: return "Cylinder";
        case PrimitiveType::Cube: return "Cube";
        case PrimitiveType::Plane: return "Plane";
        case PrimitiveType::Quad: return "Quad";
        case PrimitiveType::Cone: return "Cone";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type) {
    Builder b;
    switch (type) {
        case PrimitiveType::None: return nullptr;
        case PrimitiveType::Sphere: Sphere(b); break;
        case PrimitiveType::Capsule: Capsule(b); break;
        case PrimitiveType::Cylinder: Cylinder(b); break;
        case PrimitiveType::Cube: Cube(b); break;
        // The plane is 10 by 10 units facing up; the quad below is 1 by 1 facing back. Both are
        // centred on the origin.
        case PrimitiveType::Plane: Grid(b, 10, 10.0f, Vector3::right(), Vector3::forward(), Vector3::up()); break;
        case PrimitiveType::Quad: Grid(b, 1, 1.0f, Vector3::right(), Vector3::up(), Vector3::back()); break;
        case PrimitiveType::Cone: Cone(b); break;
    }
    return b.Finish(PrimitiveName(type));
}

std::shared_ptr<Mesh> PrimitiveMeshes::Get(PrimitiveType type) {
    if (type == PrimitiveType::None) return nullptr;
    auto& cache = Engine::Current().GetService<PrimitiveMeshes>().mMeshes;
    // The slot is a reference, so filling it stores the mesh for later calls. Callers share that
    // mesh, and an edit shows everywhere it is used; MeshFilter::mesh() clones it first.
    auto& slot = cache[static_cast<int>(type)];
    if (!slot) slot = CreatePrimitiveMesh(type);
    return slot;
}

}  // namespace engine
