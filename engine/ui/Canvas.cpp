#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default", "UI"};
    return layers;
}

int LayerIndex(const std::string& name) {
    const auto& layers = Layers();
    auto it = std::find(layers.begin(), layers.end(), name);
    return it == layers.end() ? -1 : static_cast<int>(it - layers.begin());
}
}  // namespace

void Canvas::DeclareFields(FieldTable& t) {
    EnumNames<RenderMode>::Set({{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                {"WorldSpace", RenderMode::WorldSpace}});
    t.Field("renderMode", &Canvas::renderMode)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("sortingLayerName", &Canvas::mSortingLayerName)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("planeDistance", &Canvas::planeDistance)
        .Field("scaleFactor", &Canvas::mScaleFactor);
}

void Canvas::SetSortingLayers(std::vector<std::string> names) {
    if (names.empty()) {
        Log::Error(
            "Canvas: a list of sorting layers needs at least one name; keeping the current list");
        return;
    }
    Layers() = std::move(names);
}

const std::vector<std::string>& Canvas::sortingLayers() {
    return Layers();
}

void Canvas::set_sortingLayerName(const std::string& name) {
    mSortingLayerName = name;
    int index = LayerIndex(name);
    if (index < 0) {
        Log::Warning("Canvas '{}': unknown sorting layer '{}'; it sorts as '{}'",
                     gameObject() ? gameObject()->name() : "?", name, Layers().front());
        index = 0;
    }
    mSortingLayerIndex = index;
}

void Canvas::OnFieldsApplied() {
    set_sortingLayerName(mSortingLayerName);
    if (!(std::isfinite(planeDistance) && planeDistance > 0.0f)) {
        Log::Error("Canvas '{}': plane distance {} must be above 0; using 100",
                   gameObject()->name(), planeDistance);
        planeDistance = 100.0f;
    }
    if (!(std::isfinite(mScaleFactor) && mScaleFactor > 0.0f)) {
        Log::Error("Canvas '{}': scale factor {} must be above 0; using 1", gameObject()->name(),
                   mScaleFactor);
        mScaleFactor = 1.0f;
    }
}

void Canvas::set_scaleFactor(float f) {
    if (!(std::isfinite(f) && f > 0.0f)) {
        Log::Error("Canvas '{}': scale factor {} must be above 0; ignored", gameObject()->name(),
                   f);
        return;
    }
    mScaleFactor = f;
}

float Canvas::scaleFactor() const {
    if (renderMode != RenderMode::WorldSpace && isRootCanvas()) {
        auto* scaler = gameObject()->GetComponent<CanvasScaler>();
        if (scaler && scaler->enabled())
            return scaler->ComputeScaleFactor(Screen::width(), Screen::height());
    }
    return mScaleFactor;
}

Canvas* FindCanvasAbove(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (Canvas* c : t->gameObject()->GetComponents<Canvas>())
            if (c->enabled()) return c;
    return nullptr;
}

bool Canvas::isRootCanvas() const {
    Transform* p = transform()->parent();
    return !p || !FindCanvasAbove(p->gameObject());
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* p = transform()->parent(); p; p = p->parent()) {
        Canvas* c = FindCanvasAbove(p->gameObject());
        if (!c) break;
        root = c;
        p = c->transform();
    }
    return root;
}

const Canvas* Canvas::sortingCanvas() const {
    const Canvas* c = this;
    while (!c->overrideSorting) {
        Transform* p = c->transform()->parent();
        Canvas* above = p ? FindCanvasAbove(p->gameObject()) : nullptr;
        if (!above) break;
        c = above;
    }
    return c;
}

bool Canvas::isScreenOverlay() const {
    const Canvas* root = rootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceOverlay ||
           (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera);
}

Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (isScreenOverlay()) return nullptr;
    if (root->renderMode == RenderMode::WorldSpace && !root->worldCamera) return Camera::main();
    return root->worldCamera.get();
}

RectTransform* Canvas::rectTransform() const {
    return EnsureRectTransform(gameObject());
}

void Canvas::Awake() {
    rectTransform();
}
void Canvas::OnEnable() {
    CanvasRegistry::Get().Add(this);
}
void Canvas::OnDisable() {
    CanvasRegistry::Get().Remove(this);
}

void Canvas::DriveRoot(RectTransform& rt) const {
    float scale = scaleFactor();
    Vector2 screen(static_cast<float>(std::max(1, Screen::width())),
                   static_cast<float>(std::max(1, Screen::height())));
    rt.mAnchorMin = rt.mAnchorMax = Vector2::zero();
    rt.mPivot = {0.5f, 0.5f};
    rt.mSizeDelta = screen / scale;
    rt.mAnchoredPosition = screen * 0.5f;

    Transform* t = transform();
    Vector3 position(screen.x * 0.5f, screen.y * 0.5f, 0.0f);
    Quaternion rotation = Quaternion::identity();
    float worldScale = scale;
    if (Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr) {
        Transform* ct = cam->transform();
        // A distance set to 0 or less by code would fold the canvas into the camera.
        float distance = std::isfinite(planeDistance) ? std::max(planeDistance, 0.01f) : 100.0f;
        position = ct->position() + ct->forward() * distance;
        rotation = ct->rotation();
        float visibleHeight =
            cam->orthographic
                ? 2.0f * cam->orthographicSize
                : 2.0f * distance * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
        worldScale = visibleHeight / rt.mSizeDelta.y;
    }
    t->SetPositionAndRotation(position, rotation);
    Vector3 parentScale = t->parent() ? t->parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    t->set_localScale({div(worldScale, parentScale.x), div(worldScale, parentScale.y),
                       div(worldScale, parentScale.z)});
    Vector3 lp = t->localPosition();
    rt.mWritten = {lp.x, lp.y};
    rt.mHasWritten = true;
}

}  // namespace engine
