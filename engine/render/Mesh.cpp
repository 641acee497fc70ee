/*
 * Keeps a mesh's vertex, normal, colour, uv and triangle lists consistent with each other and
 * loads them from JSON. Setters check a new list before storing it, so a refused change leaves the
 * mesh as it was. Vertices come first, since the other lists are measured against them. Accepted
 * changes raise the version through Touch, and setting triangles also recomputes the bounds.
 */
#include "engine/render/Mesh.h"


#include "engine/assets/Fields.h"
#include "engine/render/AssetFile.h"
#include "engine/core/Log.h"
#include "nlohmann/json.hpp"

namespace engine {

// An empty list passes because it means the mesh has no such data. With 4 vertices, 0 or 4 entries
// pass and 3 are refused.
template <class T>
bool Mesh::FitsVertices(const std::vector<T>& list, const char* what) const {
    if (list.empty() || list.size() == mVertices.size()) return true;
    Log::Error("Mesh '{}': {} has {} entries for {} vertices; the change is refused", name(), what, list.size(),
               mVertices.size());
    return false;
}

// An empty list stays empty, so absent data is not turned into fill values. Growing from 4 to 6
// keeps the four entries and adds two fills.
template <class T>
static void FitTo(std::vector<T>& list, size_t n, T fill) {
    if (!list.empty() && list.size() != n) list.resize(n, fill);
}

void Mesh::set_vertices(std::vector<Vector3> v) {
    // The indices are checked before anything is stored, which lets RecalculateNormals index the
    // vertices without checks of its own.
    for (int index : mTriangles)
        if (index >= static_cast<int>(v.size())) {
            Log::Error("Mesh '{}': {} vertices are too few for the triangles, which use index {}; refused", name(),
                       v.size(), index);
            return;
        }
    mVertices = std::move(v);
    FitTo(mNormals, mVertices.size(), Vector3::up());
    FitTo(mColors, mVertices.size(), Color::white());
    FitTo(mUv, mVertices.size(), Vector2::zero());
    Touch();
}

void Mesh::set_normals(std::vector<Vector3> n) {
    if (!FitsVertices(n, "normals")) return;
    mNormals = std::move(n);
    Touch();
}

void Mesh::set_colors(std::vector<Color> c) {
    if (!FitsVertices(c, "colors")) return;
    mColors = std::move(c);
    Touch();
}

void Mesh::set_uv(std::vector<Vector2> uv) {
    if (!FitsVertices(uv, "uv")) return;
    mUv = std::move(uv);
    Touch();
}

void Mesh::set_triangles(std::vector<int> t) {
    if (t.size() % 3 != 0) {
        Log::Error("Mesh '{}': {} triangle indices are not a multiple of 3; refused", name(), t.size());
        return;
    }
    for (int index : t)
        if (index < 0 || index >= vertexCount()) {
            Log::Error("Mesh '{}': triangle index {} is outside the {} vertices; refused", name(), index, vertexCount());
            return;
        }
    mTriangles = std::move(t);
    // This also calls Touch, so the new triangles raise the version once.
    RecalculateBounds();
}

void Mesh::RecalculateBounds() {
    if (mVertices.empty()) {
        mBounds = Bounds{};
    } else {
        Vector3 lo = mVertices.front(), hi = mVertices.front();
        for (const Vector3& v : mVertices) {
            lo = Vector3::Min(lo, v);
            hi = Vector3::Max(hi, v);
        }
        // Bounds takes centre and half size: x from -1 to 3 gives centre 1 and half size 2.
        mBounds = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    Touch();
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sum(mVertices.size());
    for (size_t i = 0; i + 2 < mTriangles.size(); i += 3) {
        int a = mTriangles[i], b = mTriangles[i + 1], c = mTriangles[i + 2];
        // The cross product's length is twice the area, so larger faces weigh more.
        Vector3 face = Vector3::Cross(mVertices[b] - mVertices[a], mVertices[c] - mVertices[a]);
        sum[a] += face;
        sum[b] += face;
        sum[c] += face;
    }
    for (Vector3& n : sum) n = n.normalized();
    mNormals = std::move(sum);
    Touch();
}

void Mesh::Clear() {
    mVertices.clear();
    mNormals.clear();
    mColors.clear();
    mUv.clear();
    mTriangles.clear();
    mBounds = Bounds{};
    Touch();
}

std::shared_ptr<Mesh> Mesh::Clone() const {
    // The version is not copied: the copy counts from its own 0, so versions compare only within
    // one mesh.
    auto copy = std::make_shared<Mesh>();
    copy->set_name(name() + " Instance");
    copy->mVertices = mVertices;
    copy->mNormals = mNormals;
    copy->mColors = mColors;
    copy->mUv = mUv;
    copy->mTriangles = mTriangles;
    copy->mBounds = mBounds;
    return copy;
}

namespace {

template <class T>
void ReadList(const nlohmann::json& spec, const char* key, std::vector<T>& out, LoadContext& ctx) {
    if (!spec.contains(key)) return;
    ctx.objectPath = key;
    FieldCodec<std::vector<T>>::Read(spec[key], out, ctx);
}

std::shared_ptr<Asset> LoadMesh(ResourceSystem&, const std::string& path, const std::filesystem::path& file) {
    auto parsed = ReadAssetObject(path, file, "mesh");
    if (!parsed) return nullptr;
    const nlohmann::json& spec = *parsed;
    LoadContext ctx;
    ctx.file = path;
    std::vector<Vector3> vertices, normals;
    std::vector<Color> colors;
    std::vector<Vector2> uv;
    std::vector<int> triangles;
    ReadList(spec, "vertices", vertices, ctx);
    ReadList(spec, "normals", normals, ctx);
    ReadList(spec, "colors", colors, ctx);
    ReadList(spec, "uv", uv, ctx);
    ReadList(spec, "triangles", triangles, ctx);
    auto mesh = std::make_shared<Mesh>();
    mesh->set_name(path);
    mesh->set_vertices(std::move(vertices));
    // Triangles need the vertices in place to pass the index check, and must precede
    // RecalculateNormals, which sums over them.
    mesh->set_triangles(std::move(triangles));
    mesh->set_colors(std::move(colors));
    mesh->set_uv(std::move(uv));
    // Only a file without normals gets computed ones; a list of the wrong length is refused and
    // leaves the mesh without normals.
    if (normals.empty()) mesh->RecalculateNormals();
    else mesh->set_normals(std::move(normals));
    return mesh;
}

}  // namespace

void RegisterMeshLoader() { ResourceSystem::RegisterLoader(typeid(Mesh), {".json"}, LoadMesh); }

}  // namespace engine
