/*
 * Turns a clip name and a phase into one rigid transform for the whole figure: substring tests
 * pick the motion, the first match wins, and sines of the wrapped phase drive it.
 */
#include "front/FigurePose.h"

#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace front {

namespace {

constexpr float kPi = 3.14159265f;

// Heights in the figure's units (a figure stands about 2 tall), angles in degrees.
constexpr float kRunBob = 0.12f, kRunLean = 6.0f;
constexpr float kStrikeSwing = 18.0f, kStrikeLunge = 0.15f;
constexpr float kVictoryHop = 0.35f;

bool Has(const std::string& clip, const char* part) { return clip.find(part) != std::string::npos; }

engine::Matrix4x4 Pose(float rise, float forward, float pitch) {
    return engine::Matrix4x4::TRS(engine::Vector3(0.0f, rise, forward),
                                  engine::Quaternion::AngleAxis(pitch, engine::Vector3(1.0f, 0.0f, 0.0f)),
                                  engine::Vector3(1.0f, 1.0f, 1.0f));
}

}  // namespace

engine::Matrix4x4 FigurePose(const std::string& clip, float phase) {
    // Subtracting the floor wraps negative phases too: -0.25 becomes 0.75.
    const float p = phase - std::floor(phase);
    if (Has(clip, "run")) return Pose(kRunBob * std::fabs(std::sin(2.0f * kPi * p)), 0.0f, kRunLean);
    if (Has(clip, "attack") || Has(clip, "skill")) {
        const float swing = std::sin(kPi * p);
        // Squaring the sine starts and ends the tilt gently: at p = 0.25 the lunge is at 71% but
        // the pitch only at 50%, 9 degrees.
        return Pose(0.0f, kStrikeLunge * swing, kStrikeSwing * swing * swing);
    }
    if (Has(clip, "victory")) return Pose(kVictoryHop * std::fabs(std::sin(kPi * p)), 0.0f, 0.0f);
    return engine::Matrix4x4::identity();
}

}  // namespace front
