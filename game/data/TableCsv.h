#pragma once
// Compiles the designers' CSV tables (one <Record>.csv per record type) into a TableData.
// Header row: the record's field names in declared order. A list cell separates its elements
// with '|'; an empty cell leaves the field at its default; cells may be quoted ("a, b").
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableData.h"

namespace brisko {

// A CSV that does not describe its record; the message starts with "file:line:column:".
class TableCsvError : public std::runtime_error {
public:
    TableCsvError(std::string file, int line, int column, const std::string& message);
    const std::string file;
    const int line;
    const int column;
};

// One CSV record: the physical line it starts on and its cells.
struct CsvRow {
    int line = 0;
    std::vector<std::string> cells;
};

class TableCsv {
public:
    // Splits CSV text into rows; blank lines are skipped, a UTF-8 byte-order mark is dropped.
    static std::vector<CsvRow> Split(std::string_view text, const std::string& fileName);
    // Appends the rows of `text` (the CSV of record R) to the table set's list of R.
    template <class R>
    static void Parse(std::string_view text, const std::string& fileName, TableData& tables);
    // Parses every <Record>.csv of `folder` (all thirteen must exist; other .csv files are
    // refused) and builds the indexes. A repeated ID within one CSV names both lines.
    static TableData CompileFolder(const std::filesystem::path& folder);
    // The CSV file name of record R.
    template <class R>
    static std::string FileName() {
        return std::string(RecordSchema<R>::name) + ".csv";
    }
};

}  // namespace brisko
