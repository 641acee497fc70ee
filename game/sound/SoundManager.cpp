/*
 * Plays clips on a fixed set of audio sources, choosing channels by bit mask: bit i of a mask
 * admits channel i. Requests by path load the clip and pass it to the clip versions, which check
 * the player's switch and hand a mask to a channel search. Music takes over its channel, while
 * effects use the first idle one and are dropped when none is idle. InitAudioSound must run first,
 * since until then Channel gives null and requests start nothing.
 */
#include "game/sound/SoundManager.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "game/save/SaveManager.h"

namespace brisko {

void SoundManager::InitAudioSound() {
    // An empty bank counts as dead, and one source whose object is gone is enough to rebuild the
    // whole bank. A live bank is left as it is, so repeated calls do not pile up sources.
    bool alive = !mSources.empty();
    for (auto& s : mSources) alive &= static_cast<bool>(s);
    if (alive) return;
    mSources.assign(AUDIO_SOURCE_MAX_COUNT, nullptr);
    engine::GameObject* go = engine::GameObject::Create("SoundManager");
    engine::Object::DontDestroyOnLoad(go);
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i) {
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        mSources[i] = s;
    }
}

bool SoundManager::IsSoundOn() const { return SaveManager::Instance().globalConfig.isSoundOn; }
bool SoundManager::IsMusicOn() const { return SaveManager::Instance().globalConfig.isMusicOn; }

engine::AudioSource* SoundManager::Channel(int i) const {
    return i >= 0 && i < static_cast<int>(mSources.size()) ? mSources[i].get() : nullptr;
}

void SoundManager::Start(engine::AudioSource& s, const std::shared_ptr<engine::AudioClip>& clip, bool loop,
                         float volume) {
    s.set_clip(clip);
    s.set_loop(loop);
    s.Play();
    s.set_volume(volume);
}

// Takes the lowest idle channel the mask allows and never cuts off a playing clip. With mask 254
// channel 0 fails the bit test (254 & 1 is 0), so the search begins at channel 1. A result of -1
// means nothing was started.
int SoundManager::PlayClip(const std::shared_ptr<engine::AudioClip>& clip, int mask, bool loop, float volume) {
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i) {
        engine::AudioSource* s = Channel(i);
        if (!s || !(mask & (1 << i)) || s->isPlaying()) continue;
        Start(*s, clip, loop, volume);
        return i;
    }
    return -1;
}

// The same search without the idle test, so the lowest live channel in the mask is taken over even
// while it plays. AUDIO_BGM_MUSK is 1, so new music replaces the old on channel 0.
int SoundManager::PlayClipForce(const std::shared_ptr<engine::AudioClip>& clip, int mask, bool loop, float volume) {
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i) {
        engine::AudioSource* s = Channel(i);
        if (!s || !(mask & (1 << i))) continue;
        Start(*s, clip, loop, volume);
        return i;
    }
    return -1;
}

int SoundManager::PlayClip(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    return PlayClip(clip, 0xFF, loop, 1.0f);
}

void SoundManager::PlayMusicByName(const std::string& path, bool loop) {
    if (path.empty() || !IsMusicOn()) return;
    if (auto clip = engine::Resources::Load<engine::AudioClip>(path)) PlayMusic(clip, loop);
}

void SoundManager::PlayMusic(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    if (!IsMusicOn()) return;
    PlayClipForce(clip, AUDIO_BGM_MUSK, loop, 1.0f);
}

void SoundManager::PlaySoundByName(const std::string& path, bool loop) {
    // The switch is tested before loading, so a muted game loads no clip. PlaySound tests it again
    // because it can also be called directly.
    if (path.empty() || !IsSoundOn()) return;
    if (auto clip = engine::Resources::Load<engine::AudioClip>(path)) PlaySound(clip, loop);
}

void SoundManager::PlayUniqueSoundByName(const std::string& path, bool loop) {
    if (path.empty() || !IsSoundOn() || IsPlaying(path, AUDIO_FX_MUSK)) return;
    PlaySoundByName(path, loop);
}

void SoundManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
    if (!IsSoundOn()) return;
    PlayClip(clip, AUDIO_FX_MUSK, loop, 1.0f);
}

bool SoundManager::IsPlaying(const std::string& name, int mask) const {
    std::string clipName = name;
    // "Audio/Fx/click" is compared as "click". The search starts at index 1, so a name whose only
    // slash is the leading one is compared whole.
    if (auto slash = name.find('/', 1); slash != std::string::npos) clipName = name.substr(name.rfind('/') + 1);
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i) {
        engine::AudioSource* s = Channel(i);
        if (!s || !(mask & (1 << i)) || !s->clip() || s->clip()->name() != clipName) continue;
        return s->isPlaying();
    }
    return false;
}

void SoundManager::Stop(const std::string& clipName) {
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i)
        if (engine::AudioSource* s = Channel(i); s && s->isPlaying() && s->clip() && s->clip()->name() == clipName)
            s->Stop();
}

void SoundManager::StopClip(const std::shared_ptr<engine::AudioClip>& clip) {
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i)
        if (engine::AudioSource* s = Channel(i); s && s->isPlaying() && s->clip() == clip) s->Stop();
}

void SoundManager::StopChannel(int i) {
    if (engine::AudioSource* s = Channel(i)) s->Stop();
}

void SoundManager::StopAllExcept(int mask) {
    // The mask names the channels to keep: StopMusic passes 254, which leaves only channel 0 to be
    // stopped.
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i)
        if (!(mask & (1 << i))) StopChannel(i);
}

void SoundManager::SetVolume(int channel, float volume) {
    if (engine::AudioSource* s = Channel(channel)) s->set_volume(volume);
}

void SoundManager::SetVolume(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    for (int i = 0; i < AUDIO_SOURCE_MAX_COUNT; ++i)
        if (engine::AudioSource* s = Channel(i); s && s->clip() == clip) s->set_volume(volume);
}

}  // namespace brisko
