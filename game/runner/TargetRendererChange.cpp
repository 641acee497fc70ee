/*
 * Writes shadow parameters into the shared materials of the listed renderers, passing over missing
 * renderers and those without a material. The parameter ids are looked up by name on first use and
 * kept in function statics.
 */
#include "game/runner/TargetRendererChange.h"

#include "engine/assets/Fields.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace zorby {

void TargetRendererChange::DeclareFields(engine::FieldTable& t) { t.Field("Renderers", &TargetRendererChange::Renderers); }

int TargetRendererChange::LightDirID() {
    static const int id = engine::Shader::PropertyToID("_LightDir");
    return id;
}
int TargetRendererChange::ShadowColorID() {
    static const int id = engine::Shader::PropertyToID("_ShadowColor");
    return id;
}
int TargetRendererChange::GroundHeightID() {
    static const int id = engine::Shader::PropertyToID("_GroundHeight");
    return id;
}

void TargetRendererChange::ApplyShadow(engine::Vector3 lightDir, engine::Color shadowColor, float groundHeight) {
    for (const auto& r : Renderers) {
        auto material = r ? r->sharedMaterial() : nullptr;
        if (!material) continue;
        // The height travels in the fourth component: direction (0, -1, 0) with height 2 is sent
        // as (0, -1, 0, 2). ModifyGroundHeight writes a separate parameter and leaves this one as
        // it is.
        material->SetVector(LightDirID(), engine::Vector4(lightDir, groundHeight));
        material->SetColor(ShadowColorID(), shadowColor);
    }
}

void TargetRendererChange::ModifyGroundHeight(float groundHeight) {
    for (const auto& r : Renderers) {
        auto material = r ? r->sharedMaterial() : nullptr;
        if (material) material->SetFloat(GroundHeightID(), groundHeight);
    }
}

}  // namespace zorby
