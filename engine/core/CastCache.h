#pragma once
// What dynamic_cast says about a concrete component type, remembered. Looking components up by
// type is what layout, events and game code do most, and a dynamic_cast that fails walks the
// whole class tree comparing type names. Whether a concrete type is also a T never changes, so
// it is asked once per pair of types and kept in a table of the concrete type, indexed by the
// TypeSlot of T. Main thread only, like the objects themselves.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

class CastCache {
public:
    enum class Answer : uint8_t { Unknown, No, Yes };

    // The table of one concrete type; made on first use and kept for the life of the process.
    static CastCache& For(const std::type_info& concrete);

    Answer Get(int slot) const {
        return static_cast<size_t>(slot) < mAnswers.size() ? mAnswers[slot] : Answer::Unknown;
    }
    void Set(int slot, bool yes);

private:
    std::vector<Answer> mAnswers;  // by the TypeSlot of the queried type
};

}  // namespace engine
