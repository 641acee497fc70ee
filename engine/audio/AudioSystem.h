#pragma once
// The engine's audio service: advances every enabled AudioSource once a frame (Animate phase)
// and forwards their calls to the mixer backend when one is installed.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class AudioBackend;
class AudioSource;

class AudioSystem : public EngineService {
public:
    static constexpr int kPhasePriority = 40;  // after tweens and animation in the Animate phase

    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    // The current engine's audio system, created on first use.
    static AudioSystem& Get();

    // Installs (or with null removes) the mixer. Sources already playing move over: the old
    // backend is told to stop them, the new one starts their clips where they are (one-shots
    // in flight are not carried over).
    void SetBackend(std::shared_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return mBackend.get(); }

    // Enabled sources, in the order they were enabled.
    const std::vector<AudioSource*>& sources() const { return mSources; }

    void OnPhase(FramePhase phase) override;

private:
    friend class AudioSource;
    void Add(AudioSource* source);
    void Remove(AudioSource* source);

    Engine& mEngine;
    std::shared_ptr<AudioBackend> mBackend;
    std::vector<AudioSource*> mSources;
};

}  // namespace engine
