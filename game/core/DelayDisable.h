#pragma once
// An effect that plays its particle systems and then goes back to the pool or is destroyed.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class FieldTable;
class ParticleSystem;
}  // namespace engine

namespace brisko {

class DelayDisable : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "DelayDisable";
    static void DeclareFields(engine::FieldTable& t);

    float delay = 0.0f;    // raised at play time to the longest particle duration
    bool usePool = false;  // true when the effect came from the pool and must go back to it

    void Awake() override;
    void OnDestroy() override;
    // Starts the particles, then returns the effect to the pool (usePool) or destroys it.
    void PlayEffect();
    // Only starts the particles.
    void PlayEffectNoDestroy();

private:
    engine::Routine ReturnToPool();
    std::vector<engine::Ref<engine::ParticleSystem>> mPs;
};

}  // namespace brisko
