/*
 * Holds the sprite and fill settings of an image and keeps the fill share within 0..1. Loaded
 * fields are written straight to the member, so OnFieldsApplied passes the value through
 * set_fillAmount afterwards.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Image::DeclareFields(FieldTable& t) {
    EnumNames<Type>::Set({{"Simple", Type::Simple},
                          {"Sliced", Type::Sliced},
                          {"Tiled", Type::Tiled},
                          {"Filled", Type::Filled}});
    EnumNames<FillMethod>::Set({{"Horizontal", FillMethod::Horizontal},
                                {"Vertical", FillMethod::Vertical},
                                {"Radial90", FillMethod::Radial90},
                                {"Radial180", FillMethod::Radial180},
                                {"Radial360", FillMethod::Radial360}});
    // The base fields are declared here too; without this call color, raycastTarget and material
    // would be missing from an image's table.
    Graphic::DeclareFields(t);
    t.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::mFillAmount)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise);
}

void Image::set_fillAmount(float v) {
    // 1.7 becomes 1 and -0.2 becomes 0, but infinity and NaN both become 0.
    mFillAmount = std::isfinite(v) ? Mathf::Clamp01(v) : 0.0f;
}

void Image::OnFieldsApplied() {
    // Written as a negated range test so that NaN, which fails both comparisons, is reported as
    // well.
    if (!(mFillAmount >= 0.0f && mFillAmount <= 1.0f))
        Log::Warning("Image on '{}': fillAmount {} is outside 0..1; clamped", gameObject()->name(),
                     mFillAmount);
    set_fillAmount(mFillAmount);
}

void Image::SetNativeSize() {
    // Without a sprite the rectangle keeps its size.
    if (!sprite) return;
    RectTransform* rt = rectTransform();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, sprite->rect.width);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, sprite->rect.height);
}

}  // namespace engine
