#include <cmath>
#include <ostream>
#include <string>

#include "engine/tween/Ease.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

// One family's in/out/in-out trio and a value its "in" curve must give at t = 0.5.
struct Family {
    Ease in, out, inOut;
    double inAtHalf;
    bool inOutFromIn;  // in-out is the in curve squeezed into each half (not so for elastic/back)
};

const Family kFamilies[] = {
    {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, 0.25, true},
    {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, 0.125, true},
    {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, 0.0625, true},
    {Ease::InSine, Ease::OutSine, Ease::InOutSine, 1.0 - std::cos(std::acos(-1.0) / 4), true},
    {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, 0.03125, true},
    {Ease::InBack, Ease::OutBack, Ease::InOutBack, -0.0876975, false},
    {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, -0.015625, false},
    {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, 0.234375, true},
};

class EaseFamily : public ::testing::TestWithParam<Family> {};

// "Quad" for the quadratic trio, in test names, listings and failure messages.
std::string Name(const Family& f) { return std::string(EaseName(f.in)).substr(2); }
void PrintTo(const Family& f, std::ostream* os) { *os << Name(f); }
std::string FamilyName(const ::testing::TestParamInfo<Family>& info) { return Name(info.param); }

}  // namespace

TEST_P(EaseFamily, EndPointsAreExactAndTheCurvesMirrorEachOther) {
    const Family& f = GetParam();
    for (Ease e : {f.in, f.out, f.inOut}) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_EQ(EvaluateEase(e, 0.0), 0.0);
        EXPECT_EQ(EvaluateEase(e, 1.0), 1.0);
        EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f);
    }
    EXPECT_NEAR(EvaluateEase(f.in, 0.5), f.inAtHalf, 1e-6);
    EXPECT_NEAR(EvaluateEase(f.inOut, 0.5), 0.5, 1e-9);
    for (double t : {0.1, 0.3, 0.45, 0.7, 0.9}) {
        SCOPED_TRACE(t);
        // Out is the in curve turned around; in-out is symmetric about its middle.
        EXPECT_NEAR(EvaluateEase(f.out, t), 1.0 - EvaluateEase(f.in, 1.0 - t), 1e-9);
        EXPECT_NEAR(EvaluateEase(f.inOut, t), 1.0 - EvaluateEase(f.inOut, 1.0 - t), 1e-9);
        if (f.inOutFromIn && t < 0.5) {
            EXPECT_NEAR(EvaluateEase(f.inOut, t), EvaluateEase(f.in, 2 * t) / 2, 1e-9);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Penner, EaseFamily, ::testing::ValuesIn(kFamilies), FamilyName);

TEST(Ease, LinearOvershootAndInputsOutsideTheRange) {
    EXPECT_DOUBLE_EQ(EvaluateEase(Ease::Linear, 0.3), 0.3);
    // Back and elastic leave 0..1 on the way; the others stay inside.
    double backMax = 0, elasticMax = 0, quadMax = 0;
    for (int i = 1; i < 100; ++i) {
        double t = i / 100.0;
        backMax = std::max(backMax, EvaluateEase(Ease::OutBack, t));
        elasticMax = std::max(elasticMax, EvaluateEase(Ease::OutElastic, t));
        quadMax = std::max(quadMax, EvaluateEase(Ease::OutQuad, t));
    }
    EXPECT_NEAR(backMax, 1.1, 0.01);  // about 10% overshoot
    EXPECT_GT(elasticMax, 1.2);
    EXPECT_LE(quadMax, 1.0);
    // Progress outside 0..1 is held at the ends.
    EXPECT_EQ(EvaluateEase(Ease::OutElastic, -0.5), 0.0);
    EXPECT_EQ(EvaluateEase(Ease::InBack, 1.5), 1.0);
}

TEST(Ease, ACustomCurveReplacesTheEquation) {
    EaseCurve curve;
    EXPECT_NEAR(curve.Evaluate(0.5), 0.75, 1e-9);  // out-quad unless told otherwise
    curve.custom = [](float t) { return t * t * t; };
    EXPECT_NEAR(curve.Evaluate(0.5), 0.125, 1e-7);
}
