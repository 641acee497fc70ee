/*
 * Makes audio clips from WAV bytes or as silence of a given length. FromWav walks the chunks first
 * and checks the format against the sample data only afterwards, so the two chunks may come in
 * either order. Failures go through Reject, which returns null and passes the reason to callers
 * that asked for it. The registered loader reads a file, hands it to FromWav and logs that reason.
 */
#include "engine/audio/AudioClip.h"

#include <climits>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

constexpr uint16_t kTagPcm = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagExtensible = 0xFFFE;

// Assembling single bytes gives the little-endian value on any host and needs no alignment of p.
uint16_t U16(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
uint32_t U32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    // The casts come before the shifts because a byte of 128 or more shifted by 24 does not fit a
    // signed int.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

// error may be null when the caller does not want the reason.
std::shared_ptr<AudioClip> Reject(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
}

// Raw fields of the format chunk, unchecked until the chunk walk is over.
struct WavFormat {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// The sample layout for a format chunk, or an explanation of why it is not playable.
bool SampleFormatOf(const WavFormat& f, AudioSampleFormat& out, std::string& why) {
    if (f.tag == kTagPcm) {
        switch (f.bits) {
            case 8: out = AudioSampleFormat::PCM8; return true;
            case 16: out = AudioSampleFormat::PCM16; return true;
            case 24: out = AudioSampleFormat::PCM24; return true;
            case 32: out = AudioSampleFormat::PCM32; return true;
        }
        // Reached for any size without a case above, since the switch has no default.
        why = "unsupported PCM sample size of " + std::to_string(f.bits) + " bits";
        return false;
    }
    if (f.tag == kTagFloat) {
        if (f.bits == 32) {
            out = AudioSampleFormat::Float32;
            return true;
        }
        why = "unsupported float sample size of " + std::to_string(f.bits) + " bits";
        return false;
    }
    why = "unsupported encoding (format tag " + std::to_string(f.tag) + ")";
    return false;
}

}  // namespace

// A frame is one sample for each channel: 24-bit stereo takes 3 * 2 = 6 bytes.
int AudioClip::bytesPerFrame() const {
    int bytes = 2;
    switch (format) {
        case AudioSampleFormat::PCM8: bytes = 1; break;
        case AudioSampleFormat::PCM16: bytes = 2; break;
        case AudioSampleFormat::PCM24: bytes = 3; break;
        case AudioSampleFormat::PCM32:
        case AudioSampleFormat::Float32: bytes = 4; break;
    }
    return bytes * channels;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::string_view bytes, std::string* error) {
    // The size test comes first so that both comparisons stay inside the buffer; the second reads
    // bytes 8 to 11.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Reject(error, "not a RIFF/WAVE file");
    // Writers often get the RIFF size wrong; the chunks themselves are what counts.
    const uint64_t end = bytes.size();
    bool haveFormat = false, haveData = false;
    WavFormat fmt;
    // A view into the caller's bytes, copied into the clip only once all checks have passed.
    std::string_view pcm;
    uint64_t pos = 12;
    while (pos + 8 <= end) {
        const char* head = bytes.data() + pos;
        // Held in 64 bits so that body + size cannot wrap, even for the largest 32-bit chunk size.
        uint64_t size = U32(head + 4);
        uint64_t body = pos + 8;
        if (std::memcmp(head, "fmt ", 4) == 0) {
            // Fields up to offset 15 are read below, hence at least 16 bytes, all of them inside
            // the buffer.
            if (size < 16 || body + size > end) return Reject(error, "format chunk is truncated");
            const char* p = bytes.data() + body;
            fmt.tag = U16(p);
            fmt.channels = U16(p + 2);
            fmt.rate = U32(p + 4);
            fmt.blockAlign = U16(p + 12);
            fmt.bits = U16(p + 14);
            if (fmt.tag == kTagExtensible) {
                // The real encoding is the first two bytes of the sub-format GUID.
                if (size < 40) return Reject(error, "extensible format chunk is truncated");
                fmt.tag = U16(p + 24);
            }
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (body + size > end)
                return Reject(error, "sample data is truncated (" + std::to_string(end - body) + " of " +
                                         std::to_string(size) + " bytes)");
            pcm = bytes.substr(body, size);
            haveData = true;
        }
        // A 5-byte chunk moves pos by 8 + 5 + 1 = 14. Unknown chunks are skipped this way, and one
        // that claims to run past the end simply ends the loop. If a chunk type is repeated, the
        // last one counts.
        pos = body + size + (size & 1);  // chunks are padded to an even length
    }
    if (!haveFormat) return Reject(error, "no format chunk");
    if (!haveData) return Reject(error, "no data chunk");

    auto clip = std::make_shared<AudioClip>();
    std::string why;
    if (!SampleFormatOf(fmt, clip->format, why)) return Reject(error, why);
    // Without this check frame would be 0 and the remainder and division below would divide by
    // zero.
    if (fmt.channels == 0) return Reject(error, "zero channels");
    // frequency is an int, so a larger rate would not fit.
    if (fmt.rate == 0 || fmt.rate > INT_MAX) return Reject(error, "invalid sample rate " + std::to_string(fmt.rate));
    clip->channels = fmt.channels;
    clip->frequency = static_cast<int>(fmt.rate);
    // Needs format and channels already set on the clip, since bytesPerFrame reads both.
    const uint64_t frame = static_cast<uint64_t>(clip->bytesPerFrame());
    // 16-bit stereo must declare 2 * 2 = 4 here. A mismatch means the samples are laid out
    // differently from what the clip would report.
    if (fmt.blockAlign != frame)
        return Reject(error, "block size " + std::to_string(fmt.blockAlign) + " does not match " +
                                 std::to_string(fmt.channels) + " channels of " + std::to_string(fmt.bits) + " bits");
    if (pcm.size() % frame != 0) return Reject(error, "sample data ends inside a frame");
    if (pcm.size() / frame > static_cast<uint64_t>(INT_MAX)) return Reject(error, "clip is too long");
    // samples counts frames, not single values: 400 bytes of 16-bit stereo give 100. An empty data
    // chunk gives a valid clip of length 0.
    clip->samples = static_cast<int>(pcm.size() / frame);
    clip->data.assign(pcm.begin(), pcm.end());
    return clip;
}

// Never returns null: bad arguments are logged and yield an empty clip.
std::shared_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
    auto clip = std::make_shared<AudioClip>();
    clip->set_name(name);
    if (lengthSamples < 0 || channels <= 0 || frequency <= 0) {
        Log::Error("AudioClip.Create '{}': invalid length {}, channels {} or frequency {}; made an empty clip", name,
                   lengthSamples, channels, frequency);
        // The length becomes 0 even if only another argument was bad, while a valid channel count
        // or frequency is kept.
        lengthSamples = 0;
        channels = channels > 0 ? channels : 1;
        frequency = frequency > 0 ? frequency : 44100;
    }
    clip->channels = channels;
    clip->frequency = frequency;
    clip->samples = lengthSamples;
    clip->format = AudioSampleFormat::PCM16;
    // Zero is silence in PCM16. Widening to size_t before multiplying avoids int overflow on long
    // clips, and the check above has ruled out a negative length, which would turn into a huge
    // size.
    clip->data.assign(static_cast<size_t>(lengthSamples) * clip->bytesPerFrame(), 0);
    return clip;
}

// Must run before a clip is loaded by path, because the ResourceSystem constructor does not
// register this type and Load would find no loader.
void RegisterAudioClipLoader() {
    ResourceSystem::RegisterLoader(
        typeid(AudioClip), {".wav"},
        [](ResourceSystem&, const std::string& path, const std::filesystem::path& file) -> std::shared_ptr<Asset> {
            std::string bytes;
            if (!ReadWholeFile(file, bytes)) {
                Log::Error("AudioClip '{}': cannot read {}", path, file.string());
                return nullptr;
            }
            std::string why;
            auto clip = AudioClip::FromWav(bytes, &why);
            if (!clip) Log::Error("AudioClip '{}': malformed WAV file {}: {}", path, file.string(), why);
            // A null clip is returned as it is; Load then logs the failure and caches nothing.
            return clip;
        });
}

}  // namespace engine
