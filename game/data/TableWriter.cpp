/*
 * Encodes values into one growing buffer and wraps the result in a header. BeginRow reserves a
 * size that EndRow patches once the row's length is known, and mInRow makes unpaired calls throw.
 * Finish builds the header in a second writer, leaving the body unchanged.
 */
#include "game/data/TableWriter.h"

#include <bit>
#include <limits>
#include <stdexcept>

namespace brisko {

// Lowest byte first on any host: 0x0102 with n = 4 gives 02 01 00 00.
void TableWriter::Put(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) mBytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void TableWriter::WriteFloat(float v) {
    Put(std::bit_cast<uint32_t>(v), 4);
}

void TableWriter::WriteString(std::string_view s) {
    if (s.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("table string too long");
    WriteInt32(static_cast<int32_t>(s.size()));
    mBytes.insert(mBytes.end(), s.begin(), s.end());
}

void TableWriter::BeginRow(int32_t tableIndex) {
    if (mInRow) throw std::logic_error("TableWriter: rows do not nest");
    WriteInt32(MakeTag(kRowKindCode, tableIndex));
    mRowSizeAt = mBytes.size();
    WriteInt32(0);
    mInRow = true;
}

void TableWriter::EndRow() {
    if (!mInRow) throw std::logic_error("TableWriter: EndRow without BeginRow");
    // The 4 excludes the size slot itself; the tag lies before mRowSizeAt.
    size_t size = mBytes.size() - mRowSizeAt - 4;
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        throw std::length_error("table row too long");
    for (int i = 0; i < 4; ++i) mBytes[mRowSizeAt + i] = static_cast<uint8_t>(size >> (8 * i));
    mInRow = false;
}

std::vector<uint8_t> TableWriter::Finish(std::string_view buildId) const {
    if (mInRow) throw std::logic_error("TableWriter: Finish inside a row");
    TableWriter header;
    header.WriteString(kTableMagic);
    header.WriteInt32(kTableFormatVersion);
    header.WriteString(buildId);
    // The digest covers the body alone, so the build id can differ without changing it.
    header.WriteString(Md5Hex(mBytes));
    header.WriteBytes(mBytes);
    return std::move(header.mBytes);
}

std::vector<uint8_t> WriteTableFile(const TableData& tables) {
    TableWriter writer;
    ForEachRecordType([&](auto r) {
        using R = decltype(r);
        // An empty list adds no rows.
        for (const R& record : tables.List<R>()) writer.WriteRecord(record);
    });
    return writer.Finish();
}

}  // namespace brisko
