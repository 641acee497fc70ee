#pragma once
// Cameras: perspective or orthographic projection and the screen/world conversions.
// Screen points are pixels with the origin at the bottom-left corner, y up; a screen point's
// z is the distance in front of the camera in world units.
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector.h"

namespace engine {

struct Ray {
    Vector3 origin;
    Vector3 direction;  // unit length
    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.normalized()) {}
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Behaviour {
public:
    static constexpr const char* kTypeName = "Camera";
    static void DeclareFields(class FieldTable& t);

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1.0f);
    int cullingMask = ~0;
    float depth = 0.0f;  // cameras draw in increasing depth

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    // World -> camera space (camera looks along +Z).
    Matrix4x4 worldToCameraMatrix() const;
    // Camera space -> clip space, x right, y up, z in [-1, 1].
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    // From the near plane through the screen point.
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* main();
    // Enabled cameras in depth order.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

// Tracks the enabled cameras of one engine.
class CameraRegistry : public EngineService {
public:
    explicit CameraRegistry(Engine&) {}
    std::vector<Camera*> cameras;
};

}  // namespace engine
