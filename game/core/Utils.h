#pragma once
// Stateless helpers used all over the game: the stored-timestamp clock, countdown texts,
// identifiers, colour parsing, planar geometry for area attacks, and a Bézier curve.
#include <chrono>
#include <exception>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {
class Animation;
class Canvas;
class GameObject;
class Image;
class Transform;
}  // namespace engine

namespace brisko {

class Utils {
public:
    // Whole seconds since 1970-01-01 UTC (plus the server correction), truncated.
    static int timestamp();
    // Adopts the server's clock when it differs from ours by 5 s or more. The text is an ISO 8601
    // date, optionally with a time (seconds and fraction optional) and a zone ("Z", "+05:30",
    // "+0530", "+05"); without a zone it is UTC. Anything else is logged and changes nothing.
    static void SyncTime(const std::string& serverTimeISO8601);
    // "01:02:05", "02:05", "07", or "" for t <= 0.
    static std::string ParseTimeSeconds(int t, bool hasSecond);
    static std::string TimeSupply0(int number);
    static std::string FormatInt(int num);
    // 24 lowercase hex digits: the timestamp and two random 31-bit numbers from the system's
    // entropy (never the engine's seeded stream).
    static std::string NewObjectId();
    // "e41b37" -> (0.894, 0.106, 0.216, 1); empty -> transparent black. Throws on anything but
    // bare hex digits ("0x", signs and spaces included).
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

    // ---- scene objects and effects (templates are prefab roots) ----
    // A copy under `parent` at local zero, unit scale, no rotation.
    static engine::GameObject* CreateGameObject(const engine::GameObject* prefab, engine::Transform* parent);
    static engine::GameObject* CreateGameObjectWithName(const std::string& path, engine::Transform* parent);
    static bool LoadSpriteFromAltas(const std::string& atlasName, const std::string& spriteName, engine::Image* image);
    // A pooled effect at a world position; it goes back to the pool after `durtion` (or its
    // longest particle system).
    static void PlayEffectUsePool(const engine::GameObject* prefab, engine::Vector3 pos, float durtion);
    static void PlayEffect(const engine::GameObject* prefab, engine::Vector3 pos, engine::Quaternion rotation,
                           float durtion);
    static void PlayEffect(const engine::GameObject* prefab, engine::Transform* attach, float durtion);
    static engine::GameObject* PlayEffectNoDestroy(const engine::GameObject* prefab, engine::Transform* attach);
    static void PlayEffectWithName(const std::string& path, engine::Vector3 pos, engine::Quaternion rotation,
                                   float durtion);
    static void PlayEffectWithName(const std::string& path, engine::Transform* attach, float durtion);
    // Plays the default clip backwards from its end.
    static void PlayBack(engine::Animation* animation);
    // World point -> the canvas rectangle's local point (x, y, 0); zero when it misses the plane.
    static engine::Vector3 World2Canvas(engine::Canvas* canvas, engine::Vector3 worldPos);
    static engine::Vector3 RealCanvas(engine::Canvas* canvas, engine::Vector3 screenPos);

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

// A thin layer over touch input; the first touch is touch 0.
class InputHelper {
public:
    static int touchCount();
    static bool IsPress();
    static bool IsPressed();
    static bool IsUped();
    static engine::Vector3 TouchPos();
    static engine::Vector3 TouchDeltaPos();
    static float TouchDeltaTime();
    static bool IsPointerOverGameObject();
};

class DebugEx {
public:
    static void Log(const std::string& message, const std::string& color = "white");
    static void LogWarning(const std::string& message, const std::string& color = "yellow");
    static void LogError(const std::string& message, const std::string& color = "red");
    static void LogException(const std::exception& e);
    // Marks a point worth stopping at; there is no debugger pause here, so it is logged.
    static void Break();
    static void DrawLine(engine::Vector3 start, engine::Vector3 end);
    static void DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color);
    static void DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color, float duration);
    static void DrawLine(engine::Vector3 start, engine::Vector3 end, engine::Color color, float duration,
                         bool depthTest);
};

}  // namespace brisko
