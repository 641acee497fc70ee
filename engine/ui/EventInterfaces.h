#pragma once
// Pointer event data and the handler interfaces a Behaviour inherits to receive UI events.
// Events go to the hit object or, failing that, its nearest ancestor with a handler.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {

class Camera;
class GameObject;
class Graphic;

struct BaseEventData {
    bool used = false;
    void Use() { used = true; }
};

// One graphic under a screen point.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    float distance = 0.0f;  // along the ray (0 for overlay canvases)
    Vector2 screenPosition;
    Vector3 worldPosition;
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0;  // hierarchy depth of the graphic
    int index = 0;  // place in the sorted list, 0 = topmost
    bool isValid() const { return gameObject.get() != nullptr; }
};

enum class PointerButton { Left, Right, Middle };

struct PointerEventData : BaseEventData {
    int pointerId = 0;  // the finger id; the mouse is finger 0
    PointerButton button = PointerButton::Left;
    Vector2 position;  // screen pixels, origin bottom-left
    Vector2 delta;     // movement since the last frame
    Vector2 pressPosition;
    float clickTime = -1e9f;  // real time of the last press
    int clickCount = 0;       // presses in quick succession on one object
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;     // false: a drag begins with the first movement
    Ref<GameObject> pointerEnter;     // innermost object under the pointer
    Ref<GameObject> pointerPress;     // object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;  // object hit at the press, handler or not
    Ref<GameObject> lastPress;        // previous press, for click counting
    Ref<GameObject> pointerDrag;      // object with the drag handler
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;  // objects the pointer has entered

    bool IsPointerMoving() const { return delta.sqrMagnitude() > 0.0f; }
    // The camera screen points of the press go through (null for overlay canvases).
    Camera* pressEventCamera() const;
    Camera* enterEventCamera() const;
};

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerEnterHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
// Down and up on the same object, without a drag taking the press away.
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
// On press, to the object that would be dragged (may turn the drag threshold off).
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The object a drag was released over.
class IDropHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrop(PointerEventData& e) = 0;
};
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect(BaseEventData& e) = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect(BaseEventData& e) = 0;
};
// Every frame, to the selected object.
class IUpdateSelectedHandler : public virtual IEventSystemHandler {
public:
    virtual void OnUpdateSelected(BaseEventData& e) = 0;
};

}  // namespace engine
