/*
 * Holds members in join order, with an index by id into the same list, so finding or removing one
 * walks nothing. Add, Remove and Clear must change both containers together. An entry whose object
 * is gone stays until it is removed, so size() still counts it.
 */
#include "game/runner/CrowdMembers.h"

#include "game/runner/PlayerCollisions.h"

namespace zorby {

void CrowdMembers::Add(PlayerCollisions* member) {
    if (!member || mById.count(member->GetInstanceID())) return;
    const int id = member->GetInstanceID();
    mById.emplace(id, mOrder.insert(mOrder.end(), Entry{id, member}));
}

PlayerCollisions* CrowdMembers::Find(int instanceID) const {
    auto it = mById.find(instanceID);
    return it == mById.end() ? nullptr : it->second->member.get();
}

bool CrowdMembers::Remove(int instanceID) {
    auto it = mById.find(instanceID);
    if (it == mById.end()) return false;
    // The list node goes first, while the index entry holding its iterator still exists.
    mOrder.erase(it->second);
    mById.erase(it);
    return true;
}

PlayerCollisions* CrowdMembers::Front() const { return mOrder.empty() ? nullptr : mOrder.front().member.get(); }

void CrowdMembers::Clear() {
    mOrder.clear();
    mById.clear();
}

std::vector<PlayerCollisions*> CrowdMembers::InOrder() const {
    std::vector<PlayerCollisions*> out;
    out.reserve(mOrder.size());
    for (const Entry& e : mOrder)
        if (PlayerCollisions* m = e.member.get()) out.push_back(m);
    return out;
}

}  // namespace zorby
