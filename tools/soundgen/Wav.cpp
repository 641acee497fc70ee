/*
 * Builds a whole WAV file in memory: a 44-byte header, then the samples, with every number
 * appended low byte first whatever the host's byte order.
 */
#include "tools/soundgen/Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorby::tools {

namespace {

void PutU16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void PutU32(std::string& out, uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

}  // namespace

std::string EncodeWav(const std::vector<float>& samples, int sampleRate) {
    constexpr uint32_t kChannels = 1, kBits = 16, kBlock = kChannels * kBits / 8;
    const auto dataBytes = static_cast<uint32_t>(samples.size() * kBlock);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // Counts the bytes after this field: the 44-byte header less the 8 up to here, plus the data.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // integer PCM
    PutU16(out, kChannels);
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate) * kBlock);
    PutU16(out, kBlock);
    PutU16(out, kBits);
    out += "data";
    PutU32(out, dataBytes);
    for (float s : samples) {
        // Clamping first keeps the product within 16 bits, where the cast would otherwise wrap; -1
        // gives -32767, so -32768 is never produced.
        const long q = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        PutU16(out, static_cast<uint16_t>(static_cast<int16_t>(q)));
    }
    return out;
}

}  // namespace zorby::tools
