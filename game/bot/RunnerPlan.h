#pragma once
// Where to hold a runner crowd: the lateral position of its root that leaves the most members
// at the end of what lies ahead. The course ahead is cut into stretches where the crowd is in
// touch with something (a gate row, a trap, a friend, a saw...); the crowd holds one lateral
// position through a stretch and can move between stretches as far as a finger slides it in
// the time the gap takes. Each stretch is scored for every lateral position on the count that
// reaches it, and the best path through all of them gives the position to head for now.
#include <vector>

#include "game/bot/CrowdShape.h"
#include "game/bot/GateMath.h"
#include "game/bot/Hazards.h"

namespace zorby::bot {

enum class ThingKind {
    Gate,     // changes the count by its label; one gate per row counts
    Friend,   // a waiting soldier joins the first member who touches it
    Trap,     // takes the first member who touches it, then is closed
    Catcher,  // seizes the first member within its reach
    Bomb,     // the first touch sets it off; the blast takes every member within its reach
    Deadly,   // kills every member who touches it
    Switch,   // presses open something further on; worth a little
    Saw,
    Cannon,
};

struct Thing {
    ThingKind kind = ThingKind::Deadly;
    Span along;     // extent along the run, relative to the crowd root now (ahead > 0)
    Span lateral;   // extent across the track, world lateral coordinate
    int row = -1;   // gates side by side share a row; a row counts once
    GateLabel gate;
    float reach = 0.0f;  // bombs: the blast's lateral half reach around the bomb
    Shuttle saw;
    Cannon cannon;
};

struct RunnerView {
    float rootLateral = 0.0f;
    std::vector<CrowdMember> members;  // the live crowd around its root
    float memberHalf = 0.3f;           // half the width of a member's body
    Span track{-5.5f, 5.5f};           // lateral edges of the ground
    float edgeMargin = 0.2f;           // kept between a member and the edge
    float speed = 7.0f;                // forward units per second
    float lateralSpeed = 40.0f;        // lateral units per second the finger can slide the crowd
    std::vector<Thing> things;
};

struct RunnerPlan {
    float lateral = 0.0f;  // where the root should head now
    float expected = 0.0f; // the crowd expected at the end of the plan, with small bonuses
};

RunnerPlan PlanRun(const RunnerView& view);

// The lateral range the root can take with a crowd of this shape on this track.
Span RootRange(const RunnerView& view, const std::vector<CrowdMember>& shape);

}  // namespace zorby::bot
