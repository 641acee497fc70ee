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
    float ComputeScaleFactor(int screenWidth, int screenHeight) const {
        Inputs now = CurrentInputs(screenWidth, screenHeight);
        // Compared field by field, exactly (a NaN setting never matches and is computed again).
        if (mHasLast && now == mLastInputs) return mLastFactor;
        return Recompute(now);
    }

    // Bad reference sizes or factors are logged and replaced by the defaults.
    void OnFieldsApplied() override;

private:
    // The last answer and what it was computed from: every layout pass asks again, and the
    // settings are public fields that may change at any time.
    struct Inputs {
        int width = 0, height = 0;
        ScaleMode mode = ScaleMode::ConstantPixelSize;
        float scaleFactor = 0.0f;
        float referenceX = 0.0f, referenceY = 0.0f;  // floats: Vector2's == is approximate
        ScreenMatchMode match = ScreenMatchMode::MatchWidthOrHeight;
        float matchWidthOrHeight = 0.0f;
        bool operator==(const Inputs&) const = default;
    };
    Inputs CurrentInputs(int screenWidth, int screenHeight) const {
        return {screenWidth,           screenHeight,          uiScaleMode,     scaleFactor,
                referenceResolution.x, referenceResolution.y, screenMatchMode, matchWidthOrHeight};
    }
    float Recompute(const Inputs& now) const;
    float Compute(int screenWidth, int screenHeight) const;
    mutable Inputs mLastInputs;
    mutable float mLastFactor = 0.0f;
    mutable bool mHasLast = false;
};

}  // namespace engine
