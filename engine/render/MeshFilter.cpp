/*
 * Tracks whether a filter's mesh is shared or its own, so that asking for an editable mesh copies
 * shared geometry once and leaves the original alone. Fields, setters and primitives feed the same
 * pointer, and mOwnsMesh tells the cases apart.
 */
#include "engine/render/MeshFilter.h"

#include "engine/assets/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace engine {

void MeshFilter::DeclareFields(FieldTable& t) {
    t.Field("primitive", &MeshFilter::primitive).Field("mesh", &MeshFilter::mSharedMesh);
}

void MeshFilter::OnFieldsApplied() {
    // A mesh that came from fields counts as shared, so mesh() clones it before handing it out.
    mOwnsMesh = false;
    if (!mSharedMesh && primitive != PrimitiveType::None) mSharedMesh = PrimitiveMeshes::Get(primitive);
}

void MeshFilter::set_sharedMesh(std::shared_ptr<Mesh> m) {
    mSharedMesh = std::move(m);
    mOwnsMesh = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!mOwnsMesh) {
        mSharedMesh = mSharedMesh ? mSharedMesh->Clone() : std::make_shared<Mesh>();
        mOwnsMesh = true;
    }
    return mSharedMesh;
}

void MeshFilter::set_mesh(std::shared_ptr<Mesh> m) {
    mSharedMesh = std::move(m);
    // Null is not owned, so a later mesh() makes an empty mesh instead of returning null.
    mOwnsMesh = mSharedMesh != nullptr;
}

GameObject* CreatePrimitive(PrimitiveType type, const std::string& name) {
    GameObject* go = GameObject::Create(name.empty() ? PrimitiveName(type) : name);
    auto* filter = go->AddComponent<MeshFilter>();
    filter->primitive = type;
    filter->set_sharedMesh(PrimitiveMeshes::Get(type));
    go->AddComponent<MeshRenderer>()->set_sharedMaterial(Material::Default());
    return go;
}

}  // namespace engine
