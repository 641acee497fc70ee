#pragma once
// Which mesh an object shows: a mesh asset, one made at run time, or a built-in primitive.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Mesh.h"
#include "engine/render/PrimitiveMesh.h"

namespace engine {

class FieldTable;

class MeshFilter : public Component {
public:
    static constexpr const char* kTypeName = "MeshFilter";
    static void DeclareFields(FieldTable& t);

    PrimitiveType primitive = PrimitiveType::None;  // used when no mesh is given

    // The mesh as shared with other filters; changing it changes them all.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mSharedMesh; }
    void set_sharedMesh(std::shared_ptr<Mesh> m);
    // This filter's own mesh: a copy of the shared one is made on first use.
    std::shared_ptr<Mesh> mesh();
    // Takes `m` as this filter's own mesh, without copying.
    void set_mesh(std::shared_ptr<Mesh> m);

    void OnFieldsApplied() override;

private:
    std::shared_ptr<Mesh> mSharedMesh;
    bool mOwnsMesh = false;
};

// A new object in the active scene showing a primitive with the default material.
GameObject* CreatePrimitive(PrimitiveType type, const std::string& name = {});

}  // namespace engine
