/*
 * Converts points between world, camera, viewport and screen space and tracks the enabled cameras.
 * Going out, a world point passes through the view and projection matrices to the viewport (0..1)
 * and is then scaled to pixels; coming back, CameraSpaceAt undoes the projection at a chosen
 * depth. Cameras enter and leave the engine's registry in OnEnable and OnDisable, and main and
 * allCameras read it.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"

namespace engine {

void Camera::DeclareFields(FieldTable& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("depth", &Camera::depth);
}

// At least 1, so aspect and the screen conversions never divide by zero.
int Camera::pixelWidth() const { return std::max(1, Screen::width()); }
int Camera::pixelHeight() const { return std::max(1, Screen::height()); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Unit scale keeps the object's own scale out, so camera-space z stays a distance in world
    // units.
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (!orthographic) return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
    Matrix4x4 m;
    float h = orthographicSize, w = orthographicSize * aspect();
    m.m[0][0] = 1.0f / w;
    m.m[1][1] = 1.0f / h;
    // Maps near to -1 and far to 1: with planes at 1 and 3 the scale is 1 and the offset -2, so z
    // 1 gives -1 and z 3 gives 1.
    m.m[2][2] = 2.0f / (farClipPlane - nearClipPlane);
    m.m[3][2] = -(farClipPlane + nearClipPlane) / (farClipPlane - nearClipPlane);
    return m;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(world);
    Vector3 ndc = projectionMatrix().MultiplyPoint(c);
    // z is the camera-space depth, not the projected one, because ViewportToWorldPoint needs it to
    // get back to the same point.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, c.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    return {s.x / pixelWidth(), s.y / pixelHeight(), s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

// Camera-space point at depth z through a viewport point.
static Vector3 CameraSpaceAt(const Camera& cam, Vector3 v, float z) {
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    if (cam.orthographic) return {nx * cam.orthographicSize * cam.aspect(), ny * cam.orthographicSize, z};
    // At 90 degrees ty is 1, so the top edge (v.y = 1) at z 10 lies 10 units up.
    float ty = std::tan(cam.fieldOfView * Mathf::Deg2Rad * 0.5f);
    return {nx * ty * cam.aspect() * z, ny * ty * z, z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    Matrix4x4 camToWorld = Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one());
    return camToWorld.MultiplyPoint3x4(CameraSpaceAt(*this, v, v.z));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vector3 v) const {
    Matrix4x4 camToWorld = Matrix4x4::TRS(transform()->position(), transform()->rotation(), Vector3::one());
    Vector3 nearPoint = camToWorld.MultiplyPoint3x4(CameraSpaceAt(*this, v, nearClipPlane));
    // A second point one unit deeper gives the direction for both projections; Ray normalises it.
    Vector3 farPoint = camToWorld.MultiplyPoint3x4(CameraSpaceAt(*this, v, nearClipPlane + 1.0f));
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

void Camera::OnEnable() { Engine::Current().GetService<CameraRegistry>().cameras.push_back(this); }

void Camera::OnDisable() {
    auto& list = Engine::Current().GetService<CameraRegistry>().cameras;
    // The registry holds plain pointers, so a camera must be taken out before it is destroyed.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<Camera*> Camera::allCameras() {
    // Sorts a copy, since main depends on the registry's enabling order; the stable sort keeps
    // that order among equal depths.
    auto list = Engine::Current().GetService<CameraRegistry>().cameras;
    std::stable_sort(list.begin(), list.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return list;
}

Camera* Camera::main() {
    for (Camera* c : Engine::Current().GetService<CameraRegistry>().cameras)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return nullptr;
}

}  // namespace engine
