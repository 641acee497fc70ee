/*
 * Once per UIEvents phase, touches become handler calls on scene objects. OnPhase brings the
 * layout up to date and passes the touches to ProcessTouch, which ray-casts and hands the topmost
 * hit to the press, release, hover and drag steps. The state of a finger that is down lives in
 * mPointers; at release its click history moves to mClicks, so that a later press can count up.
 * Layout has to run before the ray casts, and a press has to be recorded before a drag or release
 * can act on it.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/DrawOrder.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

// Climbs from a and, at each step, searches all of b's ancestors, so the first match is the
// deepest shared object. That may be a or b itself. Gives null when either is null or they sit in
// separate hierarchies.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb) return ta->gameObject();
    return nullptr;
}

// Looks the camera up through the graphic's present canvas. The result is null when the graphic or
// its canvas is gone, or when the canvas has no event camera.
Camera* CameraOf(const RaycastResult& r) {
    Graphic* g = r.graphic.get();
    Canvas* c = g ? g->canvas() : nullptr;
    return c ? c->eventCamera() : nullptr;
}

}  // namespace

Camera* PointerEventData::pressEventCamera() const {
    return CameraOf(pointerPressRaycast);
}
Camera* PointerEventData::enterEventCamera() const {
    return CameraOf(pointerCurrentRaycast);
}

EventSystem::EventSystem(Engine& engine) : mEngine(engine) {
    engine.SubscribePhase(FramePhase::UIEvents, 0, this);
    engine.GetService<InputSystem>();
}

EventSystem& EventSystem::current() {
    return Engine::Current().GetService<EventSystem>();
}

// Behaviours must be enabled and not in the middle of being destroyed. Other components have no
// enabled state checked here, so an object active in the hierarchy is enough.
bool EventSystem::IsLive(const Component* c) {
    if (auto* b = dynamic_cast<const Behaviour*>(c))
        return b->isActiveAndEnabled() && !b->isDestroying();
    return c->gameObject() && c->gameObject()->activeInHierarchy();
}

// ---------------------------------------------------------------- ray casts

void EventSystem::RaycastAll(const PointerEventData& data,
                             std::vector<RaycastResult>& results) const {
    struct Candidate {
        RaycastResult result;
        DrawKey key;
    };
    std::vector<Candidate> hits;
    auto graphics = mEngine.GetService<CanvasRegistry>().graphics();
    for (Graphic* g : graphics) {
        // The cheap flag tests come first; the canvas lookup and the group lookup run only for
        // graphics that pass them.
        if (!g->raycastTarget || !g->isActiveAndEnabled() || g->isDestroying()) continue;
        Canvas* canvas = g->canvas();
        if (!canvas || !CanvasGroup::Resolve(g->gameObject()).blocksRaycasts) continue;
        Camera* cam = canvas->eventCamera();
        if (!canvas->isScreenOverlay() && !cam) continue;  // a world canvas with no camera
        float distance = 0.0f;
        Vector3 world;
        if (!g->Raycast(data.position, cam, distance, world)) continue;
        Candidate c;
        // The draw key is built only for graphics that were hit, and it alone decides the order
        // below; distance is just reported in the result.
        c.key = DrawKey::Of(*g);
        c.result.gameObject = g->gameObject();
        c.result.graphic = g;
        c.result.distance = distance;
        c.result.screenPosition = data.position;
        c.result.worldPosition = world;
        c.result.sortingLayer = c.key.sortingLayer;
        c.result.sortingOrder = c.key.sortingOrder;
        c.result.depth = static_cast<int>(c.key.path.size()) - 2;
        hits.push_back(std::move(c));
    }
    // Puts what is drawn on top first, since ProcessTouch takes the front entry. The stable sort
    // keeps graphics with equal keys in registry order.
    std::stable_sort(hits.begin(), hits.end(), [](const Candidate& a, const Candidate& b) {
        return DrawsAbove(a.key, b.key);
    });
    for (size_t i = 0; i < hits.size(); ++i) {
        // Indices start at 0 for this call's hits, even though results are appended to whatever
        // the caller's vector already holds.
        hits[i].result.index = static_cast<int>(i);
        results.push_back(std::move(hits[i].result));
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPosition) const {
    PointerEventData data;
    data.position = screenPosition;
    std::vector<RaycastResult> results;
    RaycastAll(data, results);
    return results;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    const Touch* t = mEngine.GetService<InputSystem>().FindTouch(pointerId);
    return t && !RaycastAll(t->position).empty();
}

bool EventSystem::IsPointerOverGameObject() const {
    auto& input = mEngine.GetService<InputSystem>();
    // A touch by finger 0 takes precedence; the mouse position counts only while no such touch
    // exists.
    if (input.FindTouch(0)) return IsPointerOverGameObject(0);
    return input.hasMousePosition() && !RaycastAll(input.mousePosition()).empty();
}

// The pointer refers to the entry inside mPointers, so it must not be kept past the release, which
// erases that entry.
const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = mPointers.find(pointerId);
    return it == mPointers.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- selection

void EventSystem::SetSelectedGameObject(GameObject* go) {
    // Choosing the selected object again sends no events.
    if (go == mSelected.get()) return;
    BaseEventData e;
    GameObject* old = mSelected.get();
    // Stored before the handlers run, so OnDeselect already sees the new selection and may replace
    // it with a nested call.
    mSelected = go;
    Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    // A deselect handler may have chosen another object already.
    if (mSelected.get() == go)
        Execute<ISelectHandler>(go, [&](ISelectHandler& h) { h.OnSelect(e); });
}

void EventSystem::DeselectIfSelectionChanged(GameObject* hit) {
    // Compares the nearest select handler at or above the hit, so pressing a child of the selected
    // object keeps the selection. This only clears; selecting the pressed object is left to its
    // handlers.
    if (GetEventHandler<ISelectHandler>(hit) != mSelected.get()) SetSelectedGameObject(nullptr);
}

// ---------------------------------------------------------------- pointer processing

void EventSystem::OnPhase(FramePhase phase) {
    if (phase != FramePhase::UIEvents) return;
    // Graphics are hit-tested by their rectangles, so these must be in place before the first
    // touch is processed.
    mEngine.GetService<CanvasRegistry>().UpdateLayout();
    auto touches = mEngine.GetService<InputSystem>().touches();
    std::set<int> seen;
    for (const Touch& t : touches) {
        seen.insert(t.fingerId);
        ProcessTouch(t);
    }
    // A finger that vanished without its Ended frame ends as canceled.
    for (auto it = mPointers.begin(); it != mPointers.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        // No hit and canceled: the object gets its up, end-drag and exit calls, but no click or
        // drop.
        ProcessRelease(it->second, nullptr, true);
        it = mPointers.erase(it);
    }
    // Read after the touches, so an object selected by a press in this frame gets its first update
    // now.
    if (GameObject* sel = mSelected.get()) {
        BaseEventData e;
        Execute<IUpdateSelectedHandler>(sel,
                                        [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
    }
}

void EventSystem::ProcessTouch(const Touch& touch) {
    bool began = touch.phase == TouchPhase::Began;
    bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    if (!began && !mPointers.count(touch.fingerId)) return;  // pressed before the UI existed
    PointerEventData& data = mPointers[touch.fingerId];
    if (began) {
        // A press starts from clean state; only the three click fields are carried over, because
        // ProcessPress compares against them.
        data = PointerEventData{};
        const ClickHistory& h = mClicks[touch.fingerId];
        data.lastPress = h.lastPress;
        data.clickTime = h.time;
        data.clickCount = h.count;
    }
    data.pointerId = touch.fingerId;
    data.used = false;
    data.position = touch.position;
    data.delta = began ? Vector2::zero() : touch.deltaPosition;
    std::vector<RaycastResult> hits;
    RaycastAll(data, hits);
    // With no hits an empty result replaces last frame's, so the pointer does not keep a stale
    // target.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* hit = data.pointerCurrentRaycast.gameObject.get();

    if (began) ProcessPress(data, hit);
    if (released) {
        ProcessRelease(data, hit, touch.phase == TouchPhase::Canceled);
        // data refers into mPointers, so the history has to be copied out before the erase on the
        // next line.
        mClicks[touch.fingerId] = {data.lastPress, data.clickTime, data.clickCount};
        mPointers.erase(touch.fingerId);
        return;
    }
    HandleEnterExit(data, hit);
    ProcessDrag(data);
}

void EventSystem::ProcessPress(PointerEventData& data, GameObject* hit) {
    data.eligibleForClick = true;
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    DeselectIfSelectionChanged(hit);
    // Hover is updated before the press, so an object gets OnPointerEnter ahead of OnPointerDown.
    if (data.pointerEnter.get() != hit) HandleEnterExit(data, hit);

    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no down handler, the nearest click handler still becomes the pressed object, so that
    // ProcessRelease can match it for a click.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
    float now = static_cast<float>(mEngine.time().realtime);
    // With multiClickTime 0.3, presses on the same object at 10.0 s and 10.2 s count 1 and 2. A
    // third at 10.6 s comes 0.4 s after the second and starts again at 1.
    if (pressed && pressed == data.lastPress.get() && now - data.clickTime < multiClickTime)
        ++data.clickCount;
    else
        data.clickCount = 1;
    data.clickTime = now;
    data.lastPress = pressed;
    data.pointerPress = pressed;
    data.rawPointerPress = hit;
    data.pointerDrag = GetEventHandler<IDragHandler>(hit);
    // Sent at press time, before any movement, while useDragThreshold can still be changed for
    // this press.
    if (GameObject* drag = data.pointerDrag.get())
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* hit, bool canceled) {
    GameObject* pressed = data.pointerPress.get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The handler is looked up again from the object now under the finger. Press a button's label
    // and release on its icon, and both lookups climb to the same button, so it clicks.
    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
    if (!canceled && pressed && pressed == clickHandler && data.eligibleForClick)
        Execute<IPointerClickHandler>(pressed,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    else if (!canceled && data.pointerDrag && data.dragging)
        ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
    // End-drag follows the drop, and pointerDrag and dragging are cleared only afterwards, so both
    // handlers can still read them.
    if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;
    // A lifted finger hovers over nothing.
    HandleEnterExit(data, nullptr);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths avoid a square root. With a threshold of 10, a move of (6, 7) gives 85,
        // below 100, and waits; (6, 8) gives 100 and starts the drag.
        if (data.useDragThreshold &&
            (data.position - data.pressPosition).sqrMagnitude() < threshold * threshold)
            return;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // A drag takes the press away from anything else, so no click follows.
    if (GameObject* pressed = data.pointerPress.get(); pressed != drag) {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.pointerEnter.get();
    if (!newEnter || !old) {
        // The list is moved out first, so the loop walks its own copy and exit handlers see an
        // empty hovered list.
        auto hovered = std::move(data.hovered);
        data.hovered.clear();
        for (auto& h : hovered)
            Execute<IPointerExitHandler>(h.get(),
                                         [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
        old = nullptr;
    }
    if (old == newEnter) return;
    // Objects at or above the common root stay hovered and get no event. Moving from button A to
    // button B in one panel exits A and enters B, while the panel hears nothing. With no common
    // root, both walks run to the top.
    GameObject* common = FindCommonRoot(old, newEnter);
    for (Transform* t = old ? old->transform() : nullptr; t && t->gameObject() != common;
         t = t->parent()) {
        GameObject* g = t->gameObject();
        Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.erase(std::remove(data.hovered.begin(), data.hovered.end(), g),
                           data.hovered.end());
    }
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter->transform(); t && t->gameObject() != common; t = t->parent()) {
        GameObject* g = t->gameObject();
        Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.emplace_back(g);
    }
}

}  // namespace engine
