/*
 * Turns a tween's linear progress into eased progress, with one closed formula per Ease value.
 * Both EvaluateEase overloads go through one double-precision switch, which pins progress outside
 * 0..1 to the end points before a formula runs. The In and Out forms of a family mirror each
 * other, and the InOut forms join two half-size curves at 0.5. EaseCurve::Evaluate puts a custom
 * function ahead of the switch. Nothing here keeps state between calls.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;          // about 10% overshoot
// The InOut form halves the curve's height, so it needs a larger constant for the same overshoot:
// about 2.595 gives 20%, which halved is 10% again.
constexpr double kBackInOut = kBack * 1.525;

double OutBounce(double t) {
    if (t < 1 / 2.75) return 7.5625 * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

// Elastic with full amplitude; `period` is a fraction of the duration.
double InElastic(double t, double period) {
    // A quarter period of phase shift puts the sine at -1 when t - 1 is 0, so the curve ends on
    // -(1 * -1) = 1.
    double s = period / 4;
    t -= 1;
    return -(std::pow(2, 10 * t) * std::sin((t - s) * (2 * kPi) / period));
}
double OutElastic(double t, double period) {
    // With the same shift the sine is -1 at t = 0, where the power is 1, so the curve starts at -1
    // + 1 = 0.
    double s = period / 4;
    return std::pow(2, -10 * t) * std::sin((t - s) * (2 * kPi) / period) + 1;
}

double Evaluate(Ease ease, double t) {
    // The end points are pinned: several equations only approach them (expo, elastic), and a
    // finished tween must land exactly on its end value.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return -t * (t - 2);
        case Ease::InOutQuad:
            if (t < 0.5) return 2 * t * t;
            return -2 * t * t + 4 * t - 1;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            double u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic: {
            if (t < 0.5) return 4 * t * t * t;
            // Maps the second half to -1..0: t = 0.75 gives u = -0.5 and 0.5 * -0.125 + 1 =
            // 0.9375.
            double u = 2 * t - 2;
            return 0.5 * u * u * u + 1;
        }
        case Ease::InQuart: return t * t * t * t;
        case Ease::OutQuart: {
            double u = t - 1;
            return 1 - u * u * u * u;
        }
        case Ease::InOutQuart: {
            if (t < 0.5) return 8 * t * t * t * t;
            double u = 2 * t - 2;
            return 1 - 0.5 * u * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return -0.5 * (std::cos(kPi * t) - 1);
        case Ease::InExpo: return std::pow(2, 10 * (t - 1));
        case Ease::OutExpo: return 1 - std::pow(2, -10 * t);
        case Ease::InOutExpo:
            if (t < 0.5) return 0.5 * std::pow(2, 10 * (2 * t - 1));
            return 0.5 * (2 - std::pow(2, -10 * (2 * t - 1)));
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            double u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::InOutBack: {
            double u = 2 * t;
            if (u < 1) return 0.5 * (u * u * ((kBackInOut + 1) * u - kBackInOut));
            u -= 2;
            return 0.5 * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
        }
        case Ease::InElastic: return InElastic(t, 0.3);
        case Ease::OutElastic: return OutElastic(t, 0.3);
        case Ease::InOutElastic:
            // Each half runs the elastic over half the time with the in-out period (0.45).
            if (t < 0.5) return 0.5 * InElastic(2 * t, 0.45);
            return 0.5 * OutElastic(2 * t - 1, 0.45) + 0.5;
        case Ease::InBounce: return 1 - OutBounce(1 - t);
        case Ease::OutBounce: return OutBounce(t);
        case Ease::InOutBounce:
            if (t < 0.5) return 0.5 * (1 - OutBounce(1 - 2 * t));
            return 0.5 * OutBounce(2 * t - 1) + 0.5;
    }
    // Reached only by a value outside the enum, which then eases linearly.
    return t;
}

}  // namespace

double EvaluateEase(Ease ease, double t) { return Evaluate(ease, t); }
float EvaluateEase(Ease ease, float t) { return static_cast<float>(Evaluate(ease, t)); }

const char* EaseName(Ease ease) {
    switch (ease) {
        case Ease::Linear: return "Linear";
        case Ease::InQuad: return "InQuad";
        case Ease::OutQuad: return "OutQuad";
        case Ease::InOutQuad: return "InOutQuad";
        case Ease::InCubic: return "InCubic";
        case Ease::OutCubic: return "OutCubic";
        case Ease::InOutCubic: return "InOutCubic";
        case Ease::InQuart: return "InQuart";
        case Ease::OutQuart: return "OutQuart";
        case Ease::InOutQuart: return "InOutQuart";
        case Ease::InSine: return "InSine";
        case Ease::OutSine: return "OutSine";
        case Ease::InOutSine: return "InOutSine";
        case Ease::InExpo: return "InExpo";
        case Ease::OutExpo: return "OutExpo";
        case Ease::InOutExpo: return "InOutExpo";
        case Ease::InBack: return "InBack";
        case Ease::OutBack: return "OutBack";
        case Ease::InOutBack: return "InOutBack";
        case Ease::InElastic: return "InElastic";
        case Ease::OutElastic: return "OutElastic";
        case Ease::InOutElastic: return "InOutElastic";
        case Ease::InBounce: return "InBounce";
        case Ease::OutBounce: return "OutBounce";
        case Ease::InOutBounce: return "InOutBounce";
    }
    return nullptr;
}

// A custom function wins over `ease`, takes t in float precision and is not pinned: what it
// returns at 0 and 1 is used as it is.
double EaseCurve::Evaluate(double t) const {
    if (custom) return custom(static_cast<float>(t));
    return EvaluateEase(ease, t);
}

}  // namespace engine
