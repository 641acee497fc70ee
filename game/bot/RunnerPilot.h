#pragma once
// The finger on a running crowd: each frame it looks at the course ahead, asks the planner
// where the crowd should be, and slides the finger sideways to take it there, as fast as a
// finger slides.
#include "game/bot/CourseView.h"
#include "game/bot/Touches.h"

namespace zorby::bot {

class RunnerPilot {
public:
    static constexpr float kSlidePixels = 24.0f;  // the finger's fastest slide per frame

    explicit RunnerPilot(Touches& finger) : mFinger(finger) {}

    CourseView& course() { return mCourse; }
    // Follows what moves on the course; every frame while the course is there.
    void Observe(float deltaTime) { mCourse.Observe(deltaTime); }
    // One frame of steering while the crowd runs.
    void Steer();

private:
    Touches& mFinger;
    CourseView mCourse;
};

}  // namespace zorby::bot
