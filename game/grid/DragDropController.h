#pragma once
// The battle scene's touch pump: turns the first finger into drag start, drag, drag delta and
// drag end callbacks. Only touches count; on the desktop the mouse arrives as finger 0.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace zorby {

// A pointer callback of the drag pump: a screen position, or the movement since last frame.
using DragCallback = std::function<void(engine::Vector3)>;

// A list of callbacks that single ones can join and leave by the id they were given.
class DragCallbacks {
public:
    int Add(DragCallback fn);
    void Remove(int id);
    void Clear() { mEntries.clear(); }
    bool empty() const { return mEntries.empty(); }
    void operator()(engine::Vector3 p) const;

private:
    struct Entry {
        int id;
        DragCallback fn;
    };
    std::vector<Entry> mEntries;
    int mNextId = 1;
};

class DragDropController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "DragDropController";

    // Shared by every pump: the battle flow switches input off and on through it.
    static inline bool IsActivated = true;
    static inline DragCallbacks OnDragStart, OnDragEnd, OnDragging, OnDeltaDragging;

    engine::Vector3 mLastDragPos;  // pointer position of the last drag frame
    bool mDragging = false;

    // Replaces all four callbacks and switches the pump on.
    static void SetEvent(DragCallback start, DragCallback dragging, DragCallback delta, DragCallback end);
    // Forgets all four callbacks.
    static void ClearAll();
    void StartDragging() { mDragging = true; }
    void StopDragging() { mDragging = false; }

    void Update() override;
};

}  // namespace zorby
