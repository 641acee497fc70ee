#pragma once
// Plays the engine's audio sources through SDL_mixer.
#include <map>
#include <memory>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace front {

class MixerBackend : public engine::AudioBackend {
public:
    // Opens the audio device (or SDL's dummy driver when there is none); null when even that fails.
    static std::shared_ptr<MixerBackend> Open();
    ~MixerBackend() override;

    void Play(int sourceId, std::shared_ptr<engine::AudioClip> clip, const engine::AudioPlayback& playback) override;
    void PlayOneShot(int sourceId, std::shared_ptr<engine::AudioClip> clip, float volumeScale) override;
    void Stop(int sourceId) override;
    void Pause(int sourceId) override;
    void Resume(int sourceId) override;
    void SetVolume(int sourceId, float volume) override;
    void SetLoop(int sourceId, bool loop) override;
    void SetPitch(int sourceId, float pitch) override;
    void Seek(int sourceId, float time) override;

    static constexpr int kChannels = 8;

private:
    MixerBackend() = default;
    Mix_Chunk* Chunk(const std::shared_ptr<engine::AudioClip>& clip);
    int FreeChannel();
    void Prune();

    struct Voice {
        int channel = -1;
        float volume = 1.0f;
    };
    std::unordered_map<int, Voice> mVoices;                 // source id -> main voice
    std::multimap<int, int> mOneShots;                      // source id -> channel
    std::unordered_map<const engine::AudioClip*, Mix_Chunk*> mChunks;
    std::unordered_map<const engine::AudioClip*, std::weak_ptr<engine::AudioClip>> mClips;
    int mFrequency = 44100;
    unsigned short mFormat = 0;
    int mDeviceChannels = 2;
};

}  // namespace front
