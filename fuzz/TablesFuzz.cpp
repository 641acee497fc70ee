// libFuzzer target: any bytes through the table loader. A file may load, be rejected by its
// header, or raise TableFormatError; anything else (a crash, a stray exception, a sanitizer
// report, a leak) is a bug.
#include <cstddef>
#include <cstdint>
#include <span>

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
        if (tables) {
            // Touch what a reader would: every index entry must point into its list.
            brisko::ForEachRecordType([&](auto r) {
                using R = decltype(r);
                for (const auto& [id, position] : tables->Index<R>())
                    if (position >= tables->List<R>().size() ||
                        tables->List<R>()[position].ID != id)
                        __builtin_trap();
            });
        }
    } catch (const brisko::TableFormatError&) {
    }
    return 0;
}
