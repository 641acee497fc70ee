#pragma once
// Writes small RIFF/WAVE files for tests, including deliberately inconsistent ones.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorby_test {

struct WavSpec {
    uint16_t tag = 1;  // 1 PCM, 3 float
    int channels = 1;
    int rate = 8000;
    int bits = 16;
    int frames = 0;
    bool extensible = false;  // wrap the tag in the extensible format chunk
    int blockAlign = -1;      // -1: the consistent value
    int extraDataBytes = 0;   // bytes after the last whole frame
    std::vector<std::pair<std::string, std::string>> chunksBefore;   // before "fmt "
    std::vector<std::pair<std::string, std::string>> chunksBetween;  // between "fmt " and "data"
};

inline void PutU16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
inline void PutU32(std::string& s, uint32_t v) {
    PutU16(s, v & 0xFFFF);
    PutU16(s, v >> 16);
}
inline void PutChunk(std::string& s, const std::string& id, const std::string& body) {
    s += id;
    PutU32(s, static_cast<uint32_t>(body.size()));
    s += body;
    if (body.size() & 1) s += '\0';
}

inline std::string MakeWav(const WavSpec& w) {
    const int frameBytes = w.channels * w.bits / 8;
    std::string fmt;
    PutU16(fmt, w.extensible ? 0xFFFE : w.tag);
    PutU16(fmt, w.channels);
    PutU32(fmt, w.rate);
    PutU32(fmt, w.rate * frameBytes);
    PutU16(fmt, w.blockAlign >= 0 ? w.blockAlign : frameBytes);
    PutU16(fmt, w.bits);
    if (w.extensible) {
        PutU16(fmt, 22);      // extension size
        PutU16(fmt, w.bits);  // valid bits
        PutU32(fmt, 0);       // channel mask
        PutU16(fmt, w.tag);   // sub-format GUID starts with the tag
        fmt += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    }
    std::string data;
    for (int i = 0; i < w.frames * frameBytes + w.extraDataBytes; ++i) data += static_cast<char>(i * 7);

    std::string body = "WAVE";
    for (auto& [id, b] : w.chunksBefore) PutChunk(body, id, b);
    PutChunk(body, "fmt ", fmt);
    for (auto& [id, b] : w.chunksBetween) PutChunk(body, id, b);
    PutChunk(body, "data", data);
    std::string out = "RIFF";
    PutU32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

}  // namespace zorby_test
