/*
 * Plays the particle systems found under an object and gives the object up after a delay that
 * covers the longest of them. Awake collects the systems that the play methods and the pool
 * routine later walk, so it must run first.
 */
#include "game/core/DelayDisable.h"

#include "engine/assets/Fields.h"
#include "engine/render/ParticleSystem.h"
#include "engine/routine/Routine.h"
#include "game/core/ObjectPool.h"

namespace brisko {

void DelayDisable::DeclareFields(engine::FieldTable& t) {
    t.Field("delay", &DelayDisable::delay).Field("usePool", &DelayDisable::usePool);
}

void DelayDisable::Awake() {
    mPs.clear();
    for (engine::ParticleSystem* ps : GetComponentsInChildren<engine::ParticleSystem>(true)) mPs.emplace_back(ps);
}

void DelayDisable::PlayEffectNoDestroy() {
    for (auto& ps : mPs)
        if (ps) ps->Play(false);
}

void DelayDisable::PlayEffect() {
    for (auto& ps : mPs) {
        if (!ps) continue;
        ps->Play(false);
        // With delay 1 and durations 2 and 3, delay ends at 3, and the field keeps that value for
        // later plays.
        if (ps->main.duration > delay) delay = ps->main.duration;
    }
    if (usePool) {
        StartCoroutine(ReturnToPool());
    } else {
        Destroy(gameObject(), delay);
    }
}

// A member routine: its frame keeps `this`, which lives as long as the routine may run.
engine::Routine DelayDisable::ReturnToPool() {
    co_await engine::WaitForSeconds(delay);
    for (auto& ps : mPs)
        if (ps) ps->Stop(false);
    ObjectPool::Destroy(gameObject());
}

// A pending ReturnToPool would otherwise resume on a destroyed component.
void DelayDisable::OnDestroy() { StopAllCoroutines(); }

}  // namespace brisko
