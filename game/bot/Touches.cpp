/*
 * Plays a finger on the input system in two ways: queued gestures, of which Feed performs one step
 * per call, and direct steering through Slide. Both share the same finger and its down state, so
 * either can find it already pressed by the other.
 */
#include "game/bot/Touches.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"

namespace zorby::bot {

using engine::Vector2;

void Touches::Tap(Vector2 at) {
    mSteps.push_back({Step::Down, at});
    mSteps.push_back({Step::Up, at});
}

// With moveFrames 4 the finger goes down, moves to 25, 50, 75 and 100 percent of the way, then
// lifts: six steps.
void Touches::Drag(Vector2 from, Vector2 to, int moveFrames) {
    mSteps.push_back({Step::Down, from});
    for (int i = 1; i <= moveFrames; ++i)
        mSteps.push_back({Step::Down, from + (to - from) * (static_cast<float>(i) / static_cast<float>(moveFrames))});
    mSteps.push_back({Step::Up, to});
}

void Touches::Wait(int frames) {
    for (int i = 0; i < frames; ++i) mSteps.push_back({Step::Idle, {}});
}

void Touches::Feed() {
    if (mSteps.empty()) return;
    const Step s = mSteps.front();
    mSteps.pop_front();
    auto& input = engine::Input::system();
    switch (s.kind) {
        case Step::Down:
            input.PointerDown(kFinger, s.at);
            mDown = true;
            mAt = s.at;
            break;
        case Step::Up:
            // Lift may have raised the finger while this step was still queued.
            if (mDown) input.PointerUp(kFinger);
            mDown = false;
            break;
        case Step::Idle: break;
    }
}

void Touches::Slide(float dx, Vector2 rest, float minX, float maxX) {
    auto& input = engine::Input::system();
    if (!mDown) {
        input.PointerDown(kFinger, rest);
        mDown = true;
        mAt = rest;
        return;
    }
    const float x = mAt.x + dx;
    if (x < minX || x > maxX) {
        // The next call puts the finger down at `rest`, and only the one after that moves it
        // again.
        Lift();
        return;
    }
    if (std::fabs(dx) < 0.5f) return;  // a resting finger reports nothing
    mAt.x = x;
    input.PointerDown(kFinger, mAt);
}

void Touches::Lift() {
    if (!mDown) return;
    engine::Input::system().PointerUp(kFinger);
    mDown = false;
}

}  // namespace zorby::bot
