#pragma once
// The layout rectangle of a UI object, a component beside its Transform. The Transform stays
// the object's transform: its local position is the pivot's place in the parent's local space,
// kept in step with the anchors inside the parent's rectangle.
//
// Layout, in the parent's local space (parent rect P, or an empty rect at the origin when the
// parent has no RectTransform):
//   anchor box    = P.min + P.size * anchorMin  ..  P.min + P.size * anchorMax
//   own size      = anchor box size + sizeDelta
//   localPosition = anchor box min + anchor box size * pivot + anchoredPosition
// rect is in the object's own local space, relative to the pivot.
//
// Moving the Transform directly (a tween on the local position, SetParent keeping the world
// place) is picked up the next time the layout is read: anchoredPosition follows the Transform.
// A parent that changes size moves its children so that their anchoredPositions stay.
//
// Layout work follows what changed. A setter places the object at once, and its children (and
// theirs, as far as rects change) when its rect moved or grew. What changes from outside -- a
// new parent, a canvas switched on, the screen or the scaler -- queues the objects concerned
// for the next layout pass of the CanvasRegistry, which lays out only those and the children of
// any whose rect changed. A frame in which nothing changed lays out nothing.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Vector.h"
#include "engine/ui/Rect.h"

namespace engine {

class Canvas;
class CanvasRegistry;
class FieldTable;
struct ScreenState;

class RectTransform final : public Component {
public:
    static constexpr const char* kTypeName = "RectTransform";
    static void DeclareFields(FieldTable& t);
    RectTransform();
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return mAnchorMin; }
    void set_anchorMin(Vector2 v);
    Vector2 anchorMax() const { return mAnchorMax; }
    void set_anchorMax(Vector2 v);
    // Normalised point of the rect that sits at the local position; (0, 0) is bottom-left.
    Vector2 pivot() const { return mPivot; }
    void set_pivot(Vector2 v);
    // The pivot's offset from its reference point inside the anchor box.
    Vector2 anchoredPosition() const;
    void set_anchoredPosition(Vector2 v);
    // Size minus the anchor box size (the size itself while both anchors coincide).
    Vector2 sizeDelta() const { return mSizeDelta; }
    void set_sizeDelta(Vector2 v);
    // Bottom-left and top-right corners relative to the anchor box corners.
    Vector2 offsetMin() const;
    void set_offsetMin(Vector2 v);
    Vector2 offsetMax() const;
    void set_offsetMax(Vector2 v);

    // In the object's local space, relative to the pivot.
    Rect rect() const;
    // Bottom-left, top-left, top-right, bottom-right; local or world space.
    void GetLocalCorners(Vector3 out[4]) const;
    void GetWorldCorners(Vector3 out[4]) const;
    // Makes the rect `size` long along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The parent's RectTransform, or null.
    RectTransform* parentRect() const;
    // Brings the Transforms of this object and everything below it in line with the layout.
    void ForceUpdateRectTransforms();
    // Brings this object's ancestors and then itself in line (world placement is then exact).
    void SyncChain() const;

    // How often this object has been laid out (by its setters, its parent's changes or a
    // layout pass): shows that a frame in which nothing changed does no layout work.
    uint64_t layoutCount() const { return mLayoutCount; }

    void OnFieldsApplied() override;
    void OnTransformParentChanged() override;

private:
    friend class Canvas;
    friend class CanvasRegistry;
    template <class F>
    void ChangeLayout(F&& change);
    // Picks up a direct move of the Transform, then places it from the layout.
    void Sync() const;
    void PickUp(Vector2 reference) const;
    void Place(Vector2 reference) const;
    // Children follow this rect from `before` to `after`, which is now its rect.
    void FollowChildren(const Rect& before, const Rect& after) const;
    void Follow(const Rect& parentBefore, const Rect& parentAfter) const;
    // Laid out by a pass: placed, and its children queued when its rect changed.
    void LayOut();
    // Placed again as the rect of `root`, a root canvas on this object; queued when that
    // changed its rect.
    void FollowScreen(const Canvas& root, const ScreenState& screen);
    // A canvas has just sized and placed this rect: what it holds follows at the next pass
    // when that changed the rect.
    void AfterDrive();
    // Waits for the next layout pass of the current engine (nothing without one).
    void QueueLayout() const;
    // A root screen canvas on this object that sizes and places it, or null.
    const Canvas* DrivingCanvas() const;
    // The pivot's reference point inside a parent rect, and this rect inside a parent size.
    Vector2 ReferenceIn(const Rect& parent) const;
    Rect RectIn(Vector2 parentSize) const;
    Vector2 Size() const;

    Vector2 mAnchorMin{0.5f, 0.5f};
    Vector2 mAnchorMax{0.5f, 0.5f};
    Vector2 mPivot{0.5f, 0.5f};
    Vector2 mSizeDelta{100.0f, 100.0f};
    mutable Vector2 mAnchoredPosition;
    mutable Vector2 mWritten;          // local x, y last given to the Transform
    mutable bool mHasWritten = false;  // false: added by code, the Transform's place is kept
    mutable Rect mLaidRect;            // the rect the children were last placed in
    mutable bool mLaidValid = false;   // false: they never were
    mutable bool mQueued = false;      // waits for the next layout pass
    mutable uint64_t mLayoutCount = 0;
    CachedComponent<Canvas> mOwnCanvas;        // the canvas that may drive this rect
    CachedComponent<RectTransform> mParentRect;
};

// The object's RectTransform, added when it has none (graphics and canvases need one).
RectTransform* EnsureRectTransform(GameObject* go);

}  // namespace engine
