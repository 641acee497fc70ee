// Component types of this module, registered so that prefab and scene files can name them,
// and the loader that lets Resources hand out AudioClips.
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace engine {

void RegisterAudioComponents(ComponentRegistry& registry) {
    registry.Register<AudioSource>();
    RegisterAudioClipLoader();
}

}  // namespace engine
