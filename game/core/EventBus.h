#pragma once
// The process-wide message bus: callbacks subscribe under an event name with a fixed signature
// of up to four arguments; a broadcast calls them all at once on the same thread.
//
//     EventBus::MarkPermanent(MsgType::BATTLE_WIN);
//     EventBus::Subscribe(MsgType::BATTLE_WIN, this, &GameEndController::WinGame);  // void WinGame(int)
//     EventBus::Broadcast(MsgType::BATTLE_WIN, 120);
//     EventBus::Unsubscribe(MsgType::BATTLE_WIN, this, &GameEndController::WinGame);
//
// Numbers and vectors travel by value; records (class types) by reference, so the receiver
// sees the sender's object. After every scene load the names that are not permanent are
// forgotten with their callbacks.
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace brisko {

// A misuse of the bus (signature mismatch, unsubscribing an unknown event): a programming error.
class EventBusError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class EventBus {
public:
    // Member-function callbacks; identified by target object and method.
    template <class C, class... P>
    static void Subscribe(const std::string& name, C* target, void (C::*method)(P...)) {
        static_assert(sizeof...(P) <= 4, "the bus carries at most four arguments");
        Add(name, Make<P...>(Key(target, method), [target, method](Arg<P>... a) { (target->*method)(a...); }));
    }
    template <class C, class... P>
    static void Unsubscribe(const std::string& name, C* target, void (C::*method)(P...)) {
        Remove(name, Signature<P...>(), Key(target, method));
    }
    // Free callbacks identified by an owner pointer and a tag chosen by the caller.
    template <class... P>
    static void Subscribe(const std::string& name, const void* owner, const std::string& tag,
                          std::function<void(P...)> fn) {
        Add(name, Make<P...>(FreeKey(owner, tag), [fn](Arg<P>... a) { fn(a...); }));
    }
    template <class... P>
    static void Unsubscribe(const std::string& name, const void* owner, const std::string& tag) {
        Remove(name, Signature<P...>(), FreeKey(owner, tag));
    }

    template <class... A>
    static void Broadcast(const std::string& name, A&&... args) {
        static_assert(sizeof...(A) <= 4, "the bus carries at most four arguments");
        auto list = Snapshot(name, Signature<A...>());
        if (!list) return;
        for (auto& l : *list) {
            auto* fn = static_cast<std::function<void(std::decay_t<A>&...)>*>(l.fn.get());
            (*fn)(const_cast<std::decay_t<A>&>(static_cast<const std::decay_t<A>&>(args))...);
        }
    }

    static void MarkPermanent(const std::string& name);
    // Forgets every non-permanent name with its callbacks (called when a scene has loaded).
    static void Purge();
    // Everything, permanent names too (tests and engine shutdown).
    static void Reset();
    static bool HasListeners(const std::string& name);
    static size_t ListenerCount(const std::string& name);

private:
    struct Sig {
        std::vector<const std::type_info*> types;
        bool operator==(const Sig& o) const {
            if (types.size() != o.types.size()) return false;
            for (size_t i = 0; i < types.size(); ++i)
                if (*types[i] != *o.types[i]) return false;
            return true;
        }
        std::string Describe() const;
    };
    struct Listener {
        std::string key;
        std::shared_ptr<void> fn;  // std::function<void(T&...)> for the signature's types
    };
    struct Entry {
        Sig sig;
        std::vector<Listener> listeners;
    };
    template <class P>
    using Arg = std::decay_t<P>&;

    template <class... P>
    static Sig Signature() {
        return Sig{{&typeid(std::decay_t<P>)...}};
    }
    template <class... P, class F>
    static std::pair<Sig, Listener> Make(std::string key, F&& f) {
        auto fn = std::make_shared<std::function<void(std::decay_t<P>&...)>>(std::forward<F>(f));
        return {Signature<P...>(), Listener{std::move(key), std::static_pointer_cast<void>(fn)}};
    }
    template <class C, class M>
    static std::string Key(C* target, M method) {
        std::string k(sizeof(target) + sizeof(method), '\0');
        std::memcpy(k.data(), &target, sizeof(target));
        std::memcpy(k.data() + sizeof(target), &method, sizeof(method));
        return "m:" + k;
    }
    static std::string FreeKey(const void* owner, const std::string& tag);
    static void Add(const std::string& name, std::pair<Sig, Listener> entry);
    static void Remove(const std::string& name, const Sig& sig, const std::string& key);
    static std::shared_ptr<std::vector<Listener>> Snapshot(const std::string& name, const Sig& sig);
    static void EnsureCompanion();
    struct BusState;
    static BusState& State();
};

}  // namespace brisko
