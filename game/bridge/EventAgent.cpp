/*
 * Keeps the process-wide list of live events, which each event joins in its constructor and leaves
 * in its destructor, so that one engine reset hook can empty them.
 */
#include "game/bridge/EventAgent.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace com::pelora {
namespace {

struct EventList {
    std::mutex mutex;
    std::vector<AgentEventBase*> events;
};

// A function-local static, so the list exists before the first event registers, even during static
// initialisation.
EventList& Events() {
    static EventList list;
    static std::once_flag once;
    // Subscribers are components and services of one engine; they must not outlive it.
    std::call_once(once, [] { engine::Engine::AddResetHook([] { AgentEventBase::ClearAll(); }); });
    return list;
}

}  // namespace

AgentEventBase::AgentEventBase() {
    EventList& list = Events();
    std::lock_guard lock(list.mutex);
    list.events.push_back(this);
}

AgentEventBase::~AgentEventBase() {
    EventList& list = Events();
    std::lock_guard lock(list.mutex);
    list.events.erase(std::remove(list.events.begin(), list.events.end(), this), list.events.end());
}

void AgentEventBase::ClearAll() {
    std::vector<AgentEventBase*> events;
    {
        // Only the pointers are copied under the list's lock; Clear then destroys handlers without
        // holding it.
        EventList& list = Events();
        std::lock_guard lock(list.mutex);
        events = list.events;
    }
    for (AgentEventBase* e : events) e->Clear();
}

}  // namespace com::pelora
