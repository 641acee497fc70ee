#pragma once
// The places of a runner crowd: a diagonal lattice around the crowd root, one unit apart. A
// member at (x, 0, z) offers its four diagonal neighbours as candidates, and a new member takes
// the oldest candidate, so the crowd grows outwards from its first member in a diamond.
//
// Every point is a whole-unit lattice point (the first member sits at the origin and every other
// place is a neighbour of an occupied one), so points are looked up by their rounded
// coordinates: each insert, removal and membership test costs the same in a crowd of 500 as in
// a crowd of 5.
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Vector.h"

namespace zorby {

// Points in the order they were added, with constant-time lookup and removal.
class OrderedPoints {
public:
    bool Contains(engine::Vector3 p) const { return mIndex.count(KeyOf(p)) > 0; }
    void Append(engine::Vector3 p);
    // False when p is not there.
    bool Remove(engine::Vector3 p);
    void Clear();
    bool empty() const { return mOrder.empty(); }
    size_t size() const { return mOrder.size(); }
    const engine::Vector3& front() const { return mOrder.front(); }
    const std::list<engine::Vector3>& points() const { return mOrder; }

private:
    using Key = uint64_t;
    static Key KeyOf(engine::Vector3 p);
    std::list<engine::Vector3> mOrder;
    std::unordered_map<Key, std::list<engine::Vector3>::iterator> mIndex;
};

class CrowdLattice {
public:
    // Takes p (nothing happens when it is taken already) and offers its free neighbours.
    void InsertObjectPoint(engine::Vector3 p);
    // Offers p unless it is offered or taken already.
    void InsertEmptyPoint(engine::Vector3 p);
    // Frees p, which becomes the newest candidate; nothing happens when p is not taken.
    void RemoveObjectPoint(engine::Vector3 p);
    // The oldest candidate, or the origin when there is none.
    engine::Vector3 GetEmptyPoint() const;
    // The candidate nearest to q (the oldest of equally near ones), or the origin when none.
    engine::Vector3 GetNearEmptyPoint(engine::Vector3 q) const;
    void Clear();

    // The most negative / most positive lateral coordinate taken, 0 when no point lies on
    // that side of the centre line.
    float leftMin() const;
    float rightMax() const;

    const OrderedPoints& objectPoints() const { return mObjectPoints; }
    const OrderedPoints& emptyPoints() const { return mEmptyPoints; }

private:
    OrderedPoints mObjectPoints;
    OrderedPoints mEmptyPoints;
    // How many taken points share each lateral coordinate: its ends are the crowd's width.
    std::map<long, int> mTakenX;  // by rounded lateral coordinate
    static long LateralKey(float x);
};

}  // namespace zorby
