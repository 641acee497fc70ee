// Every component type the engine itself provides, registered once per process so that
// prefab and scene files can name them. Each module lists its own types.
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

void RegisterTweenComponents(ComponentRegistry& registry);
void RegisterPhysicsComponents(ComponentRegistry& registry);
void RegisterNavigationComponents(ComponentRegistry& registry);
void RegisterAnimationComponents(ComponentRegistry& registry);
void RegisterRenderComponents(ComponentRegistry& registry);
void RegisterAudioComponents(ComponentRegistry& registry);
void RegisterUIComponents(ComponentRegistry& registry);
void RegisterInputComponents(ComponentRegistry& registry);
void RegisterPlatformComponents(ComponentRegistry& registry);

void RegisterEngineComponents() {
    auto& r = ComponentRegistry::Global();
    r.Register<Transform>();
    r.Register<Camera>();
    RegisterTweenComponents(r);
    RegisterPhysicsComponents(r);
    RegisterNavigationComponents(r);
    RegisterAnimationComponents(r);
    RegisterRenderComponents(r);
    RegisterAudioComponents(r);
    RegisterUIComponents(r);
    RegisterInputComponents(r);
    RegisterPlatformComponents(r);
}

}  // namespace engine
