/*
 * Maps engine source ids onto SDL_mixer channels, with one main voice and a set of one-shots per
 * source. A clip is converted to the device's format, cached as a chunk under its address, and
 * played on the first silent channel; the voice maps then let stop, pause, resume and volume calls
 * find that channel. Channel numbers are reused, so entries of finished sounds are pruned before a
 * channel is handed out. The chunks belong to the backend and are freed before the mixer closes.
 */
#include "front/MixerBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cstdlib>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace front {
namespace {

bool OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) return true;
    // Copied now, because the calls below can overwrite SDL's error text.
    std::string why = SDL_GetError();
    // Shuts the subsystem down so that the init below starts afresh and picks up the changed
    // driver variable; while it stayed up, the driver would not be chosen again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // No sound card (CI, a server, a virtual display): carry on silently with the dummy driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Log::Warning("no audio device ({}); using the silent dummy driver", why);
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0;
}

SDL_AudioFormat SourceFormat(engine::AudioSampleFormat f) {
    switch (f) {
        case engine::AudioSampleFormat::PCM8: return AUDIO_U8;
        case engine::AudioSampleFormat::PCM16: return AUDIO_S16LSB;
        case engine::AudioSampleFormat::PCM32: return AUDIO_S32LSB;
        case engine::AudioSampleFormat::Float32: return AUDIO_F32LSB;
        default: return 0;  // 24-bit: converted by hand
    }
}

// Clamps to 0..1 and rounds to SDL_mixer's 0..128 scale: 0.3 gives 38.4 + 0.5, cut to 38.
int MixVolume(float v) { return static_cast<int>(std::max(0.0f, std::min(v, 1.0f)) * MIX_MAX_VOLUME + 0.5f); }

}  // namespace

std::shared_ptr<MixerBackend> MixerBackend::Open() {
    if (!OpenDevice()) {
        engine::Log::Error("audio could not start: {}", Mix_GetError());
        return nullptr;
    }
    Mix_AllocateChannels(kChannels * 2);  // the game's eight sources plus room for one-shots
    std::shared_ptr<MixerBackend> b(new MixerBackend());
    // The device may run at another spec than the one asked for, so Chunk converts to what is read
    // back here.
    Mix_QuerySpec(&b->mFrequency, &b->mFormat, &b->mDeviceChannels);
    return b;
}

MixerBackend::~MixerBackend() {
    // Channels stop before their samples are freed, and the chunks go while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : mChunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerBackend::Chunk(const std::shared_ptr<engine::AudioClip>& clip) {
    // Drop chunks of clips that no longer exist before their addresses can be reused.
    for (auto it = mClips.begin(); it != mClips.end();) {
        // The weak pointer does not keep a clip alive; it only tells when the address used as key
        // in both maps has gone stale.
        if (it->second.expired()) {
            Mix_FreeChunk(mChunks[it->first]);
            mChunks.erase(it->first);
            it = mClips.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = mChunks.find(clip.get()); it != mChunks.end()) return it->second;
    std::vector<uint8_t> pcm = clip->data;
    SDL_AudioFormat from = SourceFormat(clip->format);
    if (clip->format == engine::AudioSampleFormat::PCM24) {
        // Keeps the upper two bytes of each little-endian sample: 56 34 12 (0x123456) becomes 34
        // 12 (0x1234). A trailing partial sample is dropped, so 7 bytes give 4.
        std::vector<uint8_t> s16(pcm.size() / 3 * 2);
        for (size_t i = 0, o = 0; i + 2 < pcm.size(); i += 3, o += 2) {
            s16[o] = pcm[i + 1];
            s16[o + 1] = pcm[i + 2];
        }
        pcm.swap(s16);
        from = AUDIO_S16LSB;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(clip->channels), clip->frequency, mFormat,
                          static_cast<Uint8>(mDeviceChannels), mFrequency) < 0) {
        engine::Log::Error("audio: cannot convert clip {}: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    cvt.len = static_cast<int>(pcm.size());
    // SDL converts in place, so the buffer must hold the largest intermediate size, len times
    // len_mult, not just the input.
    std::vector<uint8_t> buf(static_cast<size_t>(cvt.len) * std::max(1, cvt.len_mult));
    std::memcpy(buf.data(), pcm.data(), pcm.size());
    cvt.buf = buf.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        engine::Log::Error("audio: cannot convert clip {}: {}", clip->name(), SDL_GetError());
        return nullptr;
    }
    int bytes = cvt.needed ? cvt.len_cvt : cvt.len;
    // SDL_mixer takes this pointer without copying and later releases it with SDL_free, so the
    // memory must come from SDL_malloc.
    auto* mem = static_cast<Uint8*>(SDL_malloc(bytes));
    std::memcpy(mem, buf.data(), bytes);
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(mem, static_cast<Uint32>(bytes));
    if (!chunk) {
        SDL_free(mem);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
    mChunks[clip.get()] = chunk;
    mClips[clip.get()] = clip;
    return chunk;
}

void MixerBackend::Prune() {
    // Clips end on their own; forget the voices whose channel fell silent.
    auto silent = [](int ch) { return !Mix_Playing(ch) && !Mix_Paused(ch); };
    for (auto it = mVoices.begin(); it != mVoices.end();)
        it = silent(it->second.channel) ? mVoices.erase(it) : std::next(it);
    for (auto it = mOneShots.begin(); it != mOneShots.end();)
        it = silent(it->second) ? mOneShots.erase(it) : std::next(it);
}

int MixerBackend::FreeChannel() {
    // A stale entry would let Stop or Pause of an old source hit the sound that takes over its
    // channel.
    Prune();
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (!Mix_Playing(c) && !Mix_Paused(c)) return c;
    return -1;
}

void MixerBackend::Play(int sourceId, std::shared_ptr<engine::AudioClip> clip, const engine::AudioPlayback& p) {
    // Runs even for a null clip and also ends the source's one-shots.
    Stop(sourceId);
    if (!clip) return;
    Mix_Chunk* chunk = Chunk(clip);
    if (!chunk) return;
    int ch = FreeChannel();
    if (ch < 0) return;  // every channel busy: the simulation still tracks the source
    // A channel keeps its last volume, so it is set before the sound starts.
    Mix_Volume(ch, MixVolume(p.volume));
    ch = Mix_PlayChannel(ch, chunk, p.loop ? -1 : 0);
    if (ch >= 0) mVoices[sourceId] = {ch, p.volume};
}

void MixerBackend::PlayOneShot(int sourceId, std::shared_ptr<engine::AudioClip> clip, float volumeScale) {
    if (!clip) return;
    Mix_Chunk* chunk = Chunk(clip);
    int ch = chunk ? FreeChannel() : -1;
    if (ch < 0) return;
    // FreeChannel has just pruned, so a source with no live main voice counts as volume 1.
    float base = mVoices.count(sourceId) ? mVoices[sourceId].volume : 1.0f;
    Mix_Volume(ch, MixVolume(base * volumeScale));
    if (Mix_PlayChannel(ch, chunk, 0) >= 0) mOneShots.emplace(sourceId, ch);
}

void MixerBackend::Stop(int sourceId) {
    if (auto it = mVoices.find(sourceId); it != mVoices.end()) {
        Mix_HaltChannel(it->second.channel);
        mVoices.erase(it);
    }
    auto [lo, hi] = mOneShots.equal_range(sourceId);
    for (auto it = lo; it != hi; ++it) Mix_HaltChannel(it->second);
    mOneShots.erase(lo, hi);
}

void MixerBackend::Pause(int sourceId) {
    if (auto it = mVoices.find(sourceId); it != mVoices.end()) Mix_Pause(it->second.channel);
    auto [lo, hi] = mOneShots.equal_range(sourceId);
    for (auto it = lo; it != hi; ++it) Mix_Pause(it->second);
}

void MixerBackend::Resume(int sourceId) {
    if (auto it = mVoices.find(sourceId); it != mVoices.end()) Mix_Resume(it->second.channel);
    auto [lo, hi] = mOneShots.equal_range(sourceId);
    for (auto it = lo; it != hi; ++it) Mix_Resume(it->second);
}

void MixerBackend::SetVolume(int sourceId, float volume) {
    if (auto it = mVoices.find(sourceId); it != mVoices.end()) {
        it->second.volume = volume;
        Mix_Volume(it->second.channel, MixVolume(volume));
    }
}

// SDL_mixer cannot change looping, pitch or position of a playing chunk; the simulation stays
// authoritative and the next Play picks the new settings up.
void MixerBackend::SetLoop(int, bool) {}
void MixerBackend::SetPitch(int, float) {}
void MixerBackend::Seek(int, float) {}

}  // namespace front
