#include "engine/core/TypeSlot.h"

namespace engine {

int NextTypeSlot() {
    static int next = 0;
    return next++;
}

}  // namespace engine
