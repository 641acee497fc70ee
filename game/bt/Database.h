#pragma once
// The blackboard a tree's nodes share: named values of any type, addressed by name or by the
// index a node resolves once when it is activated. Entries are never removed, so a resolved
// index stays valid for the tree's life.
#include <any>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace brisko::BT {

// Reading an entry as a type other than the one it holds: a programming error, raised like the
// event bus raises its own (a behaviour's hook that lets it through has it logged).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Database {
public:
    // The entry's index; a name never seen gets an empty entry.
    int GetDataId(const std::string& name);
    bool ContainsData(const std::string& name) const;

    // The value as a T. A name never set or resolved, an empty entry or an index outside the
    // list reads as T's default (none for pointers), so a condition over an entry nobody has
    // written yet is simply false.
    template <class T> T GetData(const std::string& name) const { return GetData<T>(Find(name)); }
    template <class T> T GetData(int id) const {
        const std::any* slot = Slot(id);
        if (!slot || !slot->has_value()) return T{};
        if (const T* v = std::any_cast<T>(slot)) return *v;
        WrongType(id, typeid(T));
    }

    // Whether the entry holds a value of any type.
    bool HasValue(int id) const { return Slot(id) && Slot(id)->has_value(); }

    // By name the entry is created when missing; an index outside the list is logged and dropped.
    template <class T> void SetData(const std::string& name, T value) {
        _database[static_cast<size_t>(GetDataId(name))] = Store(std::move(value));
    }
    template <class T> void SetData(int id, T value) {
        if (std::any* slot = Slot(id)) *slot = Store(std::move(value));
        else RejectIndex(id);
    }

    size_t size() const { return _database.size(); }

private:
    int Find(const std::string& name) const;  // -1 when missing
    const std::any* Slot(int id) const;       // null outside the list
    std::any* Slot(int id);
    static void RejectIndex(int id);
    [[noreturn]] void WrongType(int id, const std::type_info& asked) const;

    // A string literal is kept as a string, so that it reads back as one.
    template <class T> static std::any Store(T value) {
        if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) return std::string(value);
        else return std::any(std::move(value));
    }

    std::vector<std::any> _database;      // an empty std::any is an entry with no value
    std::vector<std::string> _dataNames;  // index-aligned with _database
};

}  // namespace brisko::BT
