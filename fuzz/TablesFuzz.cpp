// libFuzzer target: any bytes through the table loader. A file may load, be rejected by its
// header, or raise TableFormatError; anything else (a crash, a stray exception, a sanitizer
// report, a leak) is a bug. Mutated bodies rarely keep their digest, so the body parser has a
// target of its own (TableBodyFuzz.cpp).
#include <cstddef>
#include <cstdint>
#include <span>

#include "TableChecks.h"
#include "engine/core/Log.h"
#include "game/data/DataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);  // "combine file crack!" on every rejected input
        return true;
    }();
    (void)quiet;
    try {
        std::unique_ptr<brisko::TableData> tables =
            brisko::DataManager::Stream2Config(std::span<const uint8_t>(data, size));
        if (tables) zorby_fuzz::CheckIndexes(*tables);
    } catch (const brisko::TableFormatError&) {
    }
    return 0;
}
