/*
 * Numbers types from 0 upwards; the atomic counter keeps concurrent callers' slots distinct.
 */
#include "engine/core/TypeSlot.h"

#include <atomic>

namespace engine {

int NextTypeSlot() {
    static std::atomic<int> next{0};
    return next++;
}

}  // namespace engine
