#pragma once
// The live members of a runner crowd in the order they joined. A loss takes the oldest first,
// and a member that dies or falls is found by the instance id it reports, in constant time, so
// a crowd of several hundred pays per event, never per member.
#include <list>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace zorby {

class PlayerCollisions;

class CrowdMembers {
public:
    void Add(PlayerCollisions* member);
    // The member with this instance id, or null when it is not (or no longer) in the crowd.
    PlayerCollisions* Find(int instanceID) const;
    // Takes the member out; false when it was not in the crowd.
    bool Remove(int instanceID);
    // The oldest member still in the crowd, or null.
    PlayerCollisions* Front() const;
    void Clear();
    size_t size() const { return mOrder.size(); }
    bool empty() const { return mOrder.empty(); }
    // Oldest first; members whose objects are gone are left out.
    std::vector<PlayerCollisions*> InOrder() const;
    // Calls f(member) oldest first, without copying the list; f must not change the crowd.
    template <class F>
    void ForEach(F&& f) const {
        for (const Entry& e : mOrder)
            if (PlayerCollisions* m = e.member.get()) f(m);
    }

private:
    struct Entry {
        int id;
        engine::Ref<PlayerCollisions> member;
    };
    std::list<Entry> mOrder;
    std::unordered_map<int, std::list<Entry>::iterator> mById;
};

}  // namespace zorby
