#pragma once
// Which trigger pairs touch, and telling their behaviours when a touch begins and ends.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class Collider;

class TriggerContacts {
public:
    // Replaces the touching pairs with this frame's set: ended pairs hear OnTriggerExit, then
    // new ones OnTriggerEnter, each in instance-id order.
    void Update(const std::vector<std::pair<Collider*, Collider*>>& touching);
    // A collider left the world (disabled or destroyed): the partners it touched hear the exit
    // now, unless `notify` is false (the world itself is going away).
    void OnColliderRemoved(const Collider& gone, bool notify = true);

    // Pairs currently touching.
    size_t size() const { return mContacts.size(); }
    bool IsTouching(const Collider& a, const Collider& b) const;

private:
    using Key = std::pair<int, int>;  // lower instance id first
    struct Contact {
        Ref<Collider> a, b;           // a has the lower id
        bool aEntered = false;        // that side has heard OnTriggerEnter
        bool bEntered = false;
        uint64_t seenAt = 0;          // the last step that found the pair touching
    };
    static Key KeyOf(const Collider& x, const Collider& y);
    // Sends the enter or exit to `self`'s behaviours and to those of its rigid body's object.
    static void Tell(Collider& self, Collider& other, bool enter);
    void DispatchEnter(const Key& key);

    std::map<Key, Contact> mContacts;
    uint64_t mStep = 0;
};

}  // namespace engine
