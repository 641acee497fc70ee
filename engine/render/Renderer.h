#pragma once
// What the front end needs to draw an object's mesh or particles: materials, shadows, sorting.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"

namespace engine {

class FieldTable;

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Behaviour {
public:
    static void DeclareFields(FieldTable& t);

    std::vector<std::shared_ptr<Material>> sharedMaterials;
    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;
    bool lightProbes = true;
    bool reflectionProbes = true;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;

    // The first material as shared with other renderers (null when there is none).
    std::shared_ptr<Material> sharedMaterial() const;
    void set_sharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own copies, made on first use so changes stay on this object.
    std::shared_ptr<Material> material();
    const std::vector<std::shared_ptr<Material>>& materials();
    // Takes `m` as this renderer's own first material, without copying.
    void set_material(std::shared_ptr<Material> m);
    void set_materials(std::vector<std::shared_ptr<Material>> list);

    // World-space box the renderer covers.
    virtual Bounds bounds() const;

    void OnFieldsApplied() override { mOwnsMaterials = false; }

private:
    bool mOwnsMaterials = false;
};

class MeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    // The mesh filter's mesh bounds under the object's transform.
    Bounds bounds() const override;
};

// Draws a particle system's live particles as camera-facing quads with its material.
class ParticleSystemRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "ParticleSystemRenderer";
};

}  // namespace engine
