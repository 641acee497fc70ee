#pragma once
// Easing curves: how a tween's progress (0 at the start, 1 at the end) maps onto its value.
#include <functional>

namespace engine {

// The classic easing equations; every one starts at exactly 0 and ends at exactly 1.
enum class Ease {
    Linear,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InBack, OutBack, InOutBack,          // overshoot: values leave 0..1 on the way
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};

// A designer curve: progress 0..1 in, eased progress out.
using EaseFunction = std::function<float(float)>;

// Eased progress of `t` (0..1) under `ease`.
float EvaluateEase(Ease ease, float t);
double EvaluateEase(Ease ease, double t);
// Name as written in data files ("OutQuad"); null for an unknown value.
const char* EaseName(Ease ease);

// The ease a tween carries: one of the equations, or a custom function when one is set.
struct EaseCurve {
    Ease ease = Ease::OutQuad;
    EaseFunction custom;

    double Evaluate(double t) const;
};

}  // namespace engine
