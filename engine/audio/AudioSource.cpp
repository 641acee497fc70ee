/*
 * Simulates playback in step with the mixer, so playing state and position are right even with no
 * backend installed. Play and PlayOneShot start voices, AudioSystem calls Advance once a frame to
 * move them on, and a voice that reaches its end is dropped here. The setters change the stored
 * value first and pass it on only while something sounds; the backend knows a source by its
 * instance ID. Whenever mMainActive is true mClip must be set, since Advance and set_time use it
 * unchecked.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr float kMaxPitch = 3.0f;

// The fallback is static because the function returns a reference, which must outlive the call.
const std::string& OwnerName(const Component& c) {
    static const std::string unknown = "?";
    return c.gameObject() ? c.gameObject()->name() : unknown;
}
}  // namespace

void AudioSource::DeclareFields(FieldTable& t) {
    t.Field("clip", &AudioSource::mClip)
        .Field("loop", &AudioSource::mLoop)
        .Field("volume", &AudioSource::mVolume)
        .Field("pitch", &AudioSource::mPitch)
        .Field("mute", &AudioSource::mMute)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

// mSystem is null once the source is unregistered or the system is gone, and then nothing is left
// to undo. Otherwise the system's raw pointer to this source must be removed.
AudioSource::~AudioSource() {
    if (!mSystem) return;
    if (hasVoices())
        if (AudioBackend* b = backend()) b->Stop(GetInstanceID());
    mSystem->Remove(this);
}

AudioBackend* AudioSource::backend() const { return mSystem ? mSystem->backend() : nullptr; }

// The fields are bound to the members directly, so file values bypass the setters' clamping. The
// negated range test also catches NaN, which fails both comparisons: volume 1.7 becomes 1, pitch 5
// becomes 3, and NaN becomes 1 for either.
void AudioSource::OnFieldsApplied() {
    // Designer values out of range are kept playable rather than refused.
    if (!(mVolume >= 0.0f && mVolume <= 1.0f)) {
        float fixed = std::isnan(mVolume) ? 1.0f : std::clamp(mVolume, 0.0f, 1.0f);
        Log::Warning("AudioSource on '{}': volume {} is outside 0..1; using {}", OwnerName(*this), mVolume, fixed);
        mVolume = fixed;
    }
    if (!(mPitch >= 0.0f && mPitch <= kMaxPitch)) {
        float fixed = std::isnan(mPitch) ? 1.0f : std::clamp(mPitch, 0.0f, kMaxPitch);
        Log::Warning("AudioSource on '{}': pitch {} is outside 0..{}; using {}", OwnerName(*this), mPitch, kMaxPitch,
                     fixed);
        mPitch = fixed;
    }
}

void AudioSource::OnEnable() {
    // Add ignores a source it already lists, so one that registered itself in an earlier Play is
    // not advanced twice.
    AudioSystem::Get().Add(this);
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Stop comes first because it reaches the backend through mSystem, which Remove clears.
    Stop();
    if (mSystem) mSystem->Remove(this);
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> c) {
    if (c == mClip) return;
    // Stopping before the swap clears mMainActive, so a null clip can be set without Advance ever
    // reading it.
    Stop();
    mClip = std::move(c);
}

void AudioSource::set_loop(bool on) {
    if (mLoop == on) return;
    mLoop = on;
    if (mMainActive)
        if (AudioBackend* b = backend()) b->SetLoop(GetInstanceID(), on);
}

void AudioSource::set_volume(float v) {
    if (std::isnan(v)) {
        Log::Warning("AudioSource on '{}': volume NaN refused; keeping {}", OwnerName(*this), mVolume);
        return;
    }
    v = std::clamp(v, 0.0f, 1.0f);
    if (v == mVolume) return;
    mVolume = v;
    // While muted the new volume is only stored; set_mute sends it when the sound comes back.
    if (hasVoices() && !mMute)
        if (AudioBackend* b = backend()) b->SetVolume(GetInstanceID(), mVolume);
}

void AudioSource::set_pitch(float p) {
    if (std::isnan(p)) {
        Log::Warning("AudioSource on '{}': pitch NaN refused; keeping {}", OwnerName(*this), mPitch);
        return;
    }
    p = std::clamp(p, 0.0f, kMaxPitch);
    if (p == mPitch) return;
    mPitch = p;
    if (hasVoices())
        if (AudioBackend* b = backend()) b->SetPitch(GetInstanceID(), mPitch);
}

void AudioSource::set_mute(bool on) {
    if (mMute == on) return;
    mMute = on;
    if (hasVoices())
        if (AudioBackend* b = backend()) b->SetVolume(GetInstanceID(), effectiveVolume());
}

bool AudioSource::isPlaying() const { return !mPaused && hasVoices(); }

void AudioSource::set_time(float seconds) {
    if (!mMainActive) return;  // Play starts from the beginning anyway
    if (std::isnan(seconds)) {
        Log::Warning("AudioSource on '{}': time NaN refused", OwnerName(*this));
        return;
    }
    // Past the end means at the end: 9 in a 2.5 second clip gives 2.5, and a later Advance then
    // ends the clip or wraps it.
    mTime = std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(mClip->length()));
    if (AudioBackend* b = backend()) b->Seek(GetInstanceID(), static_cast<float>(mTime));
}

bool AudioSource::CanStart(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning("AudioSource on '{}': cannot {} while the source or its object is disabled", OwnerName(*this), what);
    return false;
}

AudioPlayback AudioSource::CurrentPlayback() const {
    AudioPlayback p;
    p.volume = effectiveVolume();
    p.pitch = mPitch;
    p.loop = mLoop;
    p.startTime = static_cast<float>(mTime);
    return p;
}

void AudioSource::Play() {
    if (!mClip) {
        Log::Warning("AudioSource on '{}': Play with no clip; nothing plays", OwnerName(*this));
        return;
    }
    if (!CanStart("play")) return;
    // Another behaviour's Awake may play us before our own OnEnable has registered us.
    if (!mSystem) AudioSystem::Get().Add(this);
    AudioBackend* b = backend();
    // Play on a paused source also releases its held one-shots, so the backend must resume before
    // the clip restarts.
    if (mPaused) {
        mPaused = false;
        if (b) b->Resume(GetInstanceID());
    }
    mMainActive = true;
    mTime = 0.0;
    mStartFrame = mSystem->mEngine.time().frameCount;
    if (b) b->Play(GetInstanceID(), mClip, CurrentPlayback());
}

void AudioSource::Stop() {
    if (!hasVoices() && !mPaused) return;
    mMainActive = false;
    mPaused = false;
    mTime = 0.0;
    mOneShots.clear();
    if (AudioBackend* b = backend()) b->Stop(GetInstanceID());
}

void AudioSource::Pause() {
    if (!isPlaying()) return;
    mPaused = true;
    if (AudioBackend* b = backend()) b->Pause(GetInstanceID());
}

void AudioSource::UnPause() {
    if (!mPaused) return;
    mPaused = false;
    if (AudioBackend* b = backend()) b->Resume(GetInstanceID());
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float volumeScale) {
    if (!c) {
        Log::Warning("AudioSource on '{}': PlayOneShot with no clip; nothing plays", OwnerName(*this));
        return;
    }
    if (!CanStart("play a one-shot")) return;
    if (mPaused) {
        Log::Warning("AudioSource on '{}': one-shot '{}' dropped while the source is paused", OwnerName(*this),
                     c->name());
        return;
    }
    if (!mSystem) AudioSystem::Get().Add(this);
    // A negative or NaN scale plays silently; scales above 1 pass through to the backend.
    volumeScale = std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f);
    // The voice takes its copy of the pointer before the call below moves `c` away.
    mOneShots.push_back({c, 0.0, mSystem->mEngine.time().frameCount});
    if (AudioBackend* b = backend()) b->PlayOneShot(GetInstanceID(), std::move(c), volumeScale);
}

void AudioSource::Advance(float realDelta) {
    if (mPaused || realDelta <= 0.0f || !mSystem) return;
    const int frame = mSystem->mEngine.time().frameCount;
    // Pitch scales one-shots as well as the clip: 0.1 s at pitch 2 moves each voice by 0.2 s, and
    // pitch 0 holds them.
    const double step = static_cast<double>(realDelta) * mPitch;
    // A voice started during this frame starts at this frame's time: it has heard nothing yet.
    if (mMainActive && mStartFrame != frame) {
        double length = mClip->length();
        mTime += step;
        if (mTime >= length) {
            // With a 2 s clip at 1.9 and a step of 0.3, the time reaches 2.2 and a loop carries on
            // at 0.2. A clip of zero length ends even when looping, as fmod by zero would give
            // NaN.
            if (mLoop && length > 0.0) {
                mTime = std::fmod(mTime, length);
            } else {
                mMainActive = false;
                mTime = 0.0;
            }
        }
    }
    std::erase_if(mOneShots, [&](Voice& v) {
        if (v.startFrame == frame) return false;
        v.time += step;
        return v.time >= v.clip->length();
    });
}

void AudioSource::Replay(AudioBackend& b) const {
    if (!mMainActive) return;
    // A paused clip is started and then paused, so that the new backend has a position to resume
    // from.
    b.Play(GetInstanceID(), mClip, CurrentPlayback());
    if (mPaused) b.Pause(GetInstanceID());
}

}  // namespace engine
