/*
 * Turns the screen size and the scaler's public settings into one canvas scale factor.
 * OnFieldsApplied repairs bad settings and logs them, while Compute applies the same fallbacks
 * silently, because the fields can be changed afterwards. Recompute runs when the inputs differ
 * from the cached ones.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
const Vector2 kDefaultReference{720.0f, 1280.0f};

// Infinity would pass the comparison alone and, as a reference size, turn a ratio into 0.
bool Usable(float v) {
    return std::isfinite(v) && v > 0.0f;
}
}  // namespace

void CanvasScaler::DeclareFields(FieldTable& t) {
    EnumNames<ScaleMode>::Set({{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                               {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    EnumNames<ScreenMatchMode>::Set({{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                                     {"Expand", ScreenMatchMode::Expand},
                                     {"Shrink", ScreenMatchMode::Shrink}});
    t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("scaleFactor", &CanvasScaler::scaleFactor)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

void CanvasScaler::OnFieldsApplied() {
    const std::string& owner = gameObject()->name();
    if (!Usable(referenceResolution.x) || !Usable(referenceResolution.y)) {
        Log::Error("CanvasScaler on '{}': reference resolution {} is not a size; using 720 x 1280",
                   owner, referenceResolution.ToString());
        referenceResolution = kDefaultReference;
    }
    if (!Usable(scaleFactor)) {
        Log::Error("CanvasScaler on '{}': scale factor {} must be above 0; using 1", owner,
                   scaleFactor);
        scaleFactor = 1.0f;
    }
    // Negated so that NaN, which fails both comparisons, is caught too; non-finite values become
    // 0, while 1.5 becomes 1.
    if (!(matchWidthOrHeight >= 0.0f && matchWidthOrHeight <= 1.0f)) {
        Log::Warning("CanvasScaler on '{}': matchWidthOrHeight {} is outside 0..1; clamped", owner,
                     matchWidthOrHeight);
        matchWidthOrHeight =
            std::isfinite(matchWidthOrHeight) ? Mathf::Clamp01(matchWidthOrHeight) : 0.0f;
    }
}

// Factor and inputs are stored together, since a later call with equal inputs gets this factor
// back without computing.
float CanvasScaler::Recompute(const Inputs& now) const {
    mLastFactor = Compute(now.width, now.height);
    mLastInputs = now;
    mHasLast = true;
    return mLastFactor;
}

float CanvasScaler::Compute(int screenWidth, int screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return Usable(scaleFactor) ? scaleFactor : 1.0f;
    Vector2 ref = Usable(referenceResolution.x) && Usable(referenceResolution.y)
                      ? referenceResolution
                      : kDefaultReference;
    // A screen side below 1 counts as 1, which keeps the ratios above 0 for the logarithms.
    float w = static_cast<float>(std::max(1, screenWidth)) / ref.x;
    float h = static_cast<float>(std::max(1, screenHeight)) / ref.y;
    switch (screenMatchMode) {
        // A 1440 x 1280 screen on a 720 x 1280 reference gives w = 2 and h = 1: Expand returns 1,
        // so the whole reference fits, and Shrink returns 2.
        case ScreenMatchMode::Expand:
            return std::min(w, h);
        case ScreenMatchMode::Shrink:
            return std::max(w, h);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    float match = Mathf::Clamp01(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f);
    // With w = 2, h = 0.5 and match 0.5, the logs 1 and -1 blend to 0 and the factor is 1; a plain
    // average would give 1.25.
    return std::exp2(Mathf::LerpUnclamped(std::log2(w), std::log2(h), match));
}

}  // namespace engine
