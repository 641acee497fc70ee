#pragma once
// A sprite (or a plain colour block without one) on a canvas.
#include <memory>

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace engine {

class Image : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    static void DeclareFields(FieldTable& t);
    enum class Type { Simple, Sliced, Tiled, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

    std::shared_ptr<Sprite> sprite;
    // Simple, sliced, tiled or filled ("type" would clash with the component's registered type).
    Type imageType = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;  // sliced: draw the middle part
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;  // edge or corner the fill starts from (front end's meaning per method)
    bool fillClockwise = true;

    // Share of a filled image that is drawn, 0..1.
    float fillAmount() const { return mFillAmount; }
    void set_fillAmount(float v);
    // Sizes the rectangle to the sprite's pixel size.
    void SetNativeSize();

    void OnFieldsApplied() override;

private:
    float mFillAmount = 1.0f;
};

}  // namespace engine
