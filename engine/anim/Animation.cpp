/*
 * Plays keyframed clips on an object and its children, with one AnimationState per entry in
 * `clips`, matched by index. Play, Stop and Rewind just change a state's flags and playhead; the
 * pose changes when Tick or Sample calls Apply. Tick moves each enabled playhead, applies the
 * pose, then hands the span it crossed to FireClipEvents, whose handlers may call back into this
 * component. SyncStates brings the states in line after the public `clips` vector has changed
 * size.
 */
#include "engine/anim/Animation.h"

#include <algorithm>

#include "engine/anim/AnimationTicker.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void AnimationKeyframe::DeclareStruct(StructTable<AnimationKeyframe>& t) {
    t.Field("time", &AnimationKeyframe::time).Field("value", &AnimationKeyframe::value);
}

void AnimationCurve3::DeclareStruct(StructTable<AnimationCurve3>& t) {
    t.Field("path", &AnimationCurve3::path)
        .Field("property", &AnimationCurve3::property)
        .Field("keys", &AnimationCurve3::keys);
}

// Expects keys in ascending time order. With keys at 0 and 2, time 0.5 blends a quarter of the
// way. When two keys share a time, that exact time gives the earlier key's value and anything
// later starts from the second, which makes a jump. No keys gives a zero vector.
Vector3 AnimationCurve3::Evaluate(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const AnimationKeyframe& a = keys[i - 1];
        const AnimationKeyframe& b = keys[i];
        if (time <= b.time) {
            float span = b.time - a.time;
            return span > 0.0f ? Vector3::LerpUnclamped(a.value, b.value, (time - a.time) / span) : b.value;
        }
    }
    return keys.back().value;
}

void AnimationClip::DeclareStruct(StructTable<AnimationClip>& t) {
    t.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("wrapMode", &AnimationClip::wrapMode)
        .Field("speed", &AnimationClip::speed)
        .Field("events", &AnimationClip::events)
        .Field("curves", &AnimationClip::curves);
}

void Animation::DeclareFields(FieldTable& t) {
    t.Field("clips", &Animation::clips)
        .Field("clip", &Animation::clipName)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Field("wrapMode", &Animation::wrapMode)
        .Field("unscaledTime", &Animation::unscaledTime);
}

// ---------------------------------------------------------------- clips and states

void Animation::SyncStates() {
    // Compares counts alone, so a clip replaced in place keeps its state and playhead.
    if (mStates.size() == clips.size()) return;
    // The old states are destroyed on return, so a pointer obtained earlier from state() must not
    // be used after the clip count changes.
    std::vector<AnimationState> old = std::move(mStates);
    mStates.assign(clips.size(), AnimationState{});
    for (size_t i = 0; i < clips.size(); ++i) {
        AnimationState& s = mStates[i];
        if (i < old.size()) s = old[i];
        else {
            s.speed = clips[i].speed;
            s.wrapMode = clips[i].wrapMode;
        }
        // Points at the vector itself, not its elements, so it stays valid when `clips`
        // reallocates.
        s.mClips = &clips;
        s.mIndex = i;
    }
}

void Animation::OnFieldsApplied() {
    // Clearing first forces a rebuild even if the count is unchanged, so newly loaded speeds and
    // wrap modes reach the states. Playback in progress is lost.
    mStates.clear();
    SyncStates();
    const std::string owner = "Animation on '" + (gameObject() ? gameObject()->name() : std::string("?")) + "'";
    for (const AnimationClip& c : clips) {
        if (c.name.empty()) LogContentErrorOnce(owner + ": a clip has no name");
        // Written as a negated comparison so that NaN is reported along with zero and negative
        // lengths.
        if (!(c.length > 0.0f)) LogContentErrorOnce(owner + ": clip '" + c.name + "' has no length");
    }
    if (!clipName.empty() && !GetClip(clipName))
        LogContentErrorOnce(owner + ": the default clip '" + clipName + "' is not among its clips");
}

const AnimationClip* Animation::GetClip(const std::string& name) const {
    for (const AnimationClip& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

const AnimationClip* Animation::clip() const {
    // The first clip stands in for an empty name only; a name that matches nothing gives null.
    if (clipName.empty()) return clips.empty() ? nullptr : &clips.front();
    return GetClip(clipName);
}

void Animation::AddClip(const AnimationClip& c) {
    for (AnimationClip& existing : clips)
        if (existing.name == c.name) {
            // The existing state is not reseeded: it keeps its own speed and wrap mode, whatever
            // the new clip says.
            existing = c;
            return;
        }
    clips.push_back(c);
    SyncStates();
}

AnimationState* Animation::Find(const std::string& name) {
    SyncStates();
    for (AnimationState& s : mStates)
        if (s.name() == name) return &s;
    return nullptr;
}

AnimationState* Animation::state(const std::string& name) {
    AnimationState* s = Find(name);
    if (!s) Log::Warning("Animation on '{}' has no clip '{}'", gameObject()->name(), name);
    return s;
}

WrapMode Animation::WrapOf(const AnimationState& s) const {
    // Never returns Default, so callers need to test just for Once and Loop.
    if (s.wrapMode != WrapMode::Default) return s.wrapMode;
    return wrapMode != WrapMode::Default ? wrapMode : WrapMode::Once;
}

// ---------------------------------------------------------------- playing

bool Animation::Play() {
    const AnimationClip* c = clip();
    if (!c) {
        Log::Warning("Animation on '{}' has no default clip to play", gameObject()->name());
        return false;
    }
    return Play(c->name);
}

bool Animation::Play(const std::string& name) {
    // The lookup has already synced mStates, so `target` can be compared by address in the loop
    // below.
    AnimationState* target = state(name);
    if (!target) return false;
    for (AnimationState& s : mStates)
        if (&s != target && s.enabled) {
            s.enabled = false;
            s.time = 0.0f;
        }
    // A clip that is already playing carries on undisturbed. For one that starts, mFresh makes the
    // next Tick include events lying exactly on the starting time.
    if (!target->enabled) {
        target->enabled = true;
        target->mFresh = true;
    }
    return true;
}

void Animation::Stop() {
    SyncStates();
    for (AnimationState& s : mStates) {
        s.enabled = false;
        s.time = 0.0f;
    }
}

void Animation::Stop(const std::string& name) {
    if (AnimationState* s = state(name)) {
        s->enabled = false;
        s->time = 0.0f;
    }
}

void Animation::Rewind() {
    SyncStates();
    for (AnimationState& s : mStates) s.time = 0.0f;
}

void Animation::Rewind(const std::string& name) {
    if (AnimationState* s = state(name)) s->time = 0.0f;
}

bool Animation::isPlaying() const {
    return std::any_of(mStates.begin(), mStates.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    for (const AnimationState& s : mStates)
        if (s.name() == name) return s.enabled;
    return false;
}

void Animation::OnEnable() {
    SyncStates();
    AnimationTicker<Animation>::Join(this);
    // A default clip still enabled from before a disable resumes where it was, while Play stops
    // the others.
    if (playAutomatically && clip()) Play();
}

// States are left untouched, so isPlaying can still return true while the component is disabled.
void Animation::OnDisable() { AnimationTicker<Animation>::Leave(this); }

// ---------------------------------------------------------------- stepping

void Animation::Apply(const AnimationState& s, float sampleTime) {
    for (const AnimationCurve3& curve : s.clip().curves) {
        Transform* t = curve.path.empty() ? transform() : transform()->Find(curve.path);
        if (!t) {
            LogContentErrorOnce("Animation on '" + gameObject()->name() + "': clip '" + s.name() +
                                "' animates the missing object '" + curve.path + "'");
            continue;
        }
        Vector3 v = curve.Evaluate(sampleTime);
        switch (curve.property) {
            case AnimatedProperty::LocalPosition: t->set_localPosition(v); break;
            case AnimatedProperty::LocalScale: t->set_localScale(v); break;
            case AnimatedProperty::LocalEulerAngles: t->set_localEulerAngles(v); break;
        }
    }
}

// For a clip of length 1, time 2.5 samples at 0.5 when looping and at 1 otherwise. A looping clip
// at exactly its length samples at 0.
static float SampleTime(const AnimationState& s, WrapMode wrap) {
    float len = s.length();
    if (!(len > 0.0f)) return 0.0f;
    if (wrap == WrapMode::Loop) return Mathf::Repeat(s.time, len);
    return Mathf::Clamp(s.time, 0.0f, len);
}

void Animation::Sample() {
    SyncStates();
    // States are applied in clip order, so where two enabled clips animate the same property the
    // later one wins. No time passes and no events fire.
    for (const AnimationState& s : mStates)
        if (s.enabled) Apply(s, SampleTime(s, WrapOf(s)));
}

void Animation::Tick(float deltaTime) {
    SyncStates();
    for (size_t i = 0; i < mStates.size(); ++i) {
        AnimationState& s = mStates[i];
        if (!s.enabled) continue;
        const WrapMode wrap = WrapOf(s);
        const bool loop = wrap == WrapMode::Loop;
        const float len = std::max(0.0f, s.length());
        // Game code may have moved the playhead since the last step: events from there on.
        const bool includeStart = s.mFresh || s.time != s.mLastTime;
        const float before = s.time;
        s.time += deltaTime * s.speed;
        s.mFresh = false;
        // At length 1, a step of 0.1 from 0.95 reaches 1.05, so the playhead is pulled back to 1
        // and the pass becomes 0.95 to 1. Backwards playback ends at 0 instead.
        bool finished = wrap == WrapMode::Once && (s.speed >= 0.0f ? s.time >= len : s.time <= 0.0f);
        if (finished) s.time = s.speed >= 0.0f ? len : 0.0f;

        const ClipPass pass = MakeClipPass(before, s.time, len, loop, includeStart);
        Apply(s, SampleTime(s, wrap));
        // Recorded before events fire, so a playhead moved by a handler shows up as a difference
        // from mLastTime.
        s.mLastTime = s.time;
        if (!s.clip().events.empty()) {
            // A copy, because a handler may change `clips` while the events are being sent.
            const std::vector<AnimationEvent> events = s.clip().events;
            FireClipEvents(*gameObject(), events, len, loop, pass, &mMissingReceivers, "Animation");
            if (i >= mStates.size()) break;  // a handler removed clips
        }
        // A clip that played once rests on its last pose, rewound and stopped, unless a
        // handler restarted it.
        AnimationState& after = mStates[i];
        // States are looked up again by index because a handler may have rebuilt mStates. Stop
        // followed by Play sets mFresh, and moving the playhead breaks the time match; either one
        // keeps the clip running.
        if (finished && after.enabled && !after.mFresh && after.time == after.mLastTime) {
            after.enabled = false;
            after.time = 0.0f;
            after.mLastTime = 0.0f;
        }
    }
}

}  // namespace engine
