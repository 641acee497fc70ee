#pragma once
// Game time (scaled), unscaled time and real time since start-up, advanced once per frame.

namespace engine {

// The clock state one engine owns.
struct TimeState {
    double time = 0.0;            // scaled game time
    double unscaledTime = 0.0;
    double realtime = 0.0;        // sum of frame deltas, unaffected by the time scale
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    int frameCount = 0;

    void Advance(float dt);
};

// Static facade over the current engine's clock.
struct Time {
    static constexpr float kFixedStep = 1.0f / 60.0f;  // headless frame length
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static double timeAsDouble();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void set_timeScale(float s);
    static int frameCount();
};

}  // namespace engine
