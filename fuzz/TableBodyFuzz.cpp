// libFuzzer target: any bytes as the body of a table file, past the header and its digest.
// Rows may load or the body may raise TableFormatError; anything else is a bug. The seeds are
// the bodies of real table files (fuzz/corpus/table-body).
#include <cstddef>
#include <cstdint>
#include <span>

#include "TableChecks.h"
#include "game/data/TableData.h"
#include "game/data/TableReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    brisko::TableReader reader(std::span<const uint8_t>(data, size));
    brisko::TableData tables;
    try {
        tables.Deserialize(reader);
        zorby_fuzz::CheckIndexes(tables);
    } catch (const brisko::TableFormatError&) {
    }
    return 0;
}
