#pragma once
// The built-in shapes, generated here so that the front end only draws them. Sizes follow the
// usual unit primitives: cube 1, sphere diameter 1, cylinder and capsule 2 high and 1 wide,
// cone 1 high with a base 1 wide, plane 10 x 10 facing up, quad 1 x 1 facing -Z.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveType { None, Sphere, Capsule, Cylinder, Cube, Plane, Quad, Cone };

// A fresh mesh of the shape (null for None).
std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type);
const char* PrimitiveName(PrimitiveType type);

// One shared mesh per shape and engine, as every MeshFilter naming a primitive uses it.
class PrimitiveMeshes : public EngineService {
public:
    explicit PrimitiveMeshes(Engine&) {}
    static std::shared_ptr<Mesh> Get(PrimitiveType type);

private:
    std::unordered_map<int, std::shared_ptr<Mesh>> mMeshes;
};

}  // namespace engine
