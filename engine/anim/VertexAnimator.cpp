/*
 * Plays one clip at a time from a list and keeps only its index and playhead for others to read.
 * Play looks the clip up and Start resets the playhead; each Tick then advances it, fires the
 * events passed and stops a non-looping clip at its end. The component ticks only while enabled,
 * since it joins the ticker in OnEnable and leaves it in OnDisable.
 */
#include "engine/anim/VertexAnimator.h"

#include "engine/anim/AnimationTicker.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void VertexAnimationClip::DeclareStruct(StructTable<VertexAnimationClip>& t) {
    t.Field("name", &VertexAnimationClip::name)
        .Field("length", &VertexAnimationClip::length)
        .Field("loop", &VertexAnimationClip::loop)
        .Field("speed", &VertexAnimationClip::speed)
        .Field("events", &VertexAnimationClip::events);
}

void VertexAnimator::DeclareFields(FieldTable& t) {
    t.Field("clips", &VertexAnimator::clips)
        .Field("defaultClip", &VertexAnimator::defaultClip)
        .Field("speed", &VertexAnimator::speed)
        .Field("unscaledTime", &VertexAnimator::unscaledTime);
}

// Only reports content errors; clips and default name stay as they were given.
void VertexAnimator::OnFieldsApplied() {
    const std::string owner = "VertexAnimator on '" + (gameObject() ? gameObject()->name() : std::string("?")) + "'";
    for (const VertexAnimationClip& c : clips)
        if (!(c.length > 0.0f)) LogContentErrorOnce(owner + ": clip '" + c.name + "' has no length");
    if (!defaultClip.empty() && Find(defaultClip) < 0)
        LogContentErrorOnce(owner + ": the default clip '" + defaultClip + "' is not among its clips");
}

int VertexAnimator::Find(const std::string& clipName) const {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName) return static_cast<int>(i);
    return -1;
}

// The pointer leads into `clips` and is good only until that list changes.
const VertexAnimationClip* VertexAnimator::GetClip(const std::string& clipName) const {
    int i = Find(clipName);
    return i < 0 ? nullptr : &clips[i];
}

float VertexAnimator::GetClipLength(const std::string& clipName) const {
    const VertexAnimationClip* c = GetClip(clipName);
    return c ? c->length : 0.0f;
}

const std::string& VertexAnimator::playingClipName() const {
    // Static, because the function returns a reference that must outlive the call.
    static const std::string kNone;
    return mClip >= 0 && mClip < static_cast<int>(clips.size()) ? clips[mClip].name : kNone;
}

float VertexAnimator::normalizedTime() const {
    // A clip without a positive length reads as 0 instead of dividing by zero.
    if (mClip < 0 || mClip >= static_cast<int>(clips.size()) || !(clips[mClip].length > 0.0f)) return 0.0f;
    return static_cast<float>(mTime / clips[mClip].length);
}

void VertexAnimator::Start(int clip, float normalizedTime) {
    mClip = clip;
    // A negative length counts as 0. Starting at 0.5 in a 3 s clip sets 1.5 s.
    mTime = static_cast<double>(normalizedTime) * std::max(0.0f, clips[clip].length);
    mPlaying = true;
    mFresh = true;
}

void VertexAnimator::Play(const std::string& clipName) {
    int i = Find(clipName);
    // A clip that is still playing carries on, so repeated calls are harmless; one that has ended
    // or was stopped starts again from 0.
    if (i >= 0 && i == mClip && mPlaying) return;
    Play(clipName, 0.0f);
}

void VertexAnimator::Play(const std::string& clipName, float normalizedTime) {
    int i = Find(clipName);
    if (i < 0) {
        LogContentErrorOnce("VertexAnimator on '" + gameObject()->name() + "' has no clip '" + clipName + "'");
        return;
    }
    Start(i, normalizedTime);
}

// Clip and playhead are kept, so the last position can still be read.
void VertexAnimator::Stop() { mPlaying = false; }

void VertexAnimator::OnEnable() {
    AnimationTicker<VertexAnimator>::Join(this);
    // Disabling does not clear mPlaying, so a clip interrupted that way resumes here instead of
    // giving way to the default.
    if (!defaultClip.empty() && !mPlaying) Play(defaultClip);
}

void VertexAnimator::OnDisable() { AnimationTicker<VertexAnimator>::Leave(this); }

void VertexAnimator::Tick(float deltaTime) {
    if (!mPlaying || mClip < 0 || mClip >= static_cast<int>(clips.size())) return;
    const VertexAnimationClip& c = clips[mClip];
    const double len = std::max(0.0f, c.length);
    const double before = mTime;
    const double delta = static_cast<double>(deltaTime) * speed * c.speed;
    mTime += delta;
    const ClipPass pass = MakeClipPass(before, mTime, len, c.loop, mFresh);
    // Cleared before the handlers run; if it is set afterwards, a handler has started a clip,
    // perhaps this same one.
    mFresh = false;
    const int clip = mClip;
    // The end depends on direction: forwards it is the length, backwards it is 0. A 2 s clip
    // moving from 1.9 by 0.2 reaches 2.1, has ended and is held at 2. A delta of 0 never ends a
    // clip.
    const bool ended = !c.loop && ((delta > 0.0 && mTime >= len) || (delta < 0.0 && mTime <= 0.0));
    if (ended) mTime = std::clamp(mTime, 0.0, len);
    if (!c.events.empty()) {
        // Handlers get a copy, since one of them may change `clips` while the events are being
        // sent.
        const std::vector<AnimationEvent> events = c.events;
        FireClipEvents(*gameObject(), events, static_cast<float>(len), c.loop, pass, &mMissingReceivers,
                       "VertexAnimator");
    }
    // A non-looping clip holds its last frame; a handler may already have started another.
    if (ended && mClip == clip && !mFresh) mPlaying = false;
}

}  // namespace engine
