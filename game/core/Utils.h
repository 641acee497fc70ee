#pragma once
// Stateless helpers used all over the game: the stored-timestamp clock, countdown texts,
// identifiers, colour parsing, planar geometry for area attacks, and a Bézier curve.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace brisko {

class Utils {
public:
    // Whole seconds since 1970-01-01 UTC (plus the server correction), truncated.
    static int timestamp();
    // Adopts the server's clock when it differs from ours by 5 s or more.
    static void SyncTime(const std::string& serverTimeISO8601);
    // "01:02:05", "02:05", "07", or "" for t <= 0.
    static std::string ParseTimeSeconds(int t, bool hasSecond);
    static std::string TimeSupply0(int number);
    static std::string FormatInt(int num);
    // 24 lowercase hex digits: the timestamp and two random 32-bit numbers.
    static std::string NewObjectId();
    // "e41b37" -> (0.894, 0.106, 0.216, 1); empty -> transparent black. Throws on non-hex text.
    static engine::Color ColorConvert(const std::string& hexadecimal);

    static bool IsEmpty(engine::Vector3 v);
    static float GetAspect();
    // Heading of b seen from a in the X-Z plane, from +Z towards +X, in (-180, 180].
    static float GetAngle(engine::Vector3 a, engine::Vector3 b);
    static float Get360Angle(engine::Vector3 a, engine::Vector3 b);
    static engine::Vector3 GetPosOutLine(engine::Vector3 post1, engine::Vector3 post2, float d);
    static std::vector<engine::Vector3> GetRectangleVertexs(engine::Vector3 center, engine::Vector2 centerOffset,
                                                            engine::Vector2 size);
    static bool IsPointInPolygon(engine::Vector3 point, const std::vector<engine::Vector3>& vertexs);

    // The clock behind timestamp(); tests set "now".
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    static void SetClock(Clock clock);
    static void ResetClock();
};

class Bezier {
public:
    Bezier(engine::Vector3 p0, engine::Vector3 p1, engine::Vector3 p2) : p0(p0), p1(p1), p2(p2) {}
    // t is clamped to [0, 1].
    engine::Vector3 GetPointAtTime(float t) const;
    const engine::Vector3 p0, p1, p2;
};

class DebugEx {
public:
    static void Log(const std::string& message, const std::string& color = "white");
    static void LogWarning(const std::string& message, const std::string& color = "yellow");
    static void LogError(const std::string& message, const std::string& color = "red");
};

}  // namespace brisko
