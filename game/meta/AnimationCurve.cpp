/*
 * Evaluates a keyed curve by finding the two keys around a time and blending their values and
 * slopes with a cubic.
 */
#include "game/meta/AnimationCurve.h"

namespace zorby {

void CurveKey::DeclareStruct(engine::StructTable<CurveKey>& t) {
    t.Field("time", &CurveKey::time)
        .Field("value", &CurveKey::value)
        .Field("inTangent", &CurveKey::inTangent)
        .Field("outTangent", &CurveKey::outTangent);
}

void AnimationCurve::DeclareStruct(engine::StructTable<AnimationCurve>& t) { t.Field("keys", &AnimationCurve::keys); }

AnimationCurve AnimationCurve::Linear01() {
    AnimationCurve c;
    // The inner slopes of 1 make the cubic a straight line. The outer slopes of 0 are not read,
    // since Evaluate holds the end values.
    c.keys = {{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}};
    return c;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys.empty()) return 0.0f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key at or after the time. The checks above guarantee that one exists and
    // that the key before it is earlier. On Linear01 at 0.25 the blend gives 0.140625 + 0.15625 -
    // 0.046875 = 0.25.
    size_t i = 1;
    while (i < keys.size() && keys[i].time < time) ++i;
    const CurveKey& a = keys[i - 1];
    const CurveKey& b = keys[i];
    float span = b.time - a.time;
    if (span <= 0.0f) return b.value;
    float s = (time - a.time) / span;
    float s2 = s * s, s3 = s2 * s;
    // Cubic Hermite basis; the slopes are per unit of time, so they scale with the span.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * span * a.outTangent +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * span * b.inTangent;
}

}  // namespace zorby
