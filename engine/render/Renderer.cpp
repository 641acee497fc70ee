/*
 * Holds a renderer's material list, which is either shared with other renderers or its own, and
 * computes world-space boxes. One vector serves both states, with mOwnsMaterials telling them
 * apart: the first call to materials() swaps the shared entries for clones in place. After that,
 * sharedMaterial() returns the clone too.
 */
#include "engine/render/Renderer.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void Renderer::DeclareFields(FieldTable& t) {
    t.Field("materials", &Renderer::sharedMaterials)
        .Field("shadowCastingMode", &Renderer::shadowCastingMode)
        .Field("receiveShadows", &Renderer::receiveShadows)
        .Field("lightProbes", &Renderer::lightProbes)
        .Field("reflectionProbes", &Renderer::reflectionProbes)
        .Field("sortingLayerName", &Renderer::sortingLayerName)
        .Field("sortingOrder", &Renderer::sortingOrder);
}

std::shared_ptr<Material> Renderer::sharedMaterial() const {
    return sharedMaterials.empty() ? nullptr : sharedMaterials.front();
}

void Renderer::set_sharedMaterial(std::shared_ptr<Material> m) {
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials.front() = std::move(m);
    // Marks the whole list as shared again, so the next materials() call clones every slot,
    // including ones cloned before.
    mOwnsMaterials = false;
}

const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!mOwnsMaterials) {
        for (auto& m : sharedMaterials)
            if (m) m = m->Clone();
        mOwnsMaterials = true;
    }
    return sharedMaterials;
}

std::shared_ptr<Material> Renderer::material() {
    const auto& list = materials();
    return list.empty() ? nullptr : list.front();
}

void Renderer::set_material(std::shared_ptr<Material> m) {
    // Settles ownership first. Without this, a later materials() call would clone the new material
    // and the caller's pointer would no longer be the one in use.
    materials();
    if (sharedMaterials.empty()) sharedMaterials.push_back(std::move(m));
    else sharedMaterials.front() = std::move(m);
}

void Renderer::set_materials(std::vector<std::shared_ptr<Material>> list) {
    sharedMaterials = std::move(list);
    mOwnsMaterials = true;
}

Bounds Renderer::bounds() const { return Bounds{transform()->position(), {}}; }

// Transforms all eight corners, because a rotated box can reach past its two extreme corners. A
// unit cube turned 45 degrees about Y grows from 0.5 to about 0.707 in x and z.
Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return Renderer::bounds();
    const Bounds local = filter->sharedMesh()->bounds();
    Matrix4x4 m = transform()->localToWorldMatrix();
    // Starts from the transformed centre, so the world origin is not pulled into the box.
    Bounds world{m.MultiplyPoint3x4(local.center), {}};
    for (int i = 0; i < 8; ++i) {
        Vector3 e = local.extents;
        // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 5 gives +x, -y, +z.
        Vector3 corner = local.center + Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        world.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return world;
}

}  // namespace engine
