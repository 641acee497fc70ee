#pragma once
// The bot's finger: taps, drags and the long slide that steers a crowd, fed to the engine's
// input one frame at a time, the way a person's finger reaches the game.
#include <deque>

#include "engine/core/Vector.h"

namespace zorby::bot {

class Touches {
public:
    static constexpr int kFinger = 0;

    // A gesture is still being played.
    bool busy() const { return !mSteps.empty(); }
    // Down on one frame, up on the next.
    void Tap(engine::Vector2 at);
    // Down at `from`, `moveFrames` frames of travel to `to`, up there.
    void Drag(engine::Vector2 from, engine::Vector2 to, int moveFrames);
    // Frames with the finger off the screen.
    void Wait(int frames);
    // Plays the next step of the queued gestures; once a frame, before the frame runs.
    void Feed();

    // Steering: the finger rests at `rest` and slides `dx` pixels this frame. Near the edges
    // of [minX, maxX] it is lifted and put down again at the rest point (that frame the crowd
    // does not move).
    void Slide(float dx, engine::Vector2 rest, float minX, float maxX);
    void Lift();
    bool down() const { return mDown; }

private:
    struct Step {
        enum Kind { Down, Up, Idle } kind;
        engine::Vector2 at;
    };
    std::deque<Step> mSteps;
    bool mDown = false;
    engine::Vector2 mAt;
};

}  // namespace zorby::bot
