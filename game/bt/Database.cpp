/*
 * Keeps named values in two lists that grow together, so a name's position is also its value's
 * index. Callers may pass the name, found by a linear search, or the index that GetDataId gave
 * them; Slot turns an index outside the list into null.
 */
#include "game/bt/Database.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

#include "engine/core/Log.h"

namespace brisko::BT {

namespace {

// Type names as a developer writes them, for the error text.
std::string Readable(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its text with malloc, hence std::free as the deleter; when it
    // fails, the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

int Database::Find(const std::string& name) const {
    auto it = std::find(_dataNames.begin(), _dataNames.end(), name);
    return it == _dataNames.end() ? -1 : static_cast<int>(it - _dataNames.begin());
}

int Database::GetDataId(const std::string& name) {
    const int id = Find(name);
    if (id >= 0) return id;
    _dataNames.push_back(name);
    _database.emplace_back();
    return static_cast<int>(_dataNames.size()) - 1;
}

bool Database::ContainsData(const std::string& name) const { return Find(name) >= 0; }

const std::any* Database::Slot(int id) const {
    // The -1 that Find gives for a missing name ends here, so GetData by name then reads as the
    // default.
    if (id < 0 || static_cast<size_t>(id) >= _database.size()) return nullptr;
    return &_database[static_cast<size_t>(id)];
}

std::any* Database::Slot(int id) {
    return const_cast<std::any*>(static_cast<const Database&>(*this).Slot(id));
}

void Database::RejectIndex(int id) {
    engine::Log::Error("BT Database: no entry at index {}; the value is dropped", id);
}

void Database::WrongType(int id, const std::type_info& asked) const {
    // GetData calls this only after Slot has found a value, so the index is in range.
    const auto i = static_cast<size_t>(id);
    throw DatabaseError(fmt::format("BT Database: entry '{}' holds a {}, read as a {}", _dataNames[i],
                                    Readable(_database[i].type()), Readable(asked)));
}

}  // namespace brisko::BT
