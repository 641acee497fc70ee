#pragma once
// Scales a root screen canvas so that layouts made for the reference resolution fit any screen.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class FieldTable;

class CanvasScaler : public Behaviour {
public:
    static constexpr const char* kTypeName = "CanvasScaler";
    static void DeclareFields(FieldTable& t);
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;  // constant pixel size
    Vector2 referenceResolution{720.0f, 1280.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the width, 1 the height, between blends them (in log space, so that halving
    // one and doubling the other cancel out).
    float matchWidthOrHeight = 0.0f;

    // The canvas scale factor for a screen of this size.
    float ComputeScaleFactor(int screenWidth, int screenHeight) const;

    // Bad reference sizes or factors are logged and replaced by the defaults.
    void OnFieldsApplied() override;
};

}  // namespace engine
