#pragma once
// What every fuzz target asks of a table set that loaded: each index entry points into its
// list at a row with that ID. A broken promise traps, so libFuzzer keeps the input.
#include "game/data/TableData.h"

namespace zorby_fuzz {

inline void CheckIndexes(const brisko::TableData& tables) {
    brisko::ForEachRecordType([&](auto r) {
        using R = decltype(r);
        for (const auto& [id, position] : tables.Index<R>())
            if (position >= tables.List<R>().size() || tables.List<R>()[position].ID != id) __builtin_trap();
    });
}

}  // namespace zorby_fuzz
