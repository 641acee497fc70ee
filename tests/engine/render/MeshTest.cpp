/*
 * Checks mesh geometry from four sources: the built-in primitives, prefabs, mesh files and arrays
 * set in code. The primitives run through one parameterized test that examines every triangle for
 * size, direction and, on closed shapes, matching neighbours. The other tests each create an
 * engine to load files and collect the log. They show that meshes are shared until a filter asks
 * for its own, and that inconsistent data is refused with an error and does not end up in the
 * mesh.
 */
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/assets/Instantiate.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/PrimitiveMesh.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

struct PrimitiveCase {
    PrimitiveType type;
    bool closed;
    // Half the size along each axis, so a cube with sides of 1 has 0.5 here.
    Vector3 extents;
    Vector3 facing;  // open shapes: the side every triangle faces
};

const PrimitiveCase kPrimitives[] = {
    {PrimitiveType::Cube, true, {0.5f, 0.5f, 0.5f}, {}},
    {PrimitiveType::Sphere, true, {0.5f, 0.5f, 0.5f}, {}},
    {PrimitiveType::Cylinder, true, {0.5f, 1.0f, 0.5f}, {}},
    {PrimitiveType::Capsule, true, {0.5f, 1.0f, 0.5f}, {}},
    {PrimitiveType::Cone, true, {0.5f, 0.5f, 0.5f}, {}},
    {PrimitiveType::Plane, false, {5.0f, 0.0f, 5.0f}, Vector3::up()},
    {PrimitiveType::Quad, false, {0.5f, 0.5f, 0.0f}, Vector3::back()},
};

// Lets GoogleTest show a failing case by its primitive's name instead of the bytes of the struct.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << PrimitiveName(c.type); }

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

// Corners that share a position count as one, as seams and hard edges repeat vertices.
std::tuple<int, int, int> Key(Vector3 p) {
    // Rounds to a ten-thousandth: 0.5 and 0.50001 both become 5000, so tiny float differences do
    // not split a corner.
    auto q = [](float v) { return static_cast<int>(std::lround(v * 1e4f)); };
    return {q(p.x), q(p.y), q(p.z)};
}

TEST_P(Primitives, WellFormedOutwardAndClosed) {
    const PrimitiveCase& c = GetParam();
    auto mesh = CreatePrimitiveMesh(c.type);
    ASSERT_TRUE(mesh);
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    const auto& tri = mesh->triangles();
    // These size checks are assertions because the loops below index by them; an empty mesh would
    // also pass those loops without testing anything.
    ASSERT_GT(tri.size(), 0u);
    ASSERT_EQ(tri.size() % 3, 0u);
    ASSERT_EQ(n.size(), v.size());
    EXPECT_EQ(mesh->uv().size(), v.size());
    for (int i : tri) ASSERT_TRUE(i >= 0 && i < mesh->vertexCount()) << i;
    for (const Vector3& normal : n) EXPECT_NEAR(normal.magnitude(), 1.0f, 1e-4f);

    std::map<std::tuple<int, int, int>, int> ids;
    // Numbers each distinct position in order of first use. emplace leaves an existing entry
    // alone, so a repeated corner gets its old number back.
    auto id = [&](int vi) { return ids.emplace(Key(v[vi]), static_cast<int>(ids.size())).first->second; };
    std::map<std::pair<int, int>, int> edges;  // directed, by welded corner
    for (size_t t = 0; t < tri.size(); t += 3) {
        Vector3 a = v[tri[t]], b = v[tri[t + 1]], d = v[tri[t + 2]];
        Vector3 face = Vector3::Cross(b - a, d - a);
        // The length of the cross product is twice the triangle's area, so near zero means the
        // corners coincide or lie on a line.
        ASSERT_GT(face.magnitude(), 1e-7f) << "degenerate triangle " << t / 3;
        Vector3 centroid = (a + b + d) / 3.0f;
        // Clockwise from the front: the face normal points out of the shape (all are convex).
        Vector3 out = c.closed ? centroid : c.facing;
        // A closed shape is convex and centred on the origin, so the vector from the origin to the
        // triangle's centroid serves as its outward direction. A flat shape has no inside and uses
        // the facing from the table.
        EXPECT_GT(Vector3::Dot(face, out), 0.0f) << "triangle " << t / 3 << " faces inward";
        // The stored normals have to agree with the winding, or lighting and visible side would
        // contradict each other.
        EXPECT_GT(Vector3::Dot(face, n[tri[t]] + n[tri[t + 1]] + n[tri[t + 2]]), 0.0f);
        int ia = id(tri[t]), ib = id(tri[t + 1]), ic = id(tri[t + 2]);
        // Edges keep their direction. Triangles 0 1 2 and 2 1 3 share an edge: the first records 1
        // to 2, the second 2 to 1. With the same winding on both sides, each direction therefore
        // occurs once.
        ++edges[{ia, ib}];
        ++edges[{ib, ic}];
        ++edges[{ic, ia}];
    }
    if (c.closed) {
        // Each edge once each way: no hole, no crack, one consistent winding.
        for (auto& [e, count] : edges) {
            EXPECT_EQ(count, 1) << "edge used twice the same way";
            auto back = edges.find({e.second, e.first});
            EXPECT_TRUE(back != edges.end() && back->second == 1) << "open edge";
        }
    }
    EXPECT_TRUE(mesh->bounds().extents == c.extents) << mesh->bounds().extents.ToString();
    EXPECT_TRUE(mesh->bounds().center == Vector3::zero());
}

// The primitive's name becomes part of the test name, so it must be unique and made of characters
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(All, Primitives, ::testing::ValuesIn(kPrimitives),
                         [](const auto& info) { return std::string(PrimitiveName(info.param.type)); });

TEST(MeshFilterPrimitive, SharedFromFilesOwnCopyOnWrite) {
    engine::testing::TestEngine t;
    t.WriteContent("Resources/Flag.json", R"({"components": [{"type": "MeshFilter", "primitive": "Cone"},
        {"type": "MeshRenderer", "shadowCastingMode": "Off", "receiveShadows": false}]})");
    GameObject* a = Instantiate(Resources::LoadPrefab("Flag"));
    GameObject* b = Instantiate(Resources::LoadPrefab("Flag"));
    auto* fa = a->GetComponent<MeshFilter>();
    auto* fb = b->GetComponent<MeshFilter>();
    ASSERT_TRUE(fa->sharedMesh());
    EXPECT_EQ(fa->sharedMesh(), fb->sharedMesh());
    EXPECT_EQ(fa->sharedMesh()->name(), "Cone");
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->shadowCastingMode, ShadowCastingMode::Off);

    // mesh() gives this filter a copy of its own, so clearing it must leave the Cone that the
    // other filter shows untouched.
    auto own = fa->mesh();
    own->Clear();
    EXPECT_EQ(fa->mesh(), own) << "the copy is made once";
    EXPECT_EQ(fb->sharedMesh()->vertexCount(), CreatePrimitiveMesh(PrimitiveType::Cone)->vertexCount());

    a->transform()->set_position({10, 0, 0});
    a->transform()->set_localScale({2, 2, 2});
    // Replaces the cleared copy. The renderer's world bounds follow the filter's current mesh:
    // half size 0.5 times scale 2 gives 1, moved to x = 10.
    fa->set_sharedMesh(PrimitiveMeshes::Get(PrimitiveType::Cube));
    Bounds world = a->GetComponent<MeshRenderer>()->bounds();
    EXPECT_TRUE(world.center == Vector3(10, 0, 0));
    EXPECT_TRUE(world.extents == Vector3(1, 1, 1));
}

TEST(MeshFiles, LoadedIntoFiltersWithBadPartsRefused) {
    engine::testing::TestEngine t;
    // The file gives no normals, so they are derived: the first triangle's edges (0, 1, 0) and (1,
    // 1, 0) have the cross product (0, 0, -1), which is back. Two colors for four vertices do not
    // fit, and the colors are dropped.
    t.WriteContent("Resources/Meshes/banner.json", R"({"vertices": [[0, 0, 0], [0, 1, 0], [1, 1, 0], [1, 0, 0]],
        "triangles": [0, 1, 2, 0, 2, 3], "colors": [[1, 0, 0], [1, 0, 0]]})");
    t.WriteContent("Resources/Meshes/torn.json", R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 5]})");
    t.WriteContent("Resources/Banner.json", R"({"components": [{"type": "MeshFilter", "mesh": "Meshes/banner",
        "primitive": "Cube"}]})");
    auto* filter = Instantiate(Resources::LoadPrefab("Banner"))->GetComponent<MeshFilter>();
    const auto& mesh = filter->sharedMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), 4) << "a mesh given by file wins over the primitive";
    EXPECT_EQ(mesh->triangles().size(), 6u);
    EXPECT_TRUE(mesh->normals()[0] == Vector3::back());
    EXPECT_TRUE(mesh->colors().empty());
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "colors has 2 entries for 4 vertices"));

    auto torn = Resources::Load<Mesh>("Meshes/torn");
    // The mesh still loads; the bad index costs it the triangle list, not the vertices.
    ASSERT_TRUE(torn);
    EXPECT_TRUE(torn->triangles().empty());
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "triangle index 5 is outside the 1 vertices"));
}

TEST(RuntimeMesh, BarBuiltInCodeAndBadInputRefused) {
    engine::testing::TestEngine t;
    // Two quads side by side, as a health bar is built.
    Mesh m;
    m.set_name("hpBar");
    // Vertices 0 to 3 form the left quad and 4 to 7 the right one. The middle corners exist twice,
    // as 1 and 4 and as 3 and 6, so each half can have its own color.
    m.set_vertices({{-0.5f, 0.1f, 0}, {0, 0.1f, 0}, {-0.5f, -0.1f, 0}, {0, -0.1f, 0},
                    {0, 0.1f, 0}, {0.5f, 0.1f, 0}, {0, -0.1f, 0}, {0.5f, -0.1f, 0}});
    m.set_colors(std::vector<Color>(8, Color::green()));
    m.set_triangles({0, 3, 1, 0, 2, 3, 4, 7, 5, 4, 6, 7});
    m.RecalculateNormals();
    // The bar faces +Z, which its LookAt turns toward the camera.
    for (const Vector3& n : m.normals()) EXPECT_TRUE(n == Vector3::forward()) << n.ToString();
    EXPECT_TRUE(m.bounds().extents == Vector3(0.5f, 0.1f, 0));

    uint64_t before = m.version();
    // auto makes a copy, so the edits below reach the mesh only through set_vertices.
    auto moved = m.vertices();
    // The four middle corners move together, which shifts the split from 0 to 0.25 without opening
    // a gap.
    moved[1].x = moved[3].x = moved[4].x = moved[6].x = 0.25f;
    m.set_vertices(moved);
    // The version rises with a change, which lets a holder of older data notice it.
    EXPECT_GT(m.version(), before);
    EXPECT_FLOAT_EQ(m.vertices()[4].x, 0.25f);

    // Four refusals, one error each: index 8 where 7 is the highest, a count that is not a
    // multiple of three, one color for eight vertices, and two vertices while the triangles still
    // refer to index 7.
    m.set_triangles({0, 1, 8});
    m.set_triangles({0, 1});
    m.set_colors({Color::red()});
    m.set_vertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(t.log().Count(LogLevel::Error), 4);
    EXPECT_TRUE(t.log().Contains("triangle index 8 is outside the 8 vertices"));
    EXPECT_TRUE(t.log().Contains("2 vertices are too few"));
    EXPECT_EQ(m.triangles().size(), 12u) << "refused changes leave the mesh as it was";
    EXPECT_EQ(m.colors().size(), 8u);
    EXPECT_EQ(m.vertexCount(), 8);
}

}  // namespace
