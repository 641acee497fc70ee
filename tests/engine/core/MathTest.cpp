/*
 * Pins down the conventions of the maths types with values worked out by hand: rounding of halves,
 * rotation order and handedness, depth range and byte colours. Results that pass through
 * trigonometry are compared with a tolerance, small whole-number cases exactly. The tests share no
 * state and need no engine, so a failure points straight at the type concerned.
 */
#include "engine/core/Color.h"
#include "engine/core/Mathf.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "gtest/gtest.h"
#include "tests/support/Approx.h"

using namespace engine;
using zorby_test::ExpectNear;


TEST(Mathf, RoundingRules) {
    struct Case { float in; int round, ceil, floor; };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 0.5 gives 0. Floor goes down
    // for negatives too, so -2.5 gives -3 where a plain cast would give -2.
    const Case cases[] = {{2.5f, 2, 3, 2}, {3.5f, 4, 4, 3}, {-2.5f, -2, -2, -3}, {0.5f, 0, 1, 0},
                          {1.49f, 1, 2, 1}, {-0.6f, -1, 0, -1}, {7.0f, 7, 7, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil) << c.in;
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor) << c.in;
    }
}

TEST(Mathf, ClampsMovesAndCompares) {
    EXPECT_EQ(Mathf::Clamp01(-3.0f), 0.0f);
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // Stops at the target: 9 + 3 would overshoot to 12. The step is a distance, so a positive 4
    // also moves down towards -10.
    EXPECT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 4.0f), -4.0f);
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // Takes the short way round: 10 - 350 = -340, and a full turn more is 20.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // Pitch 49 down, then yaw a quarter turn to the left: forward points down along -X.
    Quaternion q = Quaternion::Euler(49, -90, 0);
    // The pitch leaves cos 49 along +Z and sin 49 downwards; the yaw then swings the +Z part to
    // -X.
    float c = std::cos(49 * Mathf::Deg2Rad), s = std::sin(49 * Mathf::Deg2Rad);
    ExpectNear(q * Vector3::forward(), {-c, -s, 0});
    // Yaw 90 turns +Z into +X (left-handed, Y up).
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), {1, 0, 0});
    // Pitch 90 turns +Z into -Y.
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), {0, -1, 0});
    // Roll 90 turns +X into +Y.
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), {0, 1, 0});
    // Z first, then X, then Y.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::up()) * Quaternion::AngleAxis(20, Vector3::right()) *
                          Quaternion::AngleAxis(10, Vector3::forward());
    // Euler takes (x, y, z), and in a product the rightmost rotation reaches the vector first,
    // hence Y * X * Z.
    EXPECT_TRUE(Quaternion::Euler(20, 30, 10) == composed);
}

TEST(Quaternion, EulerAnglesRoundTrip) {
    // Pitches stay short of straight up or down (300 is -60), so each rotation has one triple
    // within 0 to 360 and the input itself can be expected back.
    const Vector3 cases[] = {{10, 20, 30}, {0, 270, 0}, {300, 45, 10}, {49, 270, 0}, {0, 0, 0}, {80, 190, 350}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        EXPECT_TRUE(Quaternion::Euler(back) == Quaternion::Euler(e)) << e.ToString() << " -> " << back.ToString();
        ExpectNear(back, e, 2e-3f);
    }
    ExpectNear(Quaternion::Euler(0, -90, 0).eulerAngles(), {0, 270, 0}, 2e-3f);
}

TEST(Quaternion, LookRotationAngleSlerpLerp) {
    Quaternion look = Quaternion::LookRotation({1, 0, 0});
    ExpectNear(look * Vector3::forward(), {1, 0, 0});
    ExpectNear(look * Vector3::up(), {0, 1, 0});
    // Not of unit length, so the direction must be normalised on the way.
    Quaternion down = Quaternion::LookRotation({0, -1, 1});
    ExpectNear(down * Vector3::forward(), Vector3(0, -1, 1).normalized());

    Quaternion a = Quaternion::identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    Quaternion l = Quaternion::Lerp(a, b, 0.5f);
    // Without normalising, the midpoint of these two would give (1 + cos 45) / 2, about 0.85.
    EXPECT_NEAR(Quaternion::Dot(l, l), 1.0f, 1e-5f);  // normalised
    EXPECT_NEAR(Quaternion::Angle(a, l), 45.0f, 1e-2f);
    EXPECT_TRUE(Quaternion::Slerp(a, b, 2.0f) == b);  // clamped
    // The dot product is the cosine of half the angle between them, so 90 degrees apart gives cos
    // 45.
    EXPECT_NEAR(Quaternion::Dot(a, b), std::cos(45 * Mathf::Deg2Rad), 1e-5f);
}

TEST(Matrix4x4, TrsInverseAndPerspective) {
    // Scale, then rotate, then move: (0, 0, 1) becomes (0, 0, 2), then (2, 0, 0), then (3, 2, 3).
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    ExpectNear(m.MultiplyPoint3x4({0, 0, 1}), {3, 2, 3});
    ExpectNear(m.inverse().MultiplyPoint3x4({3, 2, 3}), {0, 0, 1});
    Matrix4x4 p = Matrix4x4::Perspective(60, 1, 0.3f, 100);
    Vector3 ndc = p.MultiplyPoint({0, 0, 100});
    // Depth runs from -1 at the near plane to 1 at the far plane, with visible points at positive
    // z.
    EXPECT_NEAR(ndc.z, 1.0f, 1e-4f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
}

TEST(Color, ByteConversion) {
    Color32 c(Color(1, 0.5f, 0, 1));
    // 0.5 * 255 = 127.5 rounds up to 128, so the way back gives 128 / 255 and not 0.5.
    EXPECT_EQ(c, Color32(255, 128, 0, 255));
    EXPECT_TRUE(Color(c) == Color(1, 128 / 255.0f, 0, 1));
}
