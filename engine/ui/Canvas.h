#pragma once
// The root of a piece of UI: how it maps to the screen and in which order it draws.
//
// Canvas space of a root screen canvas: its RectTransform is sized to the screen divided by
// the scale factor (so the layout sees the reference resolution), pivot in the middle.
//  - Overlay (or camera mode without a camera): the canvas object sits at world position
//    (width/2, height/2, 0) with scale = scale factor, so one world unit is one screen pixel
//    with the origin at the bottom-left, and screen points need no camera.
//  - Camera: the canvas faces the camera at planeDistance in front of it, scaled to fill the
//    view exactly; screen points go through that camera.
//  - World: placed and sized like any object; screen points go through worldCamera, or the
//    main camera when none is set.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {

class CanvasScaler;
class FieldTable;
class RectTransform;
struct ScreenState;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Behaviour {
public:
    static constexpr const char* kTypeName = "Canvas";
    static void DeclareFields(FieldTable& t);

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;  // higher draws on top; a nested canvas uses it only with overrideSorting
    bool overrideSorting = false;  // a nested canvas sorts on its own instead of inside its parent
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;  // camera mode: how far in front of the camera, above 0

    const std::string& sortingLayerName() const { return mSortingLayerName; }
    // An unknown name logs a warning and sorts as the first layer.
    void set_sortingLayerName(const std::string& name);
    int sortingLayerIndex() const { return mSortingLayerIndex; }
    // Sorting layers from the bottom up; "Default" and "UI" unless the game sets its own.
    static void SetSortingLayers(std::vector<std::string> names);
    static const std::vector<std::string>& sortingLayers();

    // The CanvasScaler's factor on a root screen canvas; otherwise the canvas's own.
    float scaleFactor() const;
    void set_scaleFactor(float f);
    // No enabled canvas above this one.
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas whose sorting order this one draws with (itself when root or overriding).
    const Canvas* sortingCanvas() const;
    // Screen points map to canvas space without a camera (overlay, or camera mode without one).
    bool isScreenOverlay() const;
    // The camera screen points go through for this canvas; null for overlay.
    Camera* eventCamera() const;
    RectTransform* rectTransform() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsApplied() override;
    void OnTransformParentChanged() override;

private:
    friend class RectTransform;
    // Sizes a root screen canvas from the screen and scaler; DriveRoot also places it in front
    // of the screen or its camera.
    float DriveSize(RectTransform& rt) const;  // gives the scale factor it used
    void DriveRoot(RectTransform& rt) const;
    // The scale factor of a canvas known to be a root screen canvas.
    float RootScaleFactor() const;
    // Whether DriveRoot would find nothing to do: the screen and scale of the last drive, no
    // camera to follow, and the Transform where that drive left it.
    bool Settled(const RectTransform& rt, const ScreenState& screen) const;

    // What the last DriveRoot was made from; valid when it placed the canvas at the root of
    // its scene and not in front of a camera, and no sizing for another screen came since.
    struct Driven {
        bool valid = false;
        const RectTransform* rect = nullptr;
        int width = 0, height = 0;  // the screen, at least 1 x 1
        float factor = 0.0f;        // the scale factor
    };
    mutable Driven mDriven;
    float mScaleFactor = 1.0f;
    CachedComponent<CanvasScaler> mScaler;
    CachedComponent<RectTransform> mRect;
    std::string mSortingLayerName = "Default";
    int mSortingLayerIndex = 0;
};

// The nearest enabled canvas at or above an object, or null.
Canvas* FindCanvasAbove(const GameObject* go);

}  // namespace engine
