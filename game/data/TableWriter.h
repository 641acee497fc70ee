#pragma once
// Writes table files: the encoding primitives, rows with exact sizes, whole records through
// their field tables, and the header with the digest of the body.
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableData.h"
#include "game/data/TableSchema.h"

namespace brisko {

class TableWriter {
public:
    void WriteInt32(int32_t v) { Put(static_cast<uint32_t>(v), 4); }
    void WriteInt64(int64_t v) { Put(static_cast<uint64_t>(v), 8); }
    void WriteFloat(float v);
    void WriteString(std::string_view s);
    void WriteTag(FieldKind kind, int32_t fieldIndex) {
        WriteInt32(MakeTag(static_cast<int32_t>(kind), fieldIndex));
    }
    // Appends raw bytes (for hand-made files).
    void WriteBytes(std::span<const uint8_t> bytes) {
        mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
    }

    // Opens a row of table `tableIndex`; EndRow fills in its size. Rows do not nest.
    void BeginRow(int32_t tableIndex);
    void EndRow();

    // One row holding every field of the record that differs from its default, in field order.
    template <class R>
    void WriteRecord(const R& record);

    const std::vector<uint8_t>& bytes() const { return mBytes; }
    // The finished file: "TT", version 4, the build id and the digest of these bytes, then them.
    std::vector<uint8_t> Finish(std::string_view buildId = TableData::GetBuildID()) const;

private:
    void Put(uint64_t v, int n);
    template <class E>
    void WriteElement(int32_t index, const E& value);

    std::vector<uint8_t> mBytes;
    size_t mRowSizeAt = 0;
    bool mInRow = false;
};

// Every table of `tables` as a complete file, tables in index order, rows in list order.
std::vector<uint8_t> WriteTableFile(const TableData& tables);

template <class E>
void TableWriter::WriteElement(int32_t index, const E& value) {
    WriteTag(KindOf<E>(), index);
    if constexpr (std::is_same_v<E, int32_t>)
        WriteInt32(value);
    else if constexpr (std::is_same_v<E, int64_t>)
        WriteInt64(value);
    else if constexpr (std::is_same_v<E, float>)
        WriteFloat(value);
    else
        WriteString(value);
}

template <class R>
void TableWriter::WriteRecord(const R& record) {
    BeginRow(RecordSchema<R>::tableIndex);
    const auto& fields = RecordSchema<R>::Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
        std::visit(
            [&](auto member) {
                const auto& value = record.*member;
                using T = std::remove_cvref_t<decltype(value)>;
                if constexpr (FieldElement<T>::list) {
                    for (const auto& element : value)
                        WriteElement(static_cast<int32_t>(i), element);
                } else {
                    // A default stays out of the file: an absent field reads back as its default.
                    // Floats compare by bits so that -0.0 is kept.
                    bool isDefault;
                    if constexpr (std::is_same_v<T, float>)
                        isDefault = std::bit_cast<uint32_t>(value) == 0;
                    else
                        isDefault = value == T{};
                    if (!isDefault) WriteElement(static_cast<int32_t>(i), value);
                }
            },
            fields[i].member);
    }
    EndRow();
}

}  // namespace brisko
