#pragma once
// Music and sound effects through a fixed bank of eight audio sources on one persistent
// object: channel 0 is music, channels 1-7 are shared by effects. Clips are named by resource
// path and loaded on each request; the player's music and sound switches are read on every
// play request.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/core/Singleton.h"

namespace brisko {

class SoundManager : public Singleton<SoundManager> {
public:
    static constexpr int AUDIO_SOURCE_MAX_COUNT = 8;
    static constexpr int AUDIO_BGM_MUSK = 1;
    static constexpr int AUDIO_FX_MUSK = 254;

    // Creates the channel bank (once; the splash calls it).
    void InitAudioSound();
    // The settings record's switches, read afresh on every play request.
    bool IsSoundOn() const;
    bool IsMusicOn() const;

    void PlayMusicByName(const std::string& path, bool loop);
    void PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
    void PlaySoundByName(const std::string& path, bool loop);
    void PlayUniqueSoundByName(const std::string& path, bool loop);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
    // Any free channel, music channel included, at volume 1; -1 when all are busy.
    int PlayClip(const std::shared_ptr<engine::AudioClip>& clip, bool loop);

    // A resource path is compared by its clip name (the part after the last "/").
    bool IsPlaying(const std::string& name, int mask) const;
    // Exact clip name, no path stripping.
    void Stop(const std::string& clipName);
    void StopClip(const std::shared_ptr<engine::AudioClip>& clip);
    void StopChannel(int i);
    void StopAllExcept(int mask);
    void StopMusic() { StopAllExcept(AUDIO_FX_MUSK); }
    void StopAllSound() { StopAllExcept(AUDIO_BGM_MUSK); }
    void SetVolume(int channel, float volume);
    void SetVolume(const std::shared_ptr<engine::AudioClip>& clip, float volume);

    // The source of a channel, or null before InitAudioSound / after its object is gone.
    engine::AudioSource* Channel(int i) const;

private:
    int PlayClip(const std::shared_ptr<engine::AudioClip>& clip, int mask, bool loop, float volume);
    int PlayClipForce(const std::shared_ptr<engine::AudioClip>& clip, int mask, bool loop, float volume);
    static void Start(engine::AudioSource& s, const std::shared_ptr<engine::AudioClip>& clip, bool loop, float volume);

    std::vector<engine::Ref<engine::AudioSource>> mSources;
};

}  // namespace brisko
