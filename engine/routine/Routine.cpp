/*
 * Runs coroutines step by step from a list of shared states. Start takes the coroutine frame out
 * of its Routine and runs it to the first wait; that wait leaves a condition in the promise, which
 * Tick tests before resuming. Finish marks the end and gives back the owner's count, but a frame
 * that is executing is destroyed only once Resume has control again. Finished entries stay in the
 * list until the end of Tick.
 */
#include "engine/routine/Routine.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Nothing is rethrown, so the coroutine goes on to its final suspend point and Resume treats it as
// ended; the other routines carry on.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error("a routine threw and was stopped: {}", e.what());
    } catch (...) {
        Log::Error("a routine threw a non-standard exception and was stopped");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (mHandle) mHandle.destroy();
        mHandle = o.mHandle;
        o.mHandle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (mHandle) mHandle.destroy();
}

bool Coroutine::isRunning() const { return mState && !mState->done; }

void Coroutine::await_suspend(Routine::Handle h) const {
    // The copied pointer keeps the state readable after the scheduler has dropped it from its
    // list.
    auto s = mState;
    h.promise().ready = [s] { return !s || s->done; };
    // Lets the waiter go on in the same pass if the awaited routine sits earlier in the list and
    // ends there.
    h.promise().realNextFrame = false;
}

WaitAwaiter NextFrame() {
    return WaitAwaiter{nullptr};
}

WaitAwaiter WaitForSeconds(float seconds) {
    TimeState& t = Engine::Current().time();
    // The deadline is fixed when this is called, not when it is awaited. The small slack absorbs
    // rounding: ten steps of 0.1 summed as doubles give 0.9999999999999999, which still ends a
    // wait of 1.
    double until = t.time + seconds - 1e-6;
    return WaitAwaiter{[&t, until] { return t.time >= until; }};
}

WaitAwaiter WaitForSecondsRealtime(float seconds) {
    TimeState& t = Engine::Current().time();
    double until = t.realtime + seconds - 1e-6;
    return WaitAwaiter{[&t, until] { return t.realtime >= until; }};
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) { return WaitAwaiter{std::move(predicate)}; }

WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return WaitAwaiter{[p = std::move(predicate)] { return !p(); }};
}

RoutineScheduler::RoutineScheduler(Engine& engine) : mEngine(engine) {}
RoutineScheduler::~RoutineScheduler() { Shutdown(); }

Coroutine RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine.valid()) return {};
    // On this return the by-value routine destroys its frame, so none of its body runs.
    if (owner && !owner->gameObject()->activeInHierarchy()) {
        Log::Error("a routine could not start: '{}' is inactive", owner->gameObject()->name());
        return {};
    }
    auto s = std::make_shared<RoutineState>();
    s->handle = routine.release();
    s->handle.promise().state = s.get();
    s->owner = owner;
    s->ownerless = owner == nullptr;
    // Counted before the first step, since a routine that ends in that step is counted down in
    // Finish.
    if (owner) ++owner->mRoutineCount;
    mRoutines.push_back(s);
    Resume(s);
    return Coroutine(s);
}

void RoutineScheduler::Finish(RoutineState& s) {
    // Keeps the owner's count from being lowered twice.
    if (s.done) return;
    s.done = true;
    if (Behaviour* b = s.owner.get()) --b->mRoutineCount;
    if (!s.running && s.handle) {
        s.handle.destroy();
        s.handle = {};
    }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done || !s->handle) return;
    s->running = true;
    // Drops the old condition; the next co_await sets a new one, and an empty one means no
    // condition beyond the frame check.
    s->handle.promise().ready = nullptr;
    s->handle.resume();
    s->running = false;
    s->suspendedFrame = mEngine.time().frameCount;
    if (s->handle.done() || s->stopped) {
        Finish(*s);
        // Still set if the routine was stopped during its own step: Finish then left the frame
        // alone, and returned early just now.
        if (s->handle) {
            s->handle.destroy();
            s->handle = {};
        }
    }
}

void RoutineScheduler::Stop(const Coroutine& c) {
    auto& s = c.state();
    if (!s || s->done) return;
    s->stopped = true;
    Finish(*s);
}

void RoutineScheduler::StopOwnedBy(Behaviour* owner) {
    for (auto& s : mRoutines)
        if (!s->done && s->owner.get() == owner) {
            s->stopped = true;
            Finish(*s);
        }
}

void RoutineScheduler::Tick() {
    int frame = mEngine.time().frameCount;
    // Routines started during this pass already ran their first step; they wait for next frame.
    size_t n = mRoutines.size();
    // Uses an index and a copied pointer because a resumed routine may start others, and growing
    // the vector would invalidate iterators and references.
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<RoutineState> s = mRoutines[i];
        if (s->done) continue;
        // Tells a routine that never had an owner from one whose owner is gone; both have a null
        // owner here.
        if (!s->ownerless) {
            Behaviour* b = s->owner.get();
            if (!b || b->isDestroying() || !b->gameObject()->activeInHierarchy()) {
                s->stopped = true;
                Finish(*s);
                continue;
            }
        }
        auto& p = s->handle.promise();
        // A routine suspended in frame 10 is skipped for the rest of frame 10 and considered again
        // in frame 11.
        if (p.realNextFrame && s->suspendedFrame >= frame) continue;
        if (p.ready && !p.ready()) continue;
        Resume(s);
    }
    mRoutines.erase(std::remove_if(mRoutines.begin(), mRoutines.end(),
                                   [](const std::shared_ptr<RoutineState>& s) { return s->done; }),
                    mRoutines.end());
}

// Ends every routine and gives back the owners' counts. A second call finds an empty list, so the
// destructor may follow an explicit call.
void RoutineScheduler::Shutdown() {
    for (auto& s : mRoutines) {
        s->stopped = true;
        if (!s->done) {
            s->done = true;
            if (Behaviour* b = s->owner.get()) --b->mRoutineCount;
        }
        if (s->handle && !s->running) {
            s->handle.destroy();
            s->handle = {};
        }
    }
    mRoutines.clear();
}

}  // namespace engine
