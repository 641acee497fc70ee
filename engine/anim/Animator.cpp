/*
 * Plays one state at a time from lists given in a prefab and switches when a transition allows it.
 * Rebuild turns the names in those lists into the indices and values that the frame code reads, so
 * code that edits the lists has to call it again. OnEnable enters the start state and joins the
 * ticker; from then on Tick moves the playhead, fires the clip's events and last tries the
 * transitions. Play and TryTransitions both switch through Enter, which sets up playhead and fade.
 * Parameter setters only store a value, which waits for the next test of the transitions.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimationTicker.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Rebuild turns this `from` value into index -1, so the frame code never compares strings.
constexpr const char* kAnyState = "*";
constexpr const char* kLayerPrefix = "Base Layer.";

const char* TypeName(AnimatorControllerParameterType t) {
    switch (t) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Int: return "int";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Equality tests are for ints alone: a float with Equals is refused, and Rebuild then marks that
// condition as unusable.
bool ModeFits(AnimatorConditionMode m, AnimatorControllerParameterType t) {
    using M = AnimatorConditionMode;
    using T = AnimatorControllerParameterType;
    switch (t) {
        case T::Bool:
        case T::Trigger: return m == M::If || m == M::IfNot;
        case T::Float: return m == M::Greater || m == M::Less;
        case T::Int: return m == M::Greater || m == M::Less || m == M::Equals || m == M::NotEqual;
    }
    return false;
}
}  // namespace

void AnimatorControllerParameter::DeclareStruct(StructTable<AnimatorControllerParameter>& t) {
    t.Field("name", &AnimatorControllerParameter::name)
        .Field("type", &AnimatorControllerParameter::type)
        .Field("defaultFloat", &AnimatorControllerParameter::defaultFloat)
        .Field("defaultInt", &AnimatorControllerParameter::defaultInt)
        .Field("defaultBool", &AnimatorControllerParameter::defaultBool);
}

void AnimatorCondition::DeclareStruct(StructTable<AnimatorCondition>& t) {
    t.Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
}

void AnimatorState::DeclareStruct(StructTable<AnimatorState>& t) {
    t.Field("name", &AnimatorState::name)
        .Field("clip", &AnimatorState::clip)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("speed", &AnimatorState::speed)
        .Field("events", &AnimatorState::events);
}

void AnimatorTransition::DeclareStruct(StructTable<AnimatorTransition>& t) {
    t.Field("from", &AnimatorTransition::from)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("duration", &AnimatorTransition::duration)
        .Field("offset", &AnimatorTransition::offset)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
}

bool AnimatorStateInfo::IsName(const std::string& n) const {
    // The info of an idle animator has an empty name; without this line an empty query would match
    // it.
    if (name.empty()) return false;
    if (n == name) return true;
    const std::string prefix = kLayerPrefix;
    // Compares in place instead of joining strings. For a state Run, both "Run" and "Base
    // Layer.Run" match, but "Layer.Run" does not.
    return n.size() == prefix.size() + name.size() && n.compare(0, prefix.size(), prefix) == 0 &&
           n.compare(prefix.size(), std::string::npos, name) == 0;
}

// Only authored settings are declared; playhead, fade and current parameter values are runtime
// state.
void Animator::DeclareFields(FieldTable& t) {
    t.Field("states", &Animator::states)
        .Field("parameters", &Animator::parameters)
        .Field("transitions", &Animator::transitions)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
}

// ---------------------------------------------------------------- set-up

void Animator::OnFieldsApplied() { Rebuild(); }

// Lets an Animator that was filled from code work on first use. Afterwards it is a single flag
// test, so it does not notice later edits to the lists.
void Animator::EnsureBuilt() {
    if (!mBuilt) Rebuild();
}

// Checks the lists, logs what is wrong and resolves names to indices. Parameter values go back to
// their defaults, so calling this during play also drops waiting triggers. The current state is
// kept as an index, so after reordering `states` it refers to whatever now stands at that
// position.
void Animator::Rebuild() {
    mBuilt = true;
    const std::string owner = "Animator on '" + (gameObject() ? gameObject()->name() : std::string("?")) + "'";
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        // FindState returns the first match, so an index other than i means that an earlier state
        // already has this name.
        if (s.name.empty()) LogContentErrorOnce(owner + ": state " + std::to_string(i) + " has no name");
        else if (FindState(s.name) != static_cast<int>(i))
            LogContentErrorOnce(owner + ": state '" + s.name + "' is declared twice; the first one is used");
        // Written as a negated test so that NaN is reported too; StateLength uses the same rule.
        if (!(s.length > 0.0f))
            LogContentErrorOnce(owner + ": state '" + s.name + "' has length " + std::to_string(s.length) +
                                "; it plays as 1 s");
    }
    mValues.assign(parameters.size(), Value{});
    for (size_t i = 0; i < parameters.size(); ++i) {
        const auto& p = parameters[i];
        mValues[i] = Value{p.defaultFloat, p.defaultInt, p.defaultBool};
        // A trigger starts unset even if its defaultBool is true, or a transition could fire
        // without anyone having set it.
        if (p.type == AnimatorControllerParameterType::Trigger) mValues[i].b = false;
        for (size_t j = 0; j < i; ++j)
            if (parameters[j].name == p.name)
                LogContentErrorOnce(owner + ": parameter '" + p.name + "' is declared twice; the first one is used");
    }
    mResolved.assign(transitions.size(), Resolved{});
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& tr = transitions[i];
        Resolved& r = mResolved[i];
        const std::string what = owner + ": transition " + std::to_string(i) + " (" + tr.from + " -> " + tr.to + ")";
        // An unknown name also gives -1, the value that stands for any state. The check below
        // tells the two apart and disables the unknown one through r.to; otherwise it would apply
        // from every state.
        r.from = tr.from == kAnyState ? -1 : FindState(tr.from);
        r.to = FindState(tr.to);
        if (r.to < 0) LogContentErrorOnce(what + " leads to an unknown state; it is ignored");
        if (tr.from != kAnyState && r.from < 0) {
            LogContentErrorOnce(what + " starts at an unknown state; it is ignored");
            r.to = -1;
        }
        // With nothing to wait for, such a transition would fire in the first Tick of its source
        // state.
        if (!tr.hasExitTime && tr.conditions.empty()) {
            LogContentErrorOnce(what + " has neither conditions nor an exit time; it is ignored");
            r.to = -1;
        }
        for (const AnimatorCondition& c : tr.conditions) {
            // One index is stored for each condition, in the same order, because ConditionsHold
            // pairs the two lists by position.
            int p = -1;
            for (size_t k = 0; k < parameters.size() && p < 0; ++k)
                if (parameters[k].name == c.parameter) p = static_cast<int>(k);
            if (p < 0) LogContentErrorOnce(what + " tests the unknown parameter '" + c.parameter + "'");
            else if (!ModeFits(c.mode, parameters[p].type)) {
                LogContentErrorOnce(what + " tests the " + TypeName(parameters[p].type) + " '" + c.parameter +
                                    "' with a mode that does not fit it");
                p = -1;
            }
            // An unusable condition never holds, so the transition cannot fire on a guess.
            r.params.push_back(p);
        }
    }
}

// Linear scan in list order; the first match wins, so a later duplicate cannot be reached by name.
int Animator::FindState(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

// The result is above zero, so callers may divide by it: a length of 0, below 0 or NaN counts as 1
// s. The index must be valid, as it is not checked here.
double Animator::StateLength(int state) const {
    float len = states[state].length;
    return len > 0.0f ? len : 1.0;
}

// Starts over on each enable, unless keepAnimatorStateOnDisable is set and a state was entered
// before. Starting over also resets the parameters, so values set while disabled are lost. When
// the state is kept, playhead, fade and parameters carry on where they were.
void Animator::OnEnable() {
    EnsureBuilt();
    if (!keepAnimatorStateOnDisable || !mEntered) {
        for (size_t i = 0; i < parameters.size() && i < mValues.size(); ++i) {
            const auto& p = parameters[i];
            mValues[i] = Value{p.defaultFloat, p.defaultInt,
                               p.type == AnimatorControllerParameterType::Trigger ? false : p.defaultBool};
        }
        int start = defaultState.empty() ? 0 : FindState(defaultState);
        if (start < 0) {
            LogContentErrorOnce("Animator on '" + gameObject()->name() + "': default state '" + defaultState +
                                "' does not exist; starting in the first state");
            start = 0;
        }
        // With an empty state list start is still 0, so the size has to be checked; -1 then makes
        // Tick return early.
        if (start < static_cast<int>(states.size())) Enter(start, 0.0f, 0.0f);
        else mCurrent = -1;
    }
    AnimationTicker<Animator>::Join(this);
}

void Animator::OnDisable() { AnimationTicker<Animator>::Leave(this); }

// ---------------------------------------------------------------- playing

void Animator::Enter(int state, float normalizedTime, float fade) {
    // Must run before mCurrent is overwritten. There is a fade only with a positive duration and a
    // state to leave. Entering C while A still fades into B drops A and fades from B.
    mPrevious = fade > 0.0f && mCurrent >= 0 ? mCurrent : -1;
    mFade = fade;
    mFadeElapsed = 0.0f;
    mCurrent = state;
    // Normalised time becomes clip seconds: 0.25 in a 2 s state puts the playhead at 0.5.
    mTime = static_cast<double>(normalizedTime) * StateLength(state);
    // Makes the next pass include an event lying exactly on the start time. Tick also reads this
    // flag to see whether a handler entered a state.
    mFresh = true;
    mEntered = true;
}

// Switches at once and without a fade; the events of the new state start with the next Tick that
// advances it. An unknown name leaves the current state untouched.
void Animator::Play(const std::string& stateName, int layer, float normalizedTime) {
    EnsureBuilt();
    // A higher layer is reported, but the call still goes on to play the state on the one layer.
    if (layer > 0) LogContentErrorOnce("Animator on '" + gameObject()->name() + "': only layer 0 exists, not " +
                                       std::to_string(layer));
    int idx = FindState(stateName);
    if (idx < 0) {
        Log::Warning("Animator.Play on '{}': there is no state '{}'", gameObject()->name(), stateName);
        return;
    }
    // NaN would stay in mTime for good, since anything added to it is NaN again.
    if (std::isnan(normalizedTime)) normalizedTime = 0.0f;
    // Negative infinity, the default argument, means that no start time was given. The state
    // already playing then carries on, so calling Play every frame does not restart it.
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
        if (idx == mCurrent) return;
        normalizedTime = 0.0f;
    }
    Enter(idx, normalizedTime, 0.0f);
}

bool Animator::HasState(const std::string& stateName) const { return FindState(stateName) >= 0; }
bool Animator::HasState(int layer, const std::string& stateName) const {
    return layer == 0 && HasState(stateName);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layer) const {
    AnimatorStateInfo info;
    // Another layer, or no current state, yields a blank info with an empty name and length 0.
    if (layer != 0 || mCurrent < 0 || mCurrent >= static_cast<int>(states.size())) return info;
    const AnimatorState& s = states[mCurrent];
    double len = StateLength(mCurrent);
    info.name = s.name;
    info.clip = s.clip.empty() ? s.name : s.clip;
    // Not wrapped: 2.5 s into a 1 s loop gives 2.5, where the whole part counts finished passes.
    info.normalizedTime = static_cast<float>(mTime / len);
    info.length = static_cast<float>(len);
    // The state's own speed; the Animator's overall speed is not multiplied in.
    info.speed = s.speed;
    info.loop = s.loop;
    return info;
}

bool Animator::IsInTransition(int layer) const { return layer == 0 && mPrevious >= 0; }
// The pointer leads into `states`, so do not keep it across a change to that list.
const AnimatorState* Animator::previousState() const { return mPrevious >= 0 ? &states[mPrevious] : nullptr; }
// Reads 1 when no fade runs. A 0.4 s fade that is 0.1 s old gives 0.25.
float Animator::transitionProgress() const {
    return mPrevious >= 0 && mFade > 0.0f ? Mathf::Clamp01(mFadeElapsed / mFade) : 1.0f;
}

// The order matters: fade, playhead, events, then transitions. Parameters set by an event handler
// therefore count in the same frame. At most one transition is taken per call.
void Animator::Tick(float deltaTime) {
    EnsureBuilt();
    if (mCurrent < 0 || mCurrent >= static_cast<int>(states.size())) return;
    // The fade runs on the plain frame time, unaffected by either speed. It is advanced before the
    // transitions, so a fade begun in this call starts counting in the next one.
    if (mPrevious >= 0) {
        mFadeElapsed += deltaTime;
        if (mFadeElapsed >= mFade) mPrevious = -1;
    }
    const int state = mCurrent;
    const AnimatorState& s = states[state];
    const double len = StateLength(state);
    const double before = mTime;
    // Not clamped, even for a state that does not loop, so an exit time above 1 can be reached:
    // 1.5 on a 2 s clip is due at 3 s.
    mTime += static_cast<double>(deltaTime) * speed * s.speed;
    const double after = mTime;

    const ClipPass pass = MakeClipPass(before, after, len, s.loop, mFresh);
    // Cleared after the pass has read it and before handlers run, so finding it set afterwards
    // means that a handler entered a state.
    mFresh = false;
    if (!s.events.empty()) {
        // Handlers may play another state (or rewrite the states), so they get a copy.
        const std::vector<AnimationEvent> events = s.events;
        const bool loop = s.loop;
        FireClipEvents(*gameObject(), events, static_cast<float>(len), loop, pass, &mMissingReceivers, "Animator");
        // mFresh catches a handler that restarted the same state, where mCurrent looks unchanged.
        // The times measured above no longer belong to the playhead, so transitions wait for the
        // next Tick.
        if (mCurrent != state || mFresh) return;  // a handler switched the state
    }
    // Exit times are normalised, so clip seconds are divided by the length first.
    TryTransitions(before / len, after / len);
}

// ---------------------------------------------------------------- transitions

bool Animator::ExitTimeReached(const AnimatorTransition& tr, double before, double after) const {
    // Both times are normalised and unwrapped. A state that does not loop keeps passing this test
    // once beyond the exit time, so its conditions may come true later.
    if (after < tr.exitTime) return false;
    if (!states[mCurrent].loop) return true;
    // A looping state leaves when it passes the exit point of any of its loops.
    double crossings = std::floor(after - tr.exitTime);
    // True only in the frame that crosses the latest exit point. With exitTime 0.75, moving from
    // 1.7 to 1.8 gives crossings 1 and the point 1.75, which was passed; moving on from 1.8 to 1.9
    // gives the same point and fails. If the conditions do not hold in that frame, the state waits
    // for the next loop.
    return before < tr.exitTime + crossings;
}

// Every condition must hold. An empty list passes, which leaves the decision to the exit time
// alone.
bool Animator::ConditionsHold(size_t t) const {
    const AnimatorTransition& tr = transitions[t];
    const Resolved& r = mResolved[t];
    for (size_t c = 0; c < tr.conditions.size(); ++c) {
        int p = c < r.params.size() ? r.params[c] : -1;
        // Code may have edited the lists without Rebuild: never index past them.
        if (p < 0 || p >= static_cast<int>(mValues.size()) || p >= static_cast<int>(parameters.size())) return false;
        const Value& v = mValues[p];
        const AnimatorCondition& cond = tr.conditions[c];
        bool isInt = parameters[p].type == AnimatorControllerParameterType::Int;
        bool ok = false;
        switch (cond.mode) {
            case AnimatorConditionMode::If: ok = v.b; break;
            case AnimatorConditionMode::IfNot: ok = !v.b; break;
            // An int is compared with the fractional threshold as it stands: 3 is greater than
            // 2.5.
            case AnimatorConditionMode::Greater: ok = isInt ? v.i > cond.threshold : v.f > cond.threshold; break;
            case AnimatorConditionMode::Less: ok = isInt ? v.i < cond.threshold : v.f < cond.threshold; break;
            // Here the threshold is cut to a whole number first, so 2.9 tests for 2.
            case AnimatorConditionMode::Equals: ok = v.i == static_cast<int>(cond.threshold); break;
            case AnimatorConditionMode::NotEqual: ok = v.i != static_cast<int>(cond.threshold); break;
        }
        if (!ok) return false;
    }
    return true;
}

// Enters the target of the first transition that passes, so list order is priority. Returns
// whether it switched.
bool Animator::TryTransitions(double before, double after) {
    // Any-state transitions come first, then those of the current state, each in file order.
    for (int anyPass = 1; anyPass >= 0; --anyPass) {
        for (size_t i = 0; i < transitions.size() && i < mResolved.size(); ++i) {
            const AnimatorTransition& tr = transitions[i];
            const Resolved& r = mResolved[i];
            // A negative r.to marks a transition that Rebuild disabled. The second test leaves
            // any-state transitions to the first pass and the others to the second.
            if (r.to < 0 || (r.from < 0) != (anyPass == 1)) continue;
            if (r.from >= 0 && r.from != mCurrent) continue;
            // Without this, an any-state transition whose conditions stay true would restart its
            // own target every frame.
            if (r.from < 0 && r.to == mCurrent && !tr.canTransitionToSelf) continue;
            if (tr.hasExitTime && !ExitTimeReached(tr, before, after)) continue;
            if (!ConditionsHold(i)) continue;
            // Triggers are used up only now that the transition is certain; one tested by a
            // transition that failed stays set for others.
            for (int p : r.params)
                if (p >= 0 && p < static_cast<int>(mValues.size()) && p < static_cast<int>(parameters.size()) &&
                    parameters[p].type == AnimatorControllerParameterType::Trigger)
                    mValues[p].b = false;
            // The offset is normalised time in the target, while the duration is in seconds.
            Enter(r.to, tr.offset, tr.duration);
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- parameters

int Animator::FindParameter(const std::string& n, AnimatorControllerParameterType type, const char* op,
                            bool triggerReadsAsBool) const {
    // The search ends at the first parameter of that name, even if its type is wrong, which
    // matches the rule for duplicates in Rebuild.
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].name != n) continue;
        bool fits = parameters[i].type == type ||
                    (triggerReadsAsBool && parameters[i].type == AnimatorControllerParameterType::Trigger);
        if (!fits) {
            LogContentErrorOnce("Animator." + std::string(op) + " on '" + gameObject()->name() + "': parameter '" + n +
                                "' is a " + TypeName(parameters[i].type) + ", not a " + TypeName(type));
            return -1;
        }
        // A parameter added since the last Rebuild has no value slot yet and gives -1 without a
        // log entry.
        return i < mValues.size() ? static_cast<int>(i) : -1;
    }
    LogContentErrorOnce("Animator." + std::string(op) + " on '" + gameObject()->name() + "': parameter '" + n +
                        "' does not exist");
    return -1;
}

// Raises a flag and nothing more, so setting it twice before a transition uses it counts once.
void Animator::SetTrigger(const std::string& name) {
    EnsureBuilt();
    if (int p = FindParameter(name, AnimatorControllerParameterType::Trigger, "SetTrigger"); p >= 0) mValues[p].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    EnsureBuilt();
    if (int p = FindParameter(name, AnimatorControllerParameterType::Trigger, "ResetTrigger"); p >= 0)
        mValues[p].b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
    EnsureBuilt();
    if (int p = FindParameter(name, AnimatorControllerParameterType::Bool, "SetBool"); p >= 0) mValues[p].b = value;
}
// The getters are const and cannot build the tables; before the first build they find no value
// slot and return false or 0. A trigger can be read here too and is true while it waits to be
// used.
bool Animator::GetBool(const std::string& name) const {
    int p = FindParameter(name, AnimatorControllerParameterType::Bool, "GetBool", true);
    return p >= 0 && mValues[p].b;
}
void Animator::SetFloat(const std::string& name, float value) {
    EnsureBuilt();
    if (int p = FindParameter(name, AnimatorControllerParameterType::Float, "SetFloat"); p >= 0) mValues[p].f = value;
}
float Animator::GetFloat(const std::string& name) const {
    int p = FindParameter(name, AnimatorControllerParameterType::Float, "GetFloat");
    return p >= 0 ? mValues[p].f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    EnsureBuilt();
    if (int p = FindParameter(name, AnimatorControllerParameterType::Int, "SetInteger"); p >= 0) mValues[p].i = value;
}
int Animator::GetInteger(const std::string& name) const {
    int p = FindParameter(name, AnimatorControllerParameterType::Int, "GetInteger");
    return p >= 0 ? mValues[p].i : 0;
}

}  // namespace engine
