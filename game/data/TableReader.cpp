/*
 * Reads typed little-endian values from a byte buffer and checks the header in front of the table
 * data. The typed reads go through Take, which holds them within the current scope; PushScope
 * narrows that scope to one row. Malformed sizes and positions throw TableFormatError, while a
 * header that does not match is reported as a state.
 */
#include "game/data/TableReader.h"

#include <bit>
#include <cstring>

#include "fmt/format.h"
#include "openssl/evp.h"

namespace brisko {

// A position equal to the size is allowed, since the last row may end exactly where the data does.
void TableReader::Seek(size_t pos) {
    if (pos > mBytes.size())
        throw TableFormatError(
            fmt::format("seek to {} past the end of the file ({})", pos, mBytes.size()));
    mPos = pos;
}

// Comparing n with the bytes left, instead of adding it to mPos, cannot overflow for a huge n, but
// needs mPos to be at or below mBound. A failed read leaves the position unchanged.
const uint8_t* TableReader::Take(size_t n) {
    // The bound never lies beyond the data (PushScope refuses that), so this one test guards both.
    if (n > mBound - mPos)
        throw TableFormatError(
            fmt::format("read of {} bytes at {} runs past the scope end {}", n, mPos, mBound));
    const uint8_t* p = mBytes.data() + mPos;
    mPos += n;
    return p;
}

// Starts from the highest byte, so 01 02 00 00 gives 0x0201, or 513, whatever the byte order of
// the machine.
static uint64_t LittleEndian(const uint8_t* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

uint32_t TableReader::ReadUInt32() {
    return static_cast<uint32_t>(LittleEndian(Take(4), 4));
}
uint64_t TableReader::ReadUInt64() {
    return LittleEndian(Take(8), 8);
}
int32_t TableReader::ReadInt32() {
    return static_cast<int32_t>(ReadUInt32());
}
int64_t TableReader::ReadInt64() {
    return static_cast<int64_t>(ReadUInt64());
}
// Reinterprets the bits without converting the number: 0x3F800000 becomes 1.0.
float TableReader::ReadFloat() {
    return std::bit_cast<float>(ReadUInt32());
}
bool TableReader::ReadBool() {
    return *Take(1) != 0;
}

std::string TableReader::ReadString() {
    int32_t count = ReadInt32();
    // Tested before the cast, which would turn a negative count into a huge size. The position
    // reported is that of the length field.
    if (count < 0)
        throw TableFormatError(fmt::format("negative string length {} at {}", count, mPos - 4));
    const uint8_t* p = Take(static_cast<size_t>(count));
    // The count is in bytes, and the result can be longer, as a single bad byte becomes a
    // three-byte replacement.
    return DecodeUtf8(
        std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(count)));
}

// With fewer than 4 bytes left this returns -1 and consumes nothing, which ends the caller's loop.
// A stored -1 ends it as well.
int32_t TableReader::ReadTag() {
    if (mBound - mPos < 4) return -1;
    return ReadInt32();
}

// Returns the previous bound so the caller can restore it. At position 100 a size of 20 sets the
// bound to 120; a scope can shrink the outer one but not reach past it.
size_t TableReader::PushScope(int32_t size) {
    if (size < 0 || static_cast<size_t>(size) > mBound - mPos)
        throw TableFormatError(
            fmt::format("row of {} bytes at {} does not fit before {}", size, mPos, mBound));
    size_t outer = mBound;
    mBound = mPos + static_cast<size_t>(size);
    return outer;
}

std::string DecodeUtf8(std::string_view in) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(in.size());
    size_t i = 0;
    while (i < in.size()) {
        auto b = static_cast<uint8_t>(in[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte (rules out overlongs and surrogates).
        int len = 0;
        uint8_t lo = 0x80, hi = 0xBF;
        // Lead bytes 0x80 to 0xC1 and 0xF5 upwards match no branch and keep len at 0. The 0x8F
        // limit after 0xF4 stops at U+10FFFF.
        if (b >= 0xC2 && b <= 0xDF)
            len = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            len = 3;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        }
        if (len == 0) {
            out += kReplacement;
            ++i;
            continue;
        }
        // A broken sequence is replaced once, up to the first byte that does not continue it.
        size_t j = i + 1;
        // For E2 82 41 the loop stops at 41: the first two bytes become one replacement, and 41 is
        // then read afresh as 'A'.
        for (int k = 1; k < len; ++k, ++j) {
            if (j >= in.size()) break;
            auto c = static_cast<uint8_t>(in[j]);
            uint8_t l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
            if (c < l || c > h) break;
        }
        if (j - i == static_cast<size_t>(len))
            out.append(in.substr(i, static_cast<size_t>(len)));
        else
            out += kReplacement;
        i = j;
    }
    return out;
}

// Gives lowercase hex, 32 characters for MD5; the header check compares it exactly, so a stored
// digest must be lowercase too.
std::string Md5Hex(std::span<const uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1) return {};
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
    return hex;
}

// The fields must be read in this order, with Rest() taken after the digest field. A truncated
// header throws from the reads instead of returning a state.
TableHeaderState CheckTableHeader(TableReader& reader, std::string_view expectedBuildId) {
    if (reader.ReadString() != kTableMagic) return TableHeaderState::BadMagic;
    if (reader.ReadInt32() != kTableFormatVersion) return TableHeaderState::BadVersion;
    std::string buildId = reader.ReadString();
    // An empty expected id turns this comparison off, though the field is still read to reach the
    // digest.
    if (!expectedBuildId.empty() && buildId != expectedBuildId) return TableHeaderState::BadBuildId;
    std::string digest = reader.ReadString();
    // Md5Hex gives "" when the digest cannot be computed: an empty digest must not match it.
    if (digest.empty() || digest != Md5Hex(reader.Rest())) return TableHeaderState::BadDigest;
    return TableHeaderState::Accepted;
}

}  // namespace brisko
