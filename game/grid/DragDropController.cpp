#include "game/grid/DragDropController.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace zorby {

using engine::Vector3;

int DragCallbacks::Add(DragCallback fn) {
    const int id = mNextId++;
    mEntries.push_back({id, std::move(fn)});
    return id;
}

void DragCallbacks::Remove(int id) {
    std::erase_if(mEntries, [id](const Entry& e) { return e.id == id; });
}

void DragCallbacks::operator()(Vector3 p) const {
    // A callback may change the list (a scene change clears it), so call a copy.
    const std::vector<Entry> entries = mEntries;
    for (const Entry& e : entries)
        if (e.fn) e.fn(p);
}

void DragDropController::SetEvent(DragCallback start, DragCallback dragging, DragCallback delta, DragCallback end) {
    ClearAll();
    IsActivated = true;
    OnDragStart.Add(std::move(start));
    OnDragging.Add(std::move(dragging));
    OnDeltaDragging.Add(std::move(delta));
    OnDragEnd.Add(std::move(end));
}

void DragDropController::ClearAll() {
    OnDragStart.Clear();
    OnDragEnd.Clear();
    OnDragging.Clear();
    OnDeltaDragging.Clear();
}

namespace {

// The first finger still on the screen; a touch in its Ended or Canceled frame has left it.
const engine::Touch* FirstHeldTouch() {
    for (const engine::Touch& t : engine::Input::touches())
        if (t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled) return &t;
    return nullptr;
}

Vector3 ToVector3(engine::Vector2 v) { return {v.x, v.y, 0.0f}; }

}  // namespace

void DragDropController::Update() {
    if (!IsActivated) return;
    const engine::Touch* touch = FirstHeldTouch();
    if (mDragging) {
        if (!touch) {
            // The release frame carries no new position worth trusting; the last drag frame does.
            mDragging = false;
            OnDragEnd(mLastDragPos);
            return;
        }
        const Vector3 pos = ToVector3(touch->position);
        OnDragging(pos);
        OnDeltaDragging(ToVector3(touch->deltaPosition));
        mLastDragPos = pos;
        return;
    }
    if (touch && touch->phase == engine::TouchPhase::Began) {
        mDragging = true;
        mLastDragPos = ToVector3(touch->position);
        OnDragStart(mLastDragPos);
    }
}

}  // namespace zorby
