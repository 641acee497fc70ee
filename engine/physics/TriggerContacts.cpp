#include "engine/physics/TriggerContacts.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine {

TriggerContacts::Key TriggerContacts::KeyOf(const Collider& x, const Collider& y) {
    int a = x.GetInstanceID(), b = y.GetInstanceID();
    return a < b ? Key{a, b} : Key{b, a};
}

bool TriggerContacts::IsTouching(const Collider& a, const Collider& b) const {
    return mContacts.count(KeyOf(a, b)) != 0;
}

void TriggerContacts::Tell(Collider& self, Collider& other, bool enter) {
    // Receivers are gathered first: a callback may add or remove components on these objects.
    std::vector<Ref<Behaviour>> receivers;
    auto gather = [&](GameObject* go) {
        for (auto& c : go->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && !dynamic_cast<Collider*>(b)) receivers.emplace_back(b);
    };
    GameObject* own = self.gameObject();
    gather(own);
    if (Rigidbody* body = self.attachedRigidbody(); body && body->gameObject() != own) gather(body->gameObject());

    Ref<Collider> otherRef(&other);
    for (auto& r : receivers) {
        Behaviour* b = r.get();
        // Objects already on their way out are not told; their own teardown settles their contacts.
        if (!b || !otherRef || !b->isActiveAndEnabled() || b->isDestroying() || b->gameObject()->isDestroying())
            continue;
        if (enter) Engine::SafeCall(b, "OnTriggerEnter", [b, &other] { b->OnTriggerEnter(other); });
        else Engine::SafeCall(b, "OnTriggerExit", [b, &other] { b->OnTriggerExit(other); });
    }
}

void TriggerContacts::Update(const std::vector<std::pair<Collider*, Collider*>>& touching) {
    // The kept set is marked in place rather than built anew each step: most pairs of a crowd
    // walking through a course go on touching from one step to the next.
    ++mStep;
    std::vector<Key> entered;
    for (auto [x, y] : touching) {
        Key key = KeyOf(*x, *y);
        auto [it, added] = mContacts.try_emplace(key);
        it->second.seenAt = mStep;
        if (!added) continue;
        it->second.a = x->GetInstanceID() < y->GetInstanceID() ? x : y;
        it->second.b = it->second.a.get() == x ? y : x;
        entered.push_back(key);
    }
    // What was not seen this step stopped touching.
    std::vector<Contact> ended;
    for (auto it = mContacts.begin(); it != mContacts.end();) {
        if (it->second.seenAt == mStep) {
            ++it;
            continue;
        }
        ended.push_back(std::move(it->second));
        it = mContacts.erase(it);
    }

    for (auto& c : ended) {
        if (c.aEntered && c.a && c.b) Tell(*c.a, *c.b, false);
        if (c.bEntered && c.a && c.b) Tell(*c.b, *c.a, false);
    }
    std::sort(entered.begin(), entered.end());
    for (const Key& key : entered) DispatchEnter(key);
}

void TriggerContacts::DispatchEnter(const Key& key) {
    // Each side is looked up again: the other side's callback may have disabled a collider,
    // which ends the contact before this side heard of it.
    auto it = mContacts.find(key);
    if (it == mContacts.end() || !it->second.a || !it->second.b) return;
    it->second.aEntered = true;
    Ref<Collider> a = it->second.a, b = it->second.b;
    Tell(*a, *b, true);
    it = mContacts.find(key);
    if (it == mContacts.end() || !a || !b) return;
    it->second.bEntered = true;
    Tell(*b, *a, true);
}

void TriggerContacts::OnColliderRemoved(const Collider& gone, bool notify) {
    int id = gone.GetInstanceID();
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> survivors;  // (told, about)
    for (auto it = mContacts.begin(); it != mContacts.end();) {
        const Contact& c = it->second;
        if (it->first.first != id && it->first.second != id) {
            ++it;
            continue;
        }
        bool goneIsA = it->first.first == id;
        if (notify && (goneIsA ? c.bEntered : c.aEntered)) survivors.emplace_back(goneIsA ? c.b : c.a, goneIsA ? c.a : c.b);
        it = mContacts.erase(it);
    }
    for (auto& [told, about] : survivors)
        if (told && about) Tell(*told, *about, false);
}

}  // namespace engine
