/*
 * Finds or adds the listener component on an object, with one shared helper behind both Get
 * functions.
 */
#include "game/meta/EventListener.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace zorby {
namespace {
template <class L>
L* GetOrAdd(engine::GameObject* go, const char* who) {
    if (!go) {
        engine::Log::Error(std::string(who) + ".Get: no object to listen on");
        return nullptr;
    }
    // Asking twice for the same object gives the same listener, so callbacks set earlier are still
    // there and assigning one again replaces it.
    L* l = go->GetComponent<L>();
    return l ? l : go->AddComponent<L>();
}
}  // namespace

EventListener* EventListener::Get(engine::GameObject* go) { return GetOrAdd<EventListener>(go, kTypeName); }
UIEventListener* UIEventListener::Get(engine::GameObject* go) { return GetOrAdd<UIEventListener>(go, kTypeName); }

}  // namespace zorby
