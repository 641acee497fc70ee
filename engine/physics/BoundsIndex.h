#pragma once
// World-space boxes under keys the caller chooses, answering "which boxes overlap this box"
// from Bullet's dynamic-tree broadphase. It stands apart from the collision world: its entries
// meet no ray cast and no trigger, and it collects no overlapping pairs, so keeping many moving
// entries costs only the tree updates, and a query costs what it finds rather than the number
// of entries.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Vector.h"

namespace engine {

class BoundsIndex {
public:
    BoundsIndex();
    ~BoundsIndex();
    BoundsIndex(const BoundsIndex&) = delete;
    BoundsIndex& operator=(const BoundsIndex&) = delete;

    // Adds the box under `key`, or moves the key's box there. A box with a non-finite corner
    // or a min above its max is refused (logged) and the key keeps what it had.
    bool Set(uint64_t key, Vector3 min, Vector3 max);
    // False when the key is not in the index.
    bool Remove(uint64_t key);
    bool Contains(uint64_t key) const;
    size_t size() const;
    void Clear();

    // Appends the key of every box that overlaps [min, max] (touching counts), in no
    // particular order. A non-finite area finds nothing.
    void Query(Vector3 min, Vector3 max, std::vector<uint64_t>& out) const;
    // Walks the entries nearest first (by the distance from `from` to their boxes) and calls
    // `visit(key)` for each; `visit` returns how far the walk still has to look (its best
    // distance so far, or infinity). The walk ends once every box left lies farther than that,
    // so entries exactly that far are still visited and ties can be settled by the caller.
    void VisitNearest(Vector3 from, const std::function<float(uint64_t key)>& visit) const;
    // A box that holds every entry (it may be a little larger); false when the index is empty.
    bool GetTotalBounds(Vector3& min, Vector3& max) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};

}  // namespace engine
