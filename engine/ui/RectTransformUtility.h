#pragma once
// Conversions between screen points, world points and rectangles. Screen points are pixels,
// origin bottom-left, y up. `cam` is the canvas's camera: null for overlay canvases, whose
// world units are screen pixels.
#include "engine/core/Vector.h"
#include "engine/render/Camera.h"

namespace engine {

class RectTransform;

struct RectTransformUtility {
    // The ray through a screen point: from the camera, or straight into an overlay canvas.
    static Ray ScreenPointToRay(const Camera* cam, Vector2 screenPoint);
    // Where the ray through the screen point meets the rectangle's plane, in world space;
    // false when it runs parallel to the plane or the plane is behind the camera.
    static bool ScreenPointToWorldPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector3& worldPoint);
    // The same point in the rectangle's local space (relative to its pivot).
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* cam, Vector2& localPoint);
    // A world point on the screen; without a camera its x and y are the screen point.
    static Vector2 WorldToScreenPoint(const Camera* cam, Vector3 worldPoint);
    // Whether the screen point falls inside the rectangle (edges included).
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* cam = nullptr);
};

}  // namespace engine
