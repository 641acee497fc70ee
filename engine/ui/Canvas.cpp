/*
 * Places root canvases on the screen or in front of a camera, and answers which canvas above
 * decides a nested one's mode, sorting and camera. DriveRoot sizes the rect through DriveSize,
 * writes the Transform and records what it wrote in mDriven. Settled compares that record with the
 * present state, telling whether another drive would change anything. The record covers only
 * parentless canvases without a camera. Enabled canvases are kept in the CanvasRegistry, which
 * also hears of parent changes.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/Engine.h"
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

// An unknown name is kept as given while the first layer's index stands in for it. The index is
// worked out here, against the list as it stands at the call.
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

// The field table writes the members directly, past the setters, so the layer index is settled and
// unusable numbers are replaced here.
void Canvas::OnFieldsApplied() {
    set_sortingLayerName(mSortingLayerName);
    if (!(std::isfinite(planeDistance) && planeDistance > 0.0f)) {
        Log::Error("Canvas '{}': plane distance {} must be above 0; using 100",
                   gameObject()->name(), planeDistance);
        planeDistance = 100.0f;
    }
    // DriveSize divides the screen size by this factor, so it must stay finite and above 0. The
    // negated test turns NaN away too.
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
    // Only a root canvas in a screen mode is scaled by its CanvasScaler; a nested or world-space
    // one reports its stored factor.
    if (renderMode != RenderMode::WorldSpace && isRootCanvas()) return RootScaleFactor();
    return mScaleFactor;
}

float Canvas::RootScaleFactor() const {
    const CanvasScaler* scaler = mScaler.Get(gameObject());
    if (scaler && scaler->enabled())
        return scaler->ComputeScaleFactor(Screen::width(), Screen::height());
    return mScaleFactor;
}

// The search starts at `go` itself, so callers looking above a canvas pass its parent. Disabled
// canvases are passed over, and a null `go` gives null.
Canvas* FindCanvasAbove(const GameObject* go) {
    for (const Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        for (auto& component : t->gameObject()->components())
            if (Canvas* c = component->As<Canvas>(); c && c->enabled()) return c;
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
        // The loop step then moves on to this canvas's parent. With canvases A > B > C, a call on
        // C finds B, then A, then nothing, and returns A.
        p = c->transform();
    }
    return root;
}

// Climbs to the nearest canvas that overrides sorting, this one included, or to the root when none
// does.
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

// The root's mode decides for nested canvases. Camera mode without a camera counts as overlay,
// matching DriveRoot, which then places the canvas in screen pixels.
bool Canvas::isScreenOverlay() const {
    const Canvas* root = rootCanvas();
    return root->renderMode == RenderMode::ScreenSpaceOverlay ||
           (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera);
}

// Null means an overlay, where no camera is involved. A world-space root with no camera of its own
// falls back to the main one.
Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (isScreenOverlay()) return nullptr;
    if (root->renderMode == RenderMode::WorldSpace && !root->worldCamera) return Camera::main();
    return root->worldCamera.get();
}

RectTransform* Canvas::rectTransform() const {
    if (RectTransform* rt = mRect.Get(gameObject())) return rt;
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
void Canvas::OnTransformParentChanged() {
    // Both lookups may come back null, in which case there is no registry to tell.
    if (Engine* e = Engine::TryCurrent())
        if (auto* registry = e->FindService<CanvasRegistry>()) registry->CanvasMoved();
}

namespace {
struct ScreenPixels {
    int width, height;
};
ScreenPixels CurrentScreen() {
    const ScreenState& s = Engine::Current().screen();
    // At least one pixel each way: a height of 0 would give a rect height of 0, which DriveRoot
    // divides by in camera mode.
    return {std::max(1, s.width), std::max(1, s.height)};
}
}  // namespace

// Sets the rect from the screen and returns the scale used. At 1920x1080 and scale 1.5 the size is
// 1280x720 canvas units, while the anchored position is the middle in pixels, (960, 540). The
// fields are written directly; DriveRoot calls AfterDrive once the Transform is in place too.
float Canvas::DriveSize(RectTransform& rt) const {
    ScreenPixels px = CurrentScreen();
    const CanvasScaler* scaler = mScaler.Get(gameObject());
    float scale = scaler && scaler->enabled() ? scaler->ComputeScaleFactor(px.width, px.height)
                                              : mScaleFactor;
    // Sized for another screen or scale than the last drive placed it for: that one is over.
    if (px.width != mDriven.width || px.height != mDriven.height || scale != mDriven.factor)
        mDriven.valid = false;
    Vector2 screen(static_cast<float>(px.width), static_cast<float>(px.height));
    rt.mAnchorMin = rt.mAnchorMax = Vector2::zero();
    rt.mPivot = {0.5f, 0.5f};
    rt.mSizeDelta = screen / scale;
    rt.mAnchoredPosition = screen * 0.5f;
    return scale;
}

void Canvas::DriveRoot(RectTransform& rt) const {
    float scale = DriveSize(rt);
    Vector2 half = rt.mAnchoredPosition;  // the screen's middle, as DriveSize just set it

    Transform* t = transform();
    Vector3 position(half.x, half.y, 0.0f);
    Quaternion rotation = Quaternion::identity();
    float worldScale = scale;
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
    if (cam) {
        Transform* ct = cam->transform();
        // A distance set to 0 or less by code would fold the canvas into the camera.
        float distance = std::isfinite(planeDistance) ? std::max(planeDistance, 0.01f) : 100.0f;
        position = ct->position() + ct->forward() * distance;
        rotation = ct->rotation();
        // The canvas must fill the camera's view from top to bottom at that distance. An
        // orthographic size of 5 shows 10 units, so a rect 720 high gets a world scale of 10 /
        // 720, about 0.0139.
        float visibleHeight =
            cam->orthographic
                ? 2.0f * cam->orthographicSize
                : 2.0f * distance * std::tan(cam->fieldOfView * Mathf::Deg2Rad * 0.5f);
        worldScale = visibleHeight / rt.mSizeDelta.y;
    }
    if (t->parent()) {
        t->SetPositionAndRotation(position, rotation);
        // The local scale has to cancel the parent's: a world scale of 1.5 under a parent scaled
        // by 3 becomes 0.5. A parent axis of 0 can't be cancelled, so the value is used undivided.
        Vector3 parentScale = t->parent()->lossyScale();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        t->set_localScale({div(worldScale, parentScale.x), div(worldScale, parentScale.y),
                           div(worldScale, parentScale.z)});
    } else {
        // At the root the local values are the world ones: a canvas that stays where it is,
        // pass after pass, is left alone. The values compared are the very ones the setters
        // would store (the rotation normalised; the identity is so already).
        Vector3 lp = t->localPosition(), ls = t->localScale();
        Quaternion lr = t->localRotation();
        Quaternion stored = cam ? rotation.normalized() : rotation;
        if (lp.x != position.x || lp.y != position.y || lp.z != position.z) t->set_position(position);
        if (lr.x != stored.x || lr.y != stored.y || lr.z != stored.z || lr.w != stored.w)
            t->set_rotation(rotation);
        if (ls.x != worldScale || ls.y != worldScale || ls.z != worldScale)
            t->set_localScale({worldScale, worldScale, worldScale});
    }
    // Read back after the setters, as under a parent the local position differs from the one
    // computed above. Settled checks it to notice a later move.
    Vector3 lp = t->localPosition();
    rt.mWritten = {lp.x, lp.y};
    rt.mHasWritten = true;
    // Valid only without a camera or a parent, since either can move and Settled compares neither.
    mDriven = {!cam && !t->parent(), &rt, std::max(1, Screen::width()), std::max(1, Screen::height()),
               scale};
    rt.AfterDrive();
}

// True only when a new drive would write the same placement again. Exact float comparison works
// because both sides come from the same arithmetic on the same inputs; any doubt gives false,
// which costs no more than one further drive.
bool Canvas::Settled(const RectTransform& rt, const ScreenState& screen) const {
    const Driven& d = mDriven;
    // A camera assigned since the last drive also ends the record, as the canvas then belongs in
    // front of it.
    if (!d.valid || d.rect != &rt || (renderMode == RenderMode::ScreenSpaceCamera && worldCamera))
        return false;
    const int w = std::max(1, screen.width), h = std::max(1, screen.height);
    if (w != d.width || h != d.height) return false;
    // The factor a drive would use now (the scaler answers from memory while its settings hold).
    const CanvasScaler* scaler = mScaler.Get(gameObject());
    const float factor =
        scaler && scaler->enabled() ? scaler->ComputeScaleFactor(w, h) : mScaleFactor;
    if (factor != d.factor) return false;
    // Where that drive put the Transform (at the root, so local is world), and nobody since.
    const Transform* t = gameObject()->transform();
    if (t->parent()) return false;
    Vector3 lp = t->localPosition(), ls = t->localScale();
    Quaternion lr = t->localRotation();
    // For 1920x1080 at factor 1.5 this expects position (960, 540, 0), no rotation and a scale of
    // 1.5 on each axis, with mWritten still holding (960, 540).
    return lp.x == w * 0.5f && lp.y == h * 0.5f && lp.z == 0.0f && lr.x == 0.0f && lr.y == 0.0f &&
           lr.z == 0.0f && lr.w == 1.0f && ls.x == d.factor && ls.y == d.factor &&
           ls.z == d.factor && rt.mHasWritten && rt.mWritten.x == lp.x && rt.mWritten.y == lp.y;
}

}  // namespace engine
