#include "game/meta/ImageFlashEffect.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace zorby {

void ImageFlashEffect::DeclareFields(engine::FieldTable& t) {
    t.Field("Material", &ImageFlashEffect::Material)
        .Field("OverrideTexture", &ImageFlashEffect::OverrideTexture)
        .Field("Scale", &ImageFlashEffect::Scale)
        .Field("Angle", &ImageFlashEffect::Angle)
        .Field("Duration", &ImageFlashEffect::Duration)
        .Field("Interval", &ImageFlashEffect::Interval)
        .Field("OffSet", &ImageFlashEffect::OffSet)
        .Field("Color", &ImageFlashEffect::Color)
        .Field("Power", &ImageFlashEffect::Power);
}

void ImageFlashEffect::Awake() {
    if (!Material) {
        engine::Log::Warning("Metarial is miss");
        return;
    }
    auto* graphic = GetComponent<engine::Graphic>();
    auto* image = dynamic_cast<engine::Image*>(graphic);
    if (!image) {
        // Texts have no texture to sweep over.
        engine::Log::Error("FlashEffec need component type of Image、RawImage");
        return;
    }
    mGraphic = graphic;
    // A copy per image, so two shining images never share their parameters; it lives only
    // in memory and is never written back with the scene.
    mDynaMaterial = Material->Clone();
    mDynaMaterial->set_name(Material->name() + "(Copy)");
    if (!OverrideTexture.empty()) {
        mDynaMaterial->mainTexture = OverrideTexture;
        image->sprite.reset();
    } else {
        mDynaMaterial->mainTexture = image->sprite ? image->sprite->atlasPath : std::string();
    }
    if (Duration > Interval) {
        engine::Log::Warning("ImageFlashEffect.UpdateParam:Duration need less Interval");
        Interval = Duration + 0.5f;
    }
    mDynaMaterial->SetColor("_LightColor", Color);
    mDynaMaterial->SetFloat("_LightPower", Power);
    mDynaMaterial->SetFloat("_LightScale", Scale);
    mDynaMaterial->SetFloat("_LightAngle", Angle);
    mDynaMaterial->SetFloat("_LightDuration", Duration);
    mDynaMaterial->SetFloat("_LightInterval", Interval);
    mDynaMaterial->SetFloat("_LightOffSetX", OffSet);
    // The UI draws graphics by material name; the copy is what that name stands for.
    graphic->material = mDynaMaterial->name();
}

}  // namespace zorby
