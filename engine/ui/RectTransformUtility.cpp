/*
 * Maps screen points onto the plane of a RectTransform and back. Hit testing runs as a chain: the
 * screen point becomes a ray, the ray is cut with the rectangle's plane, the world hit is turned
 * into local space, and the result is tested against rect(). A failure at an earlier step ends the
 * chain with false. The functions keep no state between calls.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Overlay rays start this far in front of the canvas plane so that children pushed forward
// along z are still met.
constexpr float kOverlayRayStart = 100000.0f;
}  // namespace

Ray RectTransformUtility::ScreenPointToRay(const Camera* cam, Vector2 screenPoint) {
    if (cam) return cam->ScreenPointToRay({screenPoint.x, screenPoint.y, 0.0f});
    return Ray({screenPoint.x, screenPoint.y, -kOverlayRayStart}, Vector3::forward());
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* cam,
                                                              Vector3& worldPoint) {
    // On every false return worldPoint keeps the value the caller gave it.
    if (!rect) {
        Log::Error("RectTransformUtility: no rectangle to convert the screen point {} into",
                   screenPoint.ToString());
        return false;
    }
    // Must come before the position and rotation are read: a queued layout change in an ancestor
    // would otherwise leave the plane at its old place.
    rect->SyncChain();
    Ray ray = ScreenPointToRay(cam, screenPoint);
    const Transform* t = rect->transform();
    Vector3 normal = t->rotation() * Vector3::back();
    float facing = Vector3::Dot(ray.direction, normal);
    if (std::fabs(facing) < 1e-6f) return false;
    // The sign of the normal cancels out. For an overlay rect at z = 0, the origin at z = -100000
    // gives -100000 / -1 = 100000.
    float distance = Vector3::Dot(t->position() - ray.origin, normal) / facing;
    if (distance < 0.0f || !std::isfinite(distance)) return false;
    worldPoint = ray.GetPoint(distance);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform* rect,
                                                              Vector2 screenPoint,
                                                              const Camera* cam,
                                                              Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, cam, world)) return false;
    // Scaled flat (a pop-in starting from 0) it has no inside to map to.
    Vector3 scale = rect->transform()->lossyScale();
    if (std::fabs(scale.x) < 1e-6f || std::fabs(scale.y) < 1e-6f) return false;
    Vector3 local = rect->transform()->InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* cam, Vector3 worldPoint) {
    if (!cam) return {worldPoint.x, worldPoint.y};
    Vector3 s = cam->WorldToScreenPoint(worldPoint);
    return {s.x, s.y};
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform* rect,
                                                        Vector2 screenPoint, const Camera* cam) {
    Vector2 local;
    // The order matters: local is filled in only on success, and success also proves that rect is
    // not null.
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, cam, local) &&
           rect->rect().Contains(local);
}

}  // namespace engine
