#pragma once
// Turns the touches of each frame into UI pointer events (FramePhase::UIEvents, after Update).
// A pointer is ray-cast against every enabled graphic with raycastTarget; the topmost hit
// wins: overlay canvases above camera and world ones, then the higher sorting layer and order,
// then the nearer canvas, then hierarchy order (later siblings and children draw on top).
// Canvas groups that do not block ray casts hide their graphics from the pointer.
//
// Per finger: enter/exit as it moves over objects, down on press, up on release, click when
// released over the object that took the press, drags once it travels pixelDragThreshold
// pixels. A canceled touch gets up and end-drag but neither click nor drop.
#include <exception>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

struct Touch;

class EventSystem : public EngineService {
public:
    explicit EventSystem(Engine& engine);
    static EventSystem& current();

    int pixelDragThreshold = 10;  // pixels a press travels before it becomes a drag
    float multiClickTime = 0.3f;  // real seconds between presses that count up clickCount

    // Whether the mouse (finger 0, or where the mouse hovers) is over a UI graphic now.
    bool IsPointerOverGameObject() const;
    // Whether that finger touches the screen this frame over a UI graphic.
    bool IsPointerOverGameObject(int pointerId) const;
    // Every graphic under the screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPosition) const;
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;

    GameObject* currentSelectedGameObject() const { return mSelected.get(); }
    // Deselects the old object and selects the new one (null: nothing selected).
    void SetSelectedGameObject(GameObject* go);
    // The state of a finger while it is down, or null.
    const PointerEventData* GetPointer(int pointerId) const;

    void OnPhase(FramePhase phase) override;

    // ---- dispatch helpers ----
    // Whether a component takes events: an enabled behaviour on an active object.
    static bool IsLive(const Component* c);
    // Calls `fn` on every live I on this object; handler exceptions are logged. True when any.
    template <class I, class F>
    static bool Execute(GameObject* go, F&& fn) {
        if (!go) return false;
        std::vector<I*> handlers;
        for (auto& c : go->components())
            if (auto* h = dynamic_cast<I*>(c.get()); h && IsLive(c.get())) handlers.push_back(h);
        for (I* h : handlers) {
            try {
                fn(*h);
            } catch (const std::exception& e) {
                Log::Error("UI event handler on '{}' threw: {}", go->name(), e.what());
            } catch (...) {
                Log::Error("UI event handler on '{}' threw a non-standard exception", go->name());
            }
        }
        return !handlers.empty();
    }
    // The object at or above `go` that has a live I, or null.
    template <class I>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            for (auto& c : t->gameObject()->components())
                if (dynamic_cast<I*>(c.get()) && IsLive(c.get())) return t->gameObject();
        return nullptr;
    }
    // Execute on the nearest object at or above `go` that handles I; returns that object.
    template <class I, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
        GameObject* target = GetEventHandler<I>(go);
        if (target) Execute<I>(target, std::forward<F>(fn));
        return target;
    }

private:
    void ProcessTouch(const Touch& touch);
    void ProcessPress(PointerEventData& data, GameObject* hit);
    void ProcessRelease(PointerEventData& data, GameObject* hit, bool canceled);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* hit);

    // What counting clicks needs to remember between two presses of a finger.
    struct ClickHistory {
        Ref<GameObject> lastPress;
        float time = -1e9f;
        int count = 0;
    };
    Engine& mEngine;
    std::map<int, PointerEventData> mPointers;  // fingers that are down
    std::map<int, ClickHistory> mClicks;
    Ref<GameObject> mSelected;
};

}  // namespace engine
