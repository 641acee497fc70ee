#pragma once
// A sound player on an object. Playback is simulated here in real time (it ignores the time
// scale, so sounds finish while the game is paused); an installed backend makes it audible.
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioBackend;
class AudioClip;
class AudioSystem;
class FieldTable;
struct AudioPlayback;

class AudioSource : public Behaviour {
public:
    static constexpr const char* kTypeName = "AudioSource";
    static void DeclareFields(FieldTable& t);
    ~AudioSource() override;

    // Starts the clip when the source is enabled.
    bool playOnAwake = false;

    const std::shared_ptr<AudioClip>& clip() const { return mClip; }
    // A different clip stops the source (one-shots too); Play starts the new one.
    void set_clip(std::shared_ptr<AudioClip> c);
    bool loop() const { return mLoop; }
    void set_loop(bool on);
    float volume() const { return mVolume; }
    // Clamped to 0..1; NaN is refused with a warning.
    void set_volume(float v);
    float pitch() const { return mPitch; }
    // Speed factor, clamped to 0..3; 0 holds the clip where it is.
    void set_pitch(float p);
    bool mute() const { return mMute; }
    void set_mute(bool on);

    // True while the clip or a one-shot sounds (a paused source is not playing).
    bool isPlaying() const;
    // Position in the clip in seconds (0 when stopped).
    float time() const { return static_cast<float>(mTime); }
    // Moves the playing (or paused) clip; clamped to the clip's length.
    void set_time(float seconds);

    // Plays the clip from the start (a warning and nothing when there is no clip or the
    // source is disabled).
    void Play();
    // Stops the clip and every one-shot.
    void Stop();
    // Holds everything the source plays; UnPause carries on from there.
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever plays, at volume() * volumeScale, leaving clip() alone.
    // Dropped with a warning while the source is paused or disabled.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsApplied() override;

private:
    friend class AudioSystem;
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double time = 0.0;
        int startFrame = 0;
    };
    // Moves every voice on by `realDelta` seconds of real time (called by AudioSystem).
    void Advance(float realDelta);
    // Tells `backend` to start the clip where the simulation has it.
    void Replay(AudioBackend& backend) const;
    AudioPlayback CurrentPlayback() const;
    bool hasVoices() const { return mMainActive || !mOneShots.empty(); }
    float effectiveVolume() const { return mMute ? 0.0f : mVolume; }
    bool CanStart(const char* what) const;
    AudioBackend* backend() const;

    std::shared_ptr<AudioClip> mClip;
    bool mLoop = false;
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    bool mMute = false;

    bool mMainActive = false;   // the clip has a position (playing or paused)
    bool mPaused = false;
    double mTime = 0.0;
    int mStartFrame = 0;        // frame Play was called in: that frame's delta is not heard
    std::vector<Voice> mOneShots;
    AudioSystem* mSystem = nullptr;  // while registered with the engine's audio system
};

}  // namespace engine
