/*
 * Turns a folder of CSV tables into a TableData, stopping at the first mistake with an error that
 * carries its position. CompileFolder walks the record types and hands each file's text to Parse.
 * Parse has Split cut the text into rows, checks the header against the record's schema, then
 * converts the cells field by field and appends the record to its list. The indexes come last,
 * once the lists are complete.
 */
#include "game/data/TableCsv.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include "fmt/format.h"

namespace brisko {

// The message is formatted from the parameter before it is moved into the member, because the base
// class is initialized first.
TableCsvError::TableCsvError(std::string file, int line, int column, const std::string& message)
    : std::runtime_error(fmt::format("{}:{}:{}: {}", file, line, column, message)),
      file(std::move(file)),
      line(line),
      column(column) {}

// Walks the text once, one character at a time. Errors give a column that counts cells from 1, not
// characters.
std::vector<CsvRow> TableCsv::Split(std::string_view text, const std::string& fileName) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<CsvRow> rows;
    CsvRow row;
    std::string cell;
    // anyContent is set by a comma, a quote or any text, so a line holding just "," is kept as two
    // empty cells while a blank line is dropped.
    bool quoted = false, cellWasQuoted = false, anyContent = false;
    int line = 1;
    row.line = 1;
    auto endCell = [&] {
        row.cells.push_back(std::move(cell));
        cell.clear();
        cellWasQuoted = false;
    };
    // A row always closes its last cell first, so a blank line briefly holds one empty cell;
    // anyContent is what discards it.
    auto endRow = [&](int nextLine) {
        endCell();
        if (anyContent) rows.push_back(std::move(row));
        row = CsvRow{};
        row.line = nextLine;
        anyContent = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one quote character: "a""b" in the file becomes a"b.
                // The extra step keeps the second quote from closing the cell.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Line breaks inside quotes belong to the cell but still count, so later rows
                // report their true line; row.line keeps the line where this row began.
                if (c == '\n') ++line;
                cell += c;
            }
            continue;
        }
        if (c == ',') {
            anyContent = true;
            endCell();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;  // the '\n' ends the row
        } else if (c == '\n') {
            ++line;
            endRow(line);
        } else if (c == '"') {
            if (!cell.empty() || cellWasQuoted)
                throw TableCsvError(fileName, line, static_cast<int>(row.cells.size()) + 1,
                                    "quote inside an unquoted cell");
            quoted = cellWasQuoted = anyContent = true;
        } else {
            if (cellWasQuoted)
                throw TableCsvError(fileName, line, static_cast<int>(row.cells.size()) + 1,
                                    "text after a closing quote");
            anyContent = true;
            cell += c;
        }
    }
    // By now the line counter has run to the end of the text, so the error names the line on which
    // the row started.
    if (quoted)
        throw TableCsvError(fileName, row.line, static_cast<int>(row.cells.size()) + 1,
                            "unterminated quoted cell");
    // Closes a last row that has no line break after it. If the text did end with a break, this
    // row is empty and is dropped.
    endRow(line);
    return rows;
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// One element of a cell; false when the text is not a value of E.
template <class E>
bool ParseElement(std::string_view text, E& out) {
    // Text is taken exactly as written, including outer spaces; only numbers are trimmed.
    if constexpr (std::is_same_v<E, std::string>) {
        out = std::string(text);
        return true;
    } else {
        text = Trim(text);
        if (text.empty()) return false;
        // std::from_chars accepts a minus sign but not a plus, so "+5" has to lose its sign first.
        if (text.front() == '+') text.remove_prefix(1);
        if constexpr (std::is_same_v<E, float>) {
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out,
                                             std::chars_format::general);
            // The whole text must be used up, so "1.5x" fails. from_chars also reads "inf" and
            // "nan", which isfinite turns away.
            return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
        } else {
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
            // "12x" or "1.5" stops short of the end, and 3000000000 for a 32-bit field comes back
            // as out of range; both are refused.
            return ec == std::errc() && end == text.data() + text.size();
        }
    }
}

// Completes the message "'12x' in <field> is not ..." when a cell cannot be converted.
template <class E>
constexpr const char* KindName() {
    if constexpr (std::is_same_v<E, int32_t>)
        return "a 32-bit integer";
    else if constexpr (std::is_same_v<E, int64_t>)
        return "a 64-bit integer";
    else if constexpr (std::is_same_v<E, float>)
        return "a finite number";
    else
        return "text";
}

}  // namespace

// Records are appended as they pass, so an error in a later row leaves the earlier ones in
// `tables`. CompileFolder is unaffected, since its set is dropped when the exception leaves it.
template <class R>
void TableCsv::Parse(std::string_view text, const std::string& fileName, TableData& tables) {
    const auto& fields = RecordSchema<R>::Fields();
    std::vector<CsvRow> rows = Split(text, fileName);
    if (rows.empty()) throw TableCsvError(fileName, 1, 1, "missing header row");
    const CsvRow& header = rows.front();
    // Runs to the longer of the two, so both a surplus and a missing column are reported. With 4
    // fields and 3 header cells, column 4 is named as "(missing)". Names must match exactly,
    // without trimming.
    for (size_t c = 0; c < std::max(header.cells.size(), fields.size()); ++c) {
        std::string_view want =
            c < fields.size() ? fields[c].name : std::string_view("(no column)");
        std::string_view got = c < header.cells.size() ? std::string_view(header.cells[c])
                                                       : std::string_view("(missing)");
        if (want != got)
            throw TableCsvError(
                fileName, header.line, static_cast<int>(c) + 1,
                fmt::format("header '{}' where {} expects '{}'", got, RecordSchema<R>::name, want));
    }
    std::map<decltype(R::ID), int> lineOfId;
    for (size_t r = 1; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        // The column points at the first cell missing or in excess: with 5 fields, a row of 3
        // cells reports column 4 and a row of 7 reports column 6.
        if (row.cells.size() != fields.size())
            throw TableCsvError(
                fileName, row.line, static_cast<int>(std::min(row.cells.size(), fields.size())) + 1,
                fmt::format("{} cells where the header has {}", row.cells.size(), fields.size()));
        R record;
        for (size_t c = 0; c < fields.size(); ++c) {
            const std::string& cell = row.cells[c];
            // A cell written as "" arrives here empty too, because Split has already removed the
            // quotes.
            if (cell.empty()) continue;
            // The visited member pointer fixes the field's type at compile time, which selects the
            // matching ParseElement and list handling.
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(record.*member)>;
                    using E = typename FieldElement<T>::type;
                    auto fail = [&](std::string_view part) {
                        throw TableCsvError(fileName, row.line, static_cast<int>(c) + 1,
                                            fmt::format("'{}' in {} is not {}", part,
                                                        fields[c].name, KindName<E>()));
                    };
                    // For "10|20" the first bar is at 2, giving "10", and start moves to 3; no
                    // further bar is found, so "20" runs to the end and the loop stops.
                    if constexpr (FieldElement<T>::list) {
                        size_t start = 0;
                        while (true) {
                            size_t bar = cell.find('|', start);
                            std::string_view part(
                                cell.data() + start,
                                (bar == std::string::npos ? cell.size() : bar) - start);
                            E value{};
                            // The empty test matters for text lists, since ParseElement accepts
                            // any string; "a||b" and "a|" are therefore errors.
                            if (part.empty() || !ParseElement(part, value)) fail(part);
                            StoreField(record, member, std::move(value));
                            if (bar == std::string::npos) break;
                            start = bar + 1;
                        }
                    } else {
                        // A field that is not a list takes the whole cell, so a '|' in plain text
                        // is kept.
                        E value{};
                        if (!ParseElement(cell, value)) fail(cell);
                        StoreField(record, member, std::move(value));
                    }
                },
                fields[c].member);
        }
        // Caught here rather than by the index build so that both lines can be named.
        if (auto [it, fresh] = lineOfId.emplace(record.ID, row.line); !fresh)
            throw TableCsvError(
                fileName, row.line, 1,
                fmt::format("duplicate ID {} (first on line {})", record.ID, it->second));
        tables.List<R>().push_back(std::move(record));
    }
}

TableData TableCsv::CompileFolder(const std::filesystem::path& folder) {
    TableData tables;
    // Collects the expected file names during the first pass, so the second can spot strangers.
    std::map<std::string, bool> known;
    ForEachRecordType([&](auto r) {
        using R = decltype(r);
        std::string name = FileName<R>();
        known[name] = true;
        // Binary mode hands over the bytes unchanged; Split deals with both line endings itself.
        std::ifstream file(folder / name, std::ios::binary);
        // Line and column 0 mark an error about the file as a whole.
        if (!file)
            throw TableCsvError(name, 0, 0,
                                fmt::format("cannot read {}", (folder / name).string()));
        std::stringstream text;
        text << file.rdbuf();
        std::string content = text.str();
        Parse<R>(content, name, tables);
    });
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string name = entry.path().filename().string();
        // Without this a misnamed table would be ignored silently. Files with other extensions are
        // left alone.
        if (entry.path().extension() == ".csv" && !known.count(name))
            throw TableCsvError(name, 0, 0, "no record type of that name");
    }
    // Must follow all the parsing, because the indexes store positions in the finished lists.
    tables.BuildIndexes();
    return tables;
}

// Parse is defined in this source file, so it is instantiated here for every table type to let
// other sources link to it.
#define BRISKO_CSV_PARSE(Type, Name, Key) \
    template void TableCsv::Parse<Type>(std::string_view, const std::string&, TableData&);
BRISKO_FOR_EACH_TABLE(BRISKO_CSV_PARSE)
#undef BRISKO_CSV_PARSE

}  // namespace brisko
