#pragma once
// A designer curve of Hermite keys (time, value, in/out slopes), as the fade tweens read it.
#include <vector>

#include "engine/assets/Fields.h"

namespace zorby {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key
    float outTangent = 0.0f;  // slope leaving the key
    static void DeclareStruct(engine::StructTable<CurveKey>& t);
};

struct AnimationCurve {
    std::vector<CurveKey> keys;  // sorted by time
    // The straight ramp from (0, 0) to (1, 1).
    static AnimationCurve Linear01();
    // Held flat before the first and after the last key; 0 for an empty curve.
    float Evaluate(float time) const;
    static void DeclareStruct(engine::StructTable<AnimationCurve>& t);
};

}  // namespace zorby
