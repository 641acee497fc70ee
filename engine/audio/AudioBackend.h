#pragma once
// The mixer a front end plugs in to make the simulated audio sources audible. The engine's
// own simulation decides what is playing; a backend only follows the calls it is given and
// lets a clip end or wrap on its own, as the simulation does.
#include <memory>

namespace engine {

class AudioClip;

// What a source asks its backend voice to do when it starts.
struct AudioPlayback {
    float volume = 1.0f;     // 0..1, already zero for a muted source
    float pitch = 1.0f;      // playback speed factor
    bool loop = false;
    float startTime = 0.0f;  // seconds into the clip
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `clip` as the main voice of source `sourceId`, replacing what it played.
    virtual void Play(int sourceId, std::shared_ptr<AudioClip> clip, const AudioPlayback& playback) = 0;
    // Mixes `clip` once over whatever the source plays, at the source's volume times
    // `volumeScale`; stopped, paused and muted with the source.
    virtual void PlayOneShot(int sourceId, std::shared_ptr<AudioClip> clip, float volumeScale) = 0;
    // Silences every voice of the source.
    virtual void Stop(int sourceId) = 0;
    // Holds every voice of the source where it is, and carries on from there.
    virtual void Pause(int sourceId) = 0;
    virtual void Resume(int sourceId) = 0;
    // Changes to a source while it plays; the volume applies to every voice of the source.
    virtual void SetVolume(int sourceId, float volume) = 0;
    virtual void SetLoop(int sourceId, bool loop) = 0;
    virtual void SetPitch(int sourceId, float pitch) = 0;
    virtual void Seek(int sourceId, float time) = 0;
};

}  // namespace engine
