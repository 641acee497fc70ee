#pragma once
// Helpers shared by the table tests: hand-made files and CSV text made from records.
#include <filesystem>
#include <string>
#include <vector>

#include "fmt/format.h"
#include "game/data/TableCsv.h"
#include "game/data/TableWriter.h"

namespace tablefixtures {

using Bytes = std::vector<uint8_t>;

// The repository root, found from the fixtures folder the test build names.
inline std::filesystem::path SourceRoot() {
    return std::filesystem::path(ZORBY_TEST_FIXTURES).parent_path().parent_path();
}

// A complete file around a body written with the writer's primitives.
inline Bytes FileWithBody(const brisko::TableWriter& body) {
    return body.Finish();
}

// One StrikeJump row with just an ID, for files that only need some valid row.
inline void StrikeJumpRow(brisko::TableWriter& w, int64_t id) {
    w.BeginRow(brisko::RecordSchema<brisko::StrikeJumpDefine>::tableIndex);
    w.WriteTag(brisko::FieldKind::Int64, 0);
    w.WriteInt64(id);
    w.EndRow();
}

inline std::string CsvCell(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

template <class E>
std::string CsvElement(const E& v) {
    if constexpr (std::is_same_v<E, std::string>)
        return v;
    else
        return fmt::format("{}", v);
}

// The CSV text (header and rows) of `records`, through the record's field table.
template <class R>
std::string ToCsv(const std::vector<R>& records) {
    const auto& fields = brisko::RecordSchema<R>::Fields();
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + std::string(fields[i].name);
    text += "\r\n";  // designers' tools write CRLF
    for (const R& record : records) {
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string cell = std::visit(
                [&](auto member) {
                    const auto& value = record.*member;
                    using T = std::remove_cvref_t<decltype(value)>;
                    if constexpr (brisko::FieldElement<T>::list) {
                        std::string joined;
                        for (size_t k = 0; k < value.size(); ++k)
                            joined += (k ? "|" : "") + CsvElement(value[k]);
                        return joined;
                    } else {
                        return CsvElement(value);
                    }
                },
                fields[i].member);
            text += (i ? "," : "") + CsvCell(cell);
        }
        text += "\r\n";
    }
    return text;
}

}  // namespace tablefixtures
