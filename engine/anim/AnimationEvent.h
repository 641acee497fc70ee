#pragma once
// Timed events on clips: when playback passes an event's time, the named handler runs on the
// object's behaviours (SendMessage). Shared by Animator, Animation and VertexAnimator.
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Component.h"

namespace engine {

class GameObject;

struct AnimationEvent {
    float time = 0.0f;            // seconds into the clip
    std::string functionName;     // handler registered with FieldTable::Method
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;

    // The argument a handler receives; every parameter is filled, the kind names the one set.
    MessageArg ToMessageArg() const;
    static void DeclareStruct(StructTable<AnimationEvent>& t);
};

// Handler names already reported as having no receiver, so a looping clip logs once.
using MissingReceivers = std::unordered_set<std::string>;

// Where a clip's playhead went this frame: `from` and `to` are clip seconds, unwrapped for a
// looping clip (the second pass of a 1 s loop runs from 1 to 2). `includeStart` takes an event
// lying exactly on `from`, which a fresh play needs so that an event at the start fires.
struct ClipPass {
    double from = 0.0;
    double to = 0.0;
    bool includeStart = false;
};

// The pass of a playhead that moved from `before` to `after`; a non-looping clip only plays
// within [0, length], so its pass is clamped there.
ClipPass MakeClipPass(double before, double after, double length, bool loop, bool includeStart);

// Sends every event passed (in playback order; backwards when `to` < `from`). A looping clip
// fires its events again on each pass; a non-looping one only within [0, length].
void FireClipEvents(GameObject& go, const std::vector<AnimationEvent>& events, float length, bool loop,
                    const ClipPass& pass, MissingReceivers* reported, const char* owner);

// Logs a content error once per engine: every instance of a broken prefab repeats the same one.
void LogContentErrorOnce(const std::string& message);

}  // namespace engine
