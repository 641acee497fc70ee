// Component types of this module, registered so that prefab and scene files can name them.
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Fields.h"
#include "engine/nav/NavMeshAgent.h"

namespace engine {

void RegisterNavigationComponents(ComponentRegistry& registry) {
    EnumNames<ObstacleAvoidanceType>::Set({{"None", ObstacleAvoidanceType::None},
                                           {"Low", ObstacleAvoidanceType::Low},
                                           {"Medium", ObstacleAvoidanceType::Medium},
                                           {"Good", ObstacleAvoidanceType::Good},
                                           {"High", ObstacleAvoidanceType::High}});
    registry.Register<NavMeshAgent>();
}

}  // namespace engine
