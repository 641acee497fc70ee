// Component types of this module, registered so that prefab and scene files can name them,
// and the loaders of its assets.
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

// Fills the name tables of this module's enums, then registers its components and asset loaders.
// Names are typed out by hand, so a new enumerator needs an entry here as well as in its enum.
void RegisterRenderComponents(ComponentRegistry& registry) {
    EnumNames<PrimitiveType>::Set({{"None", PrimitiveType::None}, {"Sphere", PrimitiveType::Sphere},
                                   {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
                                   {"Cube", PrimitiveType::Cube}, {"Plane", PrimitiveType::Plane},
                                   {"Quad", PrimitiveType::Quad}, {"Cone", PrimitiveType::Cone}});
    using S = ShadowCastingMode;
    // Serves the "shadowCastingMode" field that both renderer types below inherit from Renderer.
    EnumNames<S>::Set({{"Off", S::Off}, {"On", S::On}, {"TwoSided", S::TwoSided}, {"ShadowsOnly", S::ShadowsOnly}});
    using A = TextAnchor;
    // Each string is paired with its enumerator by name, so the order of the rows here need not
    // match the enum.
    EnumNames<A>::Set({{"UpperLeft", A::UpperLeft}, {"UpperCenter", A::UpperCenter}, {"UpperRight", A::UpperRight},
                       {"MiddleLeft", A::MiddleLeft}, {"MiddleCenter", A::MiddleCenter},
                       {"MiddleRight", A::MiddleRight}, {"LowerLeft", A::LowerLeft},
                       {"LowerCenter", A::LowerCenter}, {"LowerRight", A::LowerRight}});
    EnumNames<TextAlignment>::Set(
        {{"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}});
    // No component here holds a FogMode; it is read from a scene's settings, as in "fogMode":
    // "Linear".
    EnumNames<FogMode>::Set({{"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential},
                             {"ExponentialSquared", FogMode::ExponentialSquared}});
    using Space = ParticleSystemSimulationSpace;
    EnumNames<Space>::Set({{"Local", Space::Local}, {"World", Space::World}});
    using Shape = ParticleSystemShapeType;
    EnumNames<Shape>::Set({{"Sphere", Shape::Sphere}, {"Hemisphere", Shape::Hemisphere}, {"Cone", Shape::Cone},
                           {"Circle", Shape::Circle}});

    registry.Register<MeshFilter>();
    // Renderer itself is left out: it has no kTypeName, and its fields reach files through
    // MeshRenderer and ParticleSystemRenderer.
    registry.Register<MeshRenderer>();
    registry.Register<ParticleSystemRenderer>();
    registry.Register<ParticleSystem>();
    registry.Register<TextMesh>();
    RegisterMaterialLoader();
    RegisterMeshLoader();
}

}  // namespace engine
