// Component types of this module, registered so that prefab and scene files can name them.
#include "engine/assets/ComponentRegistry.h"

namespace engine {

void RegisterRenderComponents(ComponentRegistry& registry) {}

}  // namespace engine
