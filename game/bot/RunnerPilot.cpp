/*
 * Turns the planner's lateral target into one frame of finger movement, reading the course afresh
 * on each call.
 */
#include "game/bot/RunnerPilot.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "game/bot/RunnerPlan.h"

namespace zorby::bot {

void RunnerPilot::Steer() {
    engine::Transform* root = mCourse.crowdRoot();
    const float sideways = mCourse.sidewaySpeed();
    if (!root || !(sideways > 0.0f)) return;
    // Lifting the finger at the screen's edge costs a frame now and then.
    const float dt = engine::Time::deltaTime();
    // World units per second: at 60 frames a second, 24 * 60 * 0.8 = 1152 pixels' worth. A zero
    // frame time falls back to 1/60.
    const float lateralSpeed = kSlidePixels * sideways / (dt > 0.0f ? dt : 1.0f / 60.0f) * 0.8f;
    const RunnerPlan plan = PlanRun(mCourse.Look(lateralSpeed));
    // Dividing by `sideways` turns world distance into pixels, hence the check above that it is
    // positive.
    const float dx = std::clamp((plan.lateral - root->position().z) / sideways, -kSlidePixels, kSlidePixels);
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    mFinger.Slide(dx, {w * 0.5f, h * 0.3f}, w * 0.05f, w * 0.95f);
}

}  // namespace zorby::bot
