#pragma once
// A shine sweeping over an image: a private copy of the shine material with this image's
// texture and the designer's light parameters.
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class FieldTable;
class Graphic;
class Material;
}  // namespace engine

namespace zorby {

class ImageFlashEffect : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ImageFlashEffect";
    static void DeclareFields(engine::FieldTable& t);

    std::shared_ptr<engine::Material> Material;  // the shine material
    std::string OverrideTexture;                 // texture path used instead of the image's own
    float Scale = 1.0f;
    float Angle = 45.0f;
    float Duration = 1.0f;  // seconds one sweep takes
    float Interval = 3.0f;  // seconds between sweeps, more than Duration
    float OffSet = 0.0f;
    engine::Color Color = engine::Color::white();
    float Power = 1.0f;

    // The private copy the graphic draws with, or null when the effect could not be set up.
    const std::shared_ptr<engine::Material>& dynaMaterial() const { return mDynaMaterial; }
    void Awake() override;

private:
    std::shared_ptr<engine::Material> mDynaMaterial;
    engine::Ref<engine::Graphic> mGraphic;
};

}  // namespace zorby
