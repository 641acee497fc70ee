/*
 * Turns the stretch of time a clip crossed in one step into messages to its object. The caller
 * builds a ClipPass with MakeClipPass and gives it to FireClipEvents, which gathers the events
 * inside it, sorts them in playing order and sends each one through SendMessage. Content errors go
 * through LogContentErrorOnce, which drops repeats while an engine is current.
 */
#include "engine/anim/AnimationEvent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// A clip far shorter than a frame would otherwise queue thousands of passes in one step.
constexpr int kMaxPassesPerStep = 64;

// Messages already logged by this engine.
class ContentErrors : public EngineService {
public:
    explicit ContentErrors(Engine&) {}
    std::unordered_set<std::string> seen;
};

struct Occurrence {
    double time;
    size_t index;
};
}  // namespace

// The first non-default parameter in the order string, float, int decides the kind: an empty
// string, 0.0 and 3 give Int. All three values are copied regardless.
MessageArg AnimationEvent::ToMessageArg() const {
    MessageArg a;
    a.s = stringParameter;
    a.f = floatParameter;
    a.i = intParameter;
    if (!stringParameter.empty()) a.kind = MessageArg::Kind::String;
    else if (floatParameter != 0.0f) a.kind = MessageArg::Kind::Float;
    else if (intParameter != 0) a.kind = MessageArg::Kind::Int;
    return a;
}

void AnimationEvent::DeclareStruct(StructTable<AnimationEvent>& t) {
    t.Field("time", &AnimationEvent::time)
        .Field("functionName", &AnimationEvent::functionName)
        .Field("stringParameter", &AnimationEvent::stringParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("intParameter", &AnimationEvent::intParameter);
}

void LogContentErrorOnce(const std::string& message) {
    // Without a current engine there is nowhere to remember messages, so every call logs.
    if (Engine* e = Engine::TryCurrent())
        if (!e->GetService<ContentErrors>().seen.insert(message).second) return;
    Log::Error(message);
}

// At length 1, a held clip moving from 1.05 to 1.15 becomes 1 to 1, so its end event does not
// repeat. Looping times stay unwrapped because FireClipEvents counts laps from them. The length
// must not be negative for std::clamp.
ClipPass MakeClipPass(double before, double after, double length, bool loop, bool includeStart) {
    if (loop) return {before, after, includeStart};
    return {std::clamp(before, 0.0, length), std::clamp(after, 0.0, length), includeStart};
}

void FireClipEvents(GameObject& go, const std::vector<AnimationEvent>& events, float length, bool loop,
                    const ClipPass& pass, MissingReceivers* reported, const char* owner) {
    if (events.empty()) return;
    if (pass.from == pass.to && !pass.includeStart) return;
    const bool forward = pass.to >= pass.from;
    const double lo = std::min(pass.from, pass.to);
    const double hi = std::max(pass.from, pass.to);
    // The starting edge is excluded unless includeStart is set, as the previous pass already
    // covered it; the finishing edge is included.
    auto inRange = [&](double t) {
        if (forward) return (t > lo || (pass.includeStart && t == lo)) && t <= hi;
        return (t < hi || (pass.includeStart && t == hi)) && t >= lo;
    };

    std::vector<Occurrence> due;
    // Zero length also takes this branch, which avoids dividing by it below.
    if (!loop || length <= 0.0f) {
        for (size_t i = 0; i < events.size(); ++i)
            if (inRange(events[i].time)) due.push_back({events[i].time, i});
    } else {
        // At length 1, a pass from 0.9 to 2.1 visits laps 0 to 2, and an event at 0.5 fires once,
        // at 1.5.
        const double len = length;
        long long first = static_cast<long long>(std::floor(lo / len));
        long long last = static_cast<long long>(std::floor(hi / len));
        if (last - first >= kMaxPassesPerStep) {
            // Keeps the laps played last: laps 0 to 99 become 36 to 99 forwards, or 63 down to 0
            // backwards.
            if (forward) first = last - kMaxPassesPerStep + 1;
            else last = first + kMaxPassesPerStep - 1;
        }
        for (long long k = first; k <= last; ++k)
            for (size_t i = 0; i < events.size(); ++i) {
                double t = static_cast<double>(k) * len + events[i].time;
                if (inRange(t)) due.push_back({t, i});
            }
    }
    if (due.empty()) return;
    // Stability keeps events at the same time in gathering order, in both directions.
    std::stable_sort(due.begin(), due.end(), [forward](const Occurrence& a, const Occurrence& b) {
        return forward ? a.time < b.time : a.time > b.time;
    });

    Ref<GameObject> target(&go);
    for (const Occurrence& o : due) {
        // A handler may switch the object off or destroy it; the rest of the pass is dropped.
        if (!target || !target->activeInHierarchy() || target->isDestroying()) return;
        const AnimationEvent& e = events[o.index];
        if (e.functionName.empty()) continue;
        bool handled = target->SendMessage(e.functionName, e.ToMessageArg());
        // Each missing function name is logged once per `reported` set; a null set turns the
        // message off.
        if (!handled && reported && reported->insert(e.functionName).second)
            Log::Error("{} event '{}' on '{}' has no receiver", owner, e.functionName, target->name());
    }
}

}  // namespace engine
