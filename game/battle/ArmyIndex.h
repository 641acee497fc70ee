#pragma once
// Where one side's units stand, kept in a broadphase tree so that the searches units make
// every frame (the nearest opponent, the first one in sight, everybody inside an area blow)
// cost what they find rather than the size of the opposing army. It mirrors one side list:
// it is brought up to date at the first search of a frame (the crowd moves the units before
// the behaviours run), and again when the list changed size or the battle reports a unit that
// moved out of turn. List order is kept as a rank, so "the earlier in the list wins" still
// holds. Units in a knock-back flight move during their own update, so they stay out of the
// tree and are looked at one by one.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/physics/BoundsIndex.h"

namespace zorby {

class SoldierController;
using SoldierList = std::vector<engine::Ref<SoldierController>>;

class ArmyIndex {
public:
    // The next search rebuilds from the list.
    void Invalidate() { mDirty = true; }

    // The nearest unit that is not dead and not flying; the earlier in the list among equals.
    SoldierController* Nearest(const SoldierList& list, engine::Vector3 from);
    // The earliest unit in the list that is not dead, not flying and closer than `range`.
    SoldierController* FirstWithin(const SoldierList& list, engine::Vector3 from, float range);
    // Every unit of the list whose position may lie in [min, max] (flying ones included), in
    // list order; callers apply the exact shape.
    std::vector<SoldierController*> InBox(const SoldierList& list, engine::Vector3 min, engine::Vector3 max);

private:
    struct Entry {
        engine::Ref<SoldierController> unit;
        engine::Vector3 pos;  // as put into the tree
        size_t rank = 0;      // place in the list at the last refresh
        uint32_t stamp = 0;   // refresh that last saw it
        bool inTree = false;
    };
    struct Found {
        SoldierController* unit;
        size_t rank;
    };

    void Sync(const SoldierList& list);
    // Tree hits in [min, max] that still exist.
    void Collect(engine::Vector3 min, engine::Vector3 max, std::vector<Found>& out);

    engine::BoundsIndex mTree;
    std::unordered_map<uint64_t, Entry> mEntries;  // by the unit's instance id
    std::vector<std::pair<engine::Ref<SoldierController>, size_t>> mFlying;  // flying at the last refresh
    std::vector<uint64_t> mKeys;                   // scratch
    std::vector<Found> mFound;                     // scratch
    int mFrame = -1;
    size_t mCount = 0;
    uint32_t mStamp = 0;
    bool mDirty = true;
};

}  // namespace zorby
