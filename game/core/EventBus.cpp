/*
 * Keeps the table of named events behind the message bus, where a name holds one signature and its
 * listeners in order of subscription. Adding, removing and taking a snapshot for a broadcast
 * compare signatures and throw on a mismatch, because the callables are stored without their type.
 * The first subscription or permanent mark under a running engine ties the table to scene loads,
 * which purge it, and to the engine's reset, which empties it.
 */
#include "game/core/EventBus.h"

#include <mutex>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace brisko {
// Permanent names are held apart from the entries, so a name can be marked before anyone
// subscribes and stays marked after its last listener leaves.
struct EventBus::BusState {
    std::unordered_map<std::string, Entry> entries;
    std::unordered_set<std::string> permanent;
    engine::Engine* companionEngine = nullptr;
};

EventBus::BusState& EventBus::State() {
    static BusState s;
    return s;
}

std::string EventBus::Sig::Describe() const {
    if (types.empty()) return "()";
    std::string out = "(";
    for (size_t i = 0; i < types.size(); ++i) {
        if (i) out += ", ";
        out += engine::ShortTypeName(*types[i]);
    }
    return out + ")";
}

std::string EventBus::FreeKey(const void* owner, const std::string& tag) {
    std::string k(sizeof(owner), '\0');
    std::memcpy(k.data(), &owner, sizeof(owner));
    // The pointer bytes have a fixed length, so owner and tag cannot run into each other, and the
    // prefix keeps these keys apart from the "m:" keys of member callbacks.
    return "f:" + k + tag;
}

void EventBus::EnsureCompanion() {
    // The bus hears of every finished scene load of the running engine, once per engine.
    engine::Engine* e = engine::Engine::TryCurrent();
    BusState& s = State();
    // Without an engine nothing is recorded, so a later call tries again. Reset clears the
    // pointer, which lets the next engine get its own scene hook.
    if (!e || s.companionEngine == e) return;
    s.companionEngine = e;
    static std::once_flag once;
    std::call_once(once, [] { engine::Engine::AddResetHook([] { Reset(); }); });
    e->scenes().sceneLoaded.Add([](engine::Scene&, engine::LoadSceneMode) { Purge(); });
}

void EventBus::Add(const std::string& name, std::pair<Sig, Listener> item) {
    EnsureCompanion();
    BusState& s = State();
    auto it = s.entries.find(name);
    if (it == s.entries.end()) it = s.entries.emplace(name, Entry{}).first;
    Entry& entry = it->second;
    if (!entry.listeners.empty() && !(entry.sig == item.first))
        throw EventBusError("Attempting to add listener with inconsistent signature for event type " + name +
                            ". Current listeners have type " + entry.sig.Describe() +
                            " and listener being added has type " + item.first.Describe());
    // The first listener fixes the signature for the name until the last one is removed.
    if (entry.listeners.empty()) entry.sig = item.first;
    entry.listeners.push_back(std::move(item.second));
}

void EventBus::Remove(const std::string& name, const Sig& sig, const std::string& key) {
    BusState& s = State();
    auto it = s.entries.find(name);
    if (it == s.entries.end())
        throw EventBusError("Attempting to remove listener for type " + name + " but the event is not registered");
    Entry& entry = it->second;
    if (entry.listeners.empty())
        throw EventBusError("Attempting to remove listener for type " + name + " but current listener is null");
    if (!(entry.sig == sig))
        throw EventBusError("Attempting to remove listener with inconsistent signature for event type " + name +
                            ". Current listeners have type " + entry.sig.Describe() +
                            " and listener being removed has type " + sig.Describe());
    // The search starts at the newest, so after a double subscription one call drops only the
    // later copy. A key that is not found changes nothing.
    for (auto l = entry.listeners.rbegin(); l != entry.listeners.rend(); ++l)
        if (l->key == key) {
            entry.listeners.erase(std::next(l).base());
            break;
        }
    // An emptied name is forgotten, so the next subscriber may bring another signature.
    if (entry.listeners.empty()) s.entries.erase(it);
}

std::shared_ptr<std::vector<EventBus::Listener>> EventBus::Snapshot(const std::string& name, const Sig& sig) {
    BusState& s = State();
    auto it = s.entries.find(name);
    if (it == s.entries.end()) return nullptr;
    Entry& entry = it->second;
    // Types must match exactly: broadcasting 120 as an int to listeners that take a long throws.
    if (!(entry.sig == sig))
        throw EventBusError("Broadcasting message " + name + " but listeners have a different signature than the broadcaster: listeners " +
                            entry.sig.Describe() + ", broadcast " + sig.Describe());
    // Broadcast walks this copy, so callbacks may subscribe or unsubscribe meanwhile; a listener
    // removed during a broadcast is still called by it.
    return std::make_shared<std::vector<Listener>>(entry.listeners);
}

void EventBus::MarkPermanent(const std::string& name) {
    EnsureCompanion();
    State().permanent.insert(name);
}

void EventBus::Purge() {
    BusState& s = State();
    for (auto it = s.entries.begin(); it != s.entries.end();) {
        if (s.permanent.count(it->first)) ++it;
        else it = s.entries.erase(it);
    }
}

void EventBus::Reset() {
    BusState& s = State();
    s.entries.clear();
    s.permanent.clear();
    s.companionEngine = nullptr;
}

bool EventBus::HasListeners(const std::string& name) { return ListenerCount(name) > 0; }

// A callback subscribed twice counts twice.
size_t EventBus::ListenerCount(const std::string& name) {
    BusState& s = State();
    auto it = s.entries.find(name);
    return it == s.entries.end() ? 0 : it->second.listeners.size();
}

}  // namespace brisko
