#pragma once
// Touches and the mouse as game code reads them. Screen points are pixels, origin bottom-left,
// y up. The mouse is finger 0 / button 0: the desktop front end feeds its left button as a touch.
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class InputSystem;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position;
    Vector2 rawPosition;    // where the finger went down
    Vector2 deltaPosition;  // movement since the last frame
    float deltaTime =
        0.0f;          // real seconds since this touch last changed (the frame time when it began)
    int tapCount = 0;  // quick taps at one place in a row count up
    TouchPhase phase = TouchPhase::Canceled;
};

// Static facade over the current engine's input service.
struct Input {
    static int touchCount();
    // Index 0 is the oldest touch; an index out of range logs and gives a canceled touch.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    static void set_multiTouchEnabled(bool on);
    // Only button 0 exists (finger 0); other buttons read as not pressed.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Finger 0's position while it touches, else where the mouse hovered or last touched.
    static Vector3 mousePosition();
    // The service, for feeding and recording input.
    static InputSystem& system();
};

}  // namespace engine
