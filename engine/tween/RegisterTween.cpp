// Component types of this module, registered so that prefab and scene files can name them.
// Tweens are made from code only, so there are none.
#include "engine/assets/ComponentRegistry.h"

namespace engine {

void RegisterTweenComponents(ComponentRegistry& registry) {}

}  // namespace engine
