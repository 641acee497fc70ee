#pragma once
// The input service: callers say "finger f is down at p" or "finger f is up" between frames;
// the Input phase of the next frame applies it and derives each touch's phase. A finger stays
// down (and Stationary) until it is lifted, so a caller only reports changes.
#include <functional>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"

namespace engine {

class InputSystem : public EngineService {
public:
    explicit InputSystem(Engine& engine);

    // ---- feeding (front end, tests, bots, replays) ----
    void PointerDown(int fingerId, Vector2 position);
    void PointerUp(int fingerId);
    void PointerCancel(int fingerId);
    void MouseHover(Vector2 position);
    // Any raw event; its frame number is ignored. Bad events are logged and dropped.
    void Feed(const InputEvent& e);
    // Told every event when a frame consumes it, with that frame's number.
    void SetRecorder(std::function<void(const InputEvent&)> recorder) {
        mRecorder = std::move(recorder);
    }

    // ---- state of the current frame ----
    const std::vector<Touch>& touches() const { return mTouches; }
    // The touch of a finger this frame (including its Ended frame), or null.
    const Touch* FindTouch(int fingerId) const;
    bool mouseButton() const;
    bool mouseButtonDown() const;
    bool mouseButtonUp() const;
    Vector2 mousePosition() const { return mMousePosition; }
    // False until the mouse hovered or a finger 0 touched.
    bool hasMousePosition() const { return mHasMousePosition; }

    // Off: a finger that goes down while another is down is ignored until it is lifted.
    bool multiTouchEnabled = true;
    float multiTapTime = 0.3f;       // real seconds between a release and the next tap
    float multiTapDistance = 40.0f;  // pixels between two taps that count as one place

    void OnPhase(FramePhase phase) override;

private:
    struct Finger {
        bool down = false;
        bool ignored = false;
        bool tracked = false;  // in the touch list
        bool began = false;    // this frame
        bool ended = false;    // this frame
        bool canceled = false;
        Vector2 position, previous, start;
        double lastChange = 0.0;
        double lastRelease = -1e9;
        Vector2 releasePosition;
        int tapCount = 0;
        uint64_t order = 0;
    };
    void Apply(const InputEvent& e, std::vector<int>& changed, std::vector<InputEvent>& deferred);
    void BuildTouches();
    Touch MakeTouch(int id, Finger& f, double now);

    Engine& mEngine;
    std::vector<InputEvent> mQueue;     // fed since the last frame
    std::vector<InputEvent> mDeferred;  // a second change of a finger within one frame
    std::function<void(const InputEvent&)> mRecorder;
    std::map<int, Finger> mFingers;
    std::vector<Touch> mTouches;
    Vector2 mMousePosition;
    bool mHasMousePosition = false;
    uint64_t mOrder = 0;
};

}  // namespace engine
