/*
 * Each Advance adds one frame to the clocks of a TimeState, and the static Time functions read the
 * clock of the current engine.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

// With dt 0.02 and timeScale 0.5, time grows by 0.01 and unscaledTime by 0.02; a negative dt
// counts as a frame of zero length.
void TimeState::Advance(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    ++frameCount;
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    unscaledTime += dt;
    realtime += dt;
    time += deltaTime;
}

static TimeState& T() { return Engine::Current().time(); }
float Time::deltaTime() { return T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(T().time); }
double Time::timeAsDouble() { return T().time; }
float Time::unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtime); }
double Time::realtimeSinceStartupAsDouble() { return T().realtime; }
float Time::timeScale() { return T().timeScale; }
void Time::set_timeScale(float s) { T().timeScale = s < 0.0f ? 0.0f : s; }
int Time::frameCount() { return T().frameCount; }

}  // namespace engine
