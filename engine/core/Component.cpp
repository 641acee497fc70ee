/*
 * Passes enabling and coroutine calls on to the current Engine, which keeps the behaviour lists
 * and runs the hooks.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/routine/Routine.h"

namespace engine {

Component::~Component() = default;
Transform* Component::transform() const { return mGameObject ? mGameObject->transform() : nullptr; }
// tag and CompareTag need a component that is attached to an object; transform answers null
// without one.
const std::string& Component::tag() const { return mGameObject->tag(); }
bool Component::CompareTag(const std::string& t) const { return mGameObject->CompareTag(t); }

Behaviour::~Behaviour() = default;

bool Behaviour::isActiveAndEnabled() const {
    return mEnabled && mGameObject && mGameObject->activeInHierarchy();
}

void Behaviour::set_enabled(bool on) {
    if (mEnabled == on) return;
    mEnabled = on;
    // Before Awake or on an inactive object only the flag changes, and RunActivation reads it
    // later. Otherwise the hook runs before this returns.
    if (!mGameObject || !mGameObject->activeInHierarchy() || !mAwoken) return;
    Engine& e = Engine::Current();
    if (on) e.EnableBehaviour(this);
    else e.DisableBehaviour(this);
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(const Coroutine& c) { Engine::Current().routines().Stop(c); }

void Behaviour::StopAllCoroutines() { Engine::Current().routines().StopOwnedBy(this); }

}  // namespace engine
