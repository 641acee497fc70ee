#pragma once
// Bounded little-endian reads over the bytes of a table file. Every read is checked against the
// bound of the current scope (the end of the file, or the end of the row being read), so a
// broken file raises TableFormatError instead of reading past its end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace brisko {

// A table file that cannot be parsed: truncated, inconsistent or with a repeated ID.
class TableFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TableReader {
public:
    explicit TableReader(std::span<const uint8_t> bytes) : mBytes(bytes), mBound(bytes.size()) {}

    size_t position() const { return mPos; }
    size_t bound() const { return mBound; }
    size_t size() const { return mBytes.size(); }
    // Moves within the current scope.
    void Seek(size_t pos);

    int32_t ReadInt32();
    int64_t ReadInt64();
    uint32_t ReadUInt32();
    uint64_t ReadUInt64();
    float ReadFloat();
    bool ReadBool();
    // Byte count, then that many bytes of UTF-8; broken sequences become U+FFFD.
    std::string ReadString();
    // -1 when fewer than 4 bytes remain in the scope (nothing is read).
    int32_t ReadTag();

    // Enters a row of `size` bytes starting here; returns the outer bound for PopScope.
    size_t PushScope(int32_t size);
    void PopScope(size_t outerBound) { mBound = outerBound; }

    // The bytes from here to the end of the file.
    std::span<const uint8_t> Rest() const { return mBytes.subspan(mPos); }

private:
    const uint8_t* Take(size_t n);

    std::span<const uint8_t> mBytes;
    size_t mPos = 0;
    size_t mBound;
};

// Replaces every ill-formed UTF-8 sequence by U+FFFD.
std::string DecodeUtf8(std::string_view bytes);

// 32 lowercase hexadecimal digits of the MD5 digest of `bytes`.
std::string Md5Hex(std::span<const uint8_t> bytes);

// Result codes of the header check.
enum class TableHeaderState {
    Accepted = 0,
    BadMagic = 1,
    BadVersion = 2,
    BadBuildId = 3,
    BadDigest = 4
};

constexpr int32_t kTableFormatVersion = 4;
constexpr std::string_view kTableMagic = "TT";

// Reads and checks the header; the reader is left just after the digest string. An empty
// `expectedBuildId` skips the build id comparison. Throws TableFormatError when the header
// itself is cut short.
TableHeaderState CheckTableHeader(TableReader& reader, std::string_view expectedBuildId);

}  // namespace brisko
