#pragma once
// A sound loaded from a WAV file: its PCM samples and format, kept for the playback backend.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Resources.h"

namespace engine {

// How the samples in AudioClip::data are laid out.
enum class AudioSampleFormat { PCM8, PCM16, PCM24, PCM32, Float32 };

class AudioClip : public Asset {
public:
    // Decodes a RIFF/WAVE file; null with the reason in `error` when it is malformed.
    static std::shared_ptr<AudioClip> FromWav(std::string_view bytes, std::string* error = nullptr);
    // A silent 16-bit clip of `lengthSamples` frames, for clips made in code.
    static std::shared_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels, int frequency);

    // Seconds of sound at normal pitch.
    float length() const { return frequency > 0 ? static_cast<float>(samples) / frequency : 0.0f; }
    int bytesPerFrame() const;

    int channels = 0;
    int frequency = 0;                 // frames per second
    int samples = 0;                   // frames (one sample per channel each)
    AudioSampleFormat format = AudioSampleFormat::PCM16;
    std::vector<uint8_t> data;         // interleaved little-endian samples, as in the file
};

// Teaches the resource system to load ".wav" files as AudioClips.
void RegisterAudioClipLoader();

}  // namespace engine
