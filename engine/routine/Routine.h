#pragma once
// Timed routines as C++20 coroutines. A routine is owned by a Behaviour and resumes once per
// frame at most, after Update:
//
//     Routine Blink() {
//         co_await WaitForSeconds(1.0f);        // game time (stops under timeScale 0)
//         co_await WaitForSecondsRealtime(0.5f);
//         co_await NextFrame();
//         co_await WaitUntil([&] { return ready; });
//         co_await asyncOperation;                // a shared_ptr<AsyncOperation> or similar
//     }
//     StartCoroutine(Blink());
//
// It stops for good when its owner is destroyed or deactivated, or through its handle.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace engine {

class Behaviour;
class Engine;
struct RoutineState;

// The return type of a routine function.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;  // set when started
        std::function<bool()> ready;    // what the routine waits for
        bool realNextFrame = true;      // resume no earlier than the next frame
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();
    Handle release() {
        Handle h = mHandle;
        mHandle = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(mHandle); }

private:
    Handle mHandle;
};

// A started routine; empty when the start failed.
class Coroutine {
public:
    Coroutine() = default;
    explicit Coroutine(std::shared_ptr<RoutineState> s) : mState(std::move(s)) {}
    explicit operator bool() const { return mState != nullptr; }
    bool isRunning() const;
    const std::shared_ptr<RoutineState>& state() const { return mState; }
    bool operator==(const Coroutine& o) const { return mState == o.mState; }

    // Awaiting a started routine waits until it ends.
    bool await_ready() const { return !isRunning(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const {}

private:
    std::shared_ptr<RoutineState> mState;
};

// ---- waits ----
struct WaitAwaiter {
    std::function<bool()> ready;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const {
        h.promise().ready = ready;
        h.promise().realNextFrame = true;
    }
    void await_resume() const noexcept {}
};

WaitAwaiter NextFrame();
WaitAwaiter WaitForSeconds(float seconds);
WaitAwaiter WaitForSecondsRealtime(float seconds);
WaitAwaiter WaitUntil(std::function<bool()> predicate);
WaitAwaiter WaitWhile(std::function<bool()> predicate);

// Anything with isDone(): async operations, resource requests, web requests.
template <class Op>
    requires requires(const Op& op) { { op.isDone() } -> std::convertible_to<bool>; }
WaitAwaiter operator co_await(const std::shared_ptr<Op>& op) {
    std::shared_ptr<Op> keep = op;
    return WaitAwaiter{[keep] { return !keep || keep->isDone(); }};
}

struct RoutineState {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    bool ownerless = false;
    bool done = false;
    bool stopped = false;
    bool running = false;
    int suspendedFrame = 0;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();

    // Runs the first step at once; null handle when the owner is inactive.
    Coroutine Start(Behaviour* owner, Routine routine);
    void Stop(const Coroutine& c);
    void StopOwnedBy(Behaviour* owner);
    // Resumes every routine whose wait is over.
    void Tick();
    void Shutdown();
    size_t count() const { return mRoutines.size(); }

private:
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(RoutineState& s);
    Engine& mEngine;
    std::vector<std::shared_ptr<RoutineState>> mRoutines;
    bool mTicking = false;
};

}  // namespace engine
