/*
 * Queues raw pointer events between frames and turns them into per-frame touch states. Feed()
 * checks and queues; the Input phase clears last frame's flags, applies held-over events and then
 * the new ones to the finger map, and rebuilds the touch list from it. Readers see that one result
 * until the next Input phase, so an event fed in mid-frame shows up no earlier than then.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

InputSystem::InputSystem(Engine& engine) : mEngine(engine) {
    engine.SubscribePhase(FramePhase::Input, 0, this);
}

void InputSystem::PointerDown(int fingerId, Vector2 position) {
    Feed({0, InputEvent::Kind::Down, fingerId, position});
}
void InputSystem::PointerUp(int fingerId) {
    Feed({0, InputEvent::Kind::Up, fingerId, {}});
}
void InputSystem::PointerCancel(int fingerId) {
    Feed({0, InputEvent::Kind::Cancel, fingerId, {}});
}
void InputSystem::MouseHover(Vector2 position) {
    Feed({0, InputEvent::Kind::Hover, 0, position});
}

void InputSystem::Feed(const InputEvent& e) {
    if (e.kind != InputEvent::Kind::Hover && e.fingerId < 0) {
        Log::Error("input: finger id {} is negative; event dropped", e.fingerId);
        return;
    }
    if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
        Log::Error("input: {} of finger {} at a position that is not finite; event dropped",
                   ToString(e.kind), e.fingerId);
        return;
    }
    mQueue.push_back(e);
}

// The pointer leads into the touch list, which BuildTouches() clears, so don't keep it past the
// frame.
const Touch* InputSystem::FindTouch(int fingerId) const {
    for (const Touch& t : mTouches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool InputSystem::mouseButton() const {
    auto it = mFingers.find(0);
    return it != mFingers.end() && it->second.down;
}
bool InputSystem::mouseButtonDown() const {
    auto it = mFingers.find(0);
    return it != mFingers.end() && it->second.began;
}
bool InputSystem::mouseButtonUp() const {
    auto it = mFingers.find(0);
    return it != mFingers.end() && it->second.ended;
}

void InputSystem::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    for (auto& [id, f] : mFingers) {
        f.began = f.ended = f.canceled = false;
        // Taken before any event is applied, so the delta covers all moves of this frame: from x
        // 10 by way of 15 to 20 gives 10.
        f.previous = f.position;
    }
    // Events held over from the last frame go first; the recorder saw them when they came.
    std::vector<InputEvent> held;
    // Emptied by the swap because Apply() may push onto mDeferred while this batch is being
    // walked.
    held.swap(mDeferred);
    std::vector<InputEvent> queue;
    queue.swap(mQueue);
    std::vector<int> changed;
    for (const InputEvent& e : held) Apply(e, changed, mDeferred);
    for (InputEvent e : queue) {
        e.frame = mEngine.time().frameCount;
        if (mRecorder) mRecorder(e);
        Apply(e, changed, mDeferred);
    }
    BuildTouches();
}

// One phase change per finger and frame: a tap that went down and up between two frames
// shows Began in this frame and Ended in the next, so nobody misses it.
void InputSystem::Apply(const InputEvent& e, std::vector<int>& changed,
                        std::vector<InputEvent>& deferred) {
    double now = mEngine.time().realtime;
    if (e.kind == InputEvent::Kind::Hover) {
        mMousePosition = e.position;
        mHasMousePosition = true;
        return;
    }
    // Creates an entry for a finger not seen before. After a stray lift its lastRelease of -1e9
    // lets BuildTouches() erase it in the same frame.
    Finger& f = mFingers[e.fingerId];
    bool changedThisFrame = std::find(changed.begin(), changed.end(), e.fingerId) != changed.end();
    if (e.kind == InputEvent::Kind::Down) {
        if (e.fingerId == 0) {
            mMousePosition = e.position;
            mHasMousePosition = true;
        }
        if (f.down) {
            f.position = e.position;
            return;
        }
        if (changedThisFrame) {
            deferred.push_back(e);
            return;
        }
        f.down = true;
        f.began = true;
        f.position = f.previous = f.start = e.position;
        f.ignored = false;
        // With multi-touch off, only fingers that count can block a new one: while 1 is down 2 is
        // ignored, but once 1 is lifted a finger 3 counts even if 2 is still held.
        if (!multiTouchEnabled)
            for (auto& [id, other] : mFingers)
                if (id != e.fingerId && other.down && !other.ignored) f.ignored = true;
        // With the default limits, a press 0.2 s after the release and 10 pixels away raises
        // tapCount from 1 to 2; one 0.5 s after starts again at 1. The 1e-6 absorbs rounding right
        // at the limit.
        bool again = now - f.lastRelease <= multiTapTime + 1e-6 &&
                     Vector2::Distance(e.position, f.releasePosition) <= multiTapDistance;
        f.tapCount = again ? f.tapCount + 1 : 1;
        f.lastChange = now;
        f.order = ++mOrder;
        changed.push_back(e.fingerId);
        return;
    }
    if (!f.down) {
        // A Cancel followed by an Up in one frame ends here; the first already lifted the finger,
        // so no warning is due.
        if (!changedThisFrame)
            Log::Warning("input: finger {} was lifted but it was not down", e.fingerId);
        return;
    }
    if (changedThisFrame) {
        deferred.push_back(e);
        return;
    }
    f.down = false;
    f.ended = true;
    f.canceled = e.kind == InputEvent::Kind::Cancel;
    f.lastRelease = now;
    // An Up carries no position, so the last known one serves to place the next tap.
    f.releasePosition = f.position;
    changed.push_back(e.fingerId);
}

Touch InputSystem::MakeTouch(int id, Finger& f, double now) {
    Touch t;
    t.fingerId = id;
    t.position = f.position;
    t.rawPosition = f.start;
    t.tapCount = f.tapCount;
    t.deltaPosition = f.position - f.previous;
    if (f.began) {
        t.phase = TouchPhase::Began;
        t.deltaPosition = Vector2::zero();
        t.deltaTime = mEngine.time().unscaledDeltaTime;
        return t;
    }
    t.deltaTime = static_cast<float>(now - f.lastChange);
    if (f.ended) {
        t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
        // A Stationary touch leaves lastChange alone, so its deltaTime keeps growing: after 0.5 s
        // at rest the first move reports 0.5.
        f.lastChange = now;
    } else if (t.deltaPosition != Vector2::zero()) {
        t.phase = TouchPhase::Moved;
        f.lastChange = now;
    } else {
        t.phase = TouchPhase::Stationary;
    }
    return t;
}

void InputSystem::BuildTouches() {
    double now = mEngine.time().realtime;
    std::vector<std::pair<uint64_t, int>> live;
    for (auto& [id, f] : mFingers)
        if ((f.down || f.ended) && !f.ignored) live.emplace_back(f.order, id);
    // Order numbers are unique and rise with each press, so the oldest touch comes first.
    std::sort(live.begin(), live.end());
    mTouches.clear();
    for (auto& [order, id] : live) mTouches.push_back(MakeTouch(id, mFingers[id], now));
    // Lifted fingers are kept only as long as a further tap could still count up.
    for (auto it = mFingers.begin(); it != mFingers.end();) {
        const Finger& f = it->second;
        if (!f.down && !f.ended && now - f.lastRelease > multiTapTime)
            it = mFingers.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
