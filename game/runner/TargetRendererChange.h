#pragma once
// Feeds the planar-shadow material of a set of renderers: the light direction, the shadow
// colour and the height of the ground the shadow falls on. It changes the shared materials,
// so every object drawn with the same material follows.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class FieldTable;
class Renderer;
}  // namespace engine

namespace zorby {

class TargetRendererChange : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "TargetRendererChange";
    static void DeclareFields(engine::FieldTable& t);

    std::vector<engine::Ref<engine::Renderer>> Renderers;

    // "_LightDir" = (lightDir, groundHeight) and "_ShadowColor" = shadowColor.
    void ApplyShadow(engine::Vector3 lightDir, engine::Color shadowColor, float groundHeight);
    // "_GroundHeight".
    void ModifyGroundHeight(float groundHeight);

    // The shader parameters, resolved once for the process.
    static int LightDirID();
    static int ShadowColorID();
    static int GroundHeightID();
};

}  // namespace zorby
