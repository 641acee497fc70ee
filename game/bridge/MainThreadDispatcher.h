#pragma once
// The hand-over from the SDK's threads to the main thread: any thread queues a callback, and a
// persistent pump runs at most one of them per frame, so a burst of SDK callbacks reaches the
// game one frame apart and in arrival order.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace com::pelora {

// A first-in first-out queue of callbacks that any thread may push to and pop from.
class ActionQueue {
public:
    using Action = std::function<void()>;
    void Enqueue(Action action);
    // Takes the oldest callback; false when the queue is empty.
    bool TryDequeue(Action& out);
    size_t size() const;
    void Clear();

private:
    mutable std::mutex mMutex;
    std::deque<Action> mActions;
};

class MainThreadDispatcher : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MainThreadDispatcher";
    // The pump's own object: persistent, made by Init.
    static constexpr const char* kObjectName = "__MAIN_THREAD_DISPATCHER__";

    // Creates the pump once (there is nothing to do while a live one exists).
    static void Init();
    // Queues `action` for the main thread; safe from any thread. An empty action is dropped.
    static void Invoke(std::function<void()> action);
    // Callbacks waiting for their frame.
    static size_t pendingCount() { return _actions.size(); }

    void Awake() override;
    // Runs the oldest queued callback, if any.
    void Update() override;

    // The live pump; null before Init and once its object is gone.
    static inline engine::Ref<MainThreadDispatcher> Instance;

private:
    static ActionQueue _actions;
    static const bool sResetHooked;
};

}  // namespace com::pelora
