#pragma once
// The moving dangers of a runner course, predicted from what the player sees of them: a saw
// sliding to and fro in its slot, and a cannon that starts shooting across the track when the
// crowd runs into its range and stops when the crowd runs out. Each tells how many members of
// a crowd holding one lateral position would be hit.
#include <vector>

#include "game/bot/CrowdShape.h"

namespace zorby::bot {

// A lateral range of the track, or a range along the run.
struct Span {
    float min = 0.0f;
    float max = 0.0f;
    bool Overlaps(float lo, float hi) const { return lo < max && hi > min; }
    float centre() const { return (min + max) * 0.5f; }
};

// How a crowd runs past a danger: its members around the root, their half width, the root's
// lateral position (held while passing) and its forward speed.
struct Passage {
    const std::vector<CrowdMember>* members = nullptr;
    float memberHalf = 0.3f;
    float lateral = 0.0f;
    float speed = 7.0f;
};

// Whether a member's square body (half size `half`) at (along, lateral) touches a round thing
// of `radius` at (ballAlong, ballLateral), seen from above.
bool MeetsRound(float along, float lateral, float half, float ballAlong, float ballLateral, float radius);

// A saw sliding between two ends, pausing at an end before each leg.
struct Shuttle {
    float endA = 0.0f, endB = 0.0f;  // lateral ends
    float legTime = 1.0f;            // seconds from one end to the other
    float pause = 0.0f;              // seconds at an end before the next leg
    float position = 0.0f;           // lateral centre now
    bool towardsB = true;            // the end it slides (or waits to slide) to
    bool moving = false;             // sliding now
    float waited = 0.0f;             // seconds it has waited at the end so far
    Span along;                      // the blade's extent along the run, relative to the root now
    float half = 0.5f;               // the blade's radius

    // The lateral centre `t` seconds from now.
    float At(float t) const;
    // Members hit as the crowd runs through the blade's path.
    int Losses(const Passage& p) const;
};

// A cannon at the side of the track. A member running into its range starts it unless it is
// shooting; each shot waits `delay`, then flies from where the ball is to the landing point in
// `flightTime` and starts again from the muzzle; a member running out of the range stops the
// ball where it is (one who dies in it does not).
struct Cannon {
    Span zone;                  // the range along the run, relative to the root now
    Span lane;                  // the ball's path along the run
    float origin = 0.0f;        // lateral start of a shot
    float target = 0.0f;        // lateral landing point
    float half = 0.5f;          // the ball's radius
    float flightTime = 1.0f;
    float delay = 0.0f;
    bool firing = false;        // shooting now
    bool moving = false;        // the ball is in flight now
    float position = 0.0f;      // the ball's lateral centre now

    int Losses(const Passage& p) const;
};

}  // namespace zorby::bot
