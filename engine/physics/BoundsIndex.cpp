#include "engine/physics/BoundsIndex.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Distance from p to the box [lo, hi]; 0 inside it.
float BoxDistance(Vector3 p, Vector3 lo, Vector3 hi) {
    const float dx = std::max({lo.x - p.x, 0.0f, p.x - hi.x});
    const float dy = std::max({lo.y - p.y, 0.0f, p.y - hi.y});
    const float dz = std::max({lo.z - p.z, 0.0f, p.z - hi.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool Overlaps(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1) {
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

// One key's box as given; the tree keeps a slightly fattened copy so small moves stay cheap,
// and queries test this exact one.
struct Entry {
    uint64_t key = 0;
    Vector3 min, max;
    btBroadphaseProxy* proxy = nullptr;
};

}  // namespace

// A tree node or an entry waiting in the nearest walk, by the distance to its box.
struct Pending {
    float distance;
    const btDbvtNode* node;  // null for an entry
    const Entry* entry;
    bool operator>(const Pending& o) const { return distance > o.distance; }
};

struct BoundsIndex::Impl {
    // No pairs are wanted: the null cache stores none, and deferred collision keeps the tree
    // from looking for them when entries are added or moved.
    btNullPairCache pairs;
    btDbvtBroadphase tree{&pairs};
    std::unordered_map<uint64_t, Entry> entries;  // nodes stay put, so proxies point at them
    mutable std::vector<Pending> heap;            // scratch of the nearest walk

    Impl() { tree.m_deferedcollide = true; }
    ~Impl() {
        for (auto& [key, e] : entries) tree.destroyProxy(e.proxy, nullptr);
    }
};

BoundsIndex::BoundsIndex() : m(std::make_unique<Impl>()) {}
BoundsIndex::~BoundsIndex() = default;

bool BoundsIndex::Set(uint64_t key, Vector3 min, Vector3 max) {
    if (!Finite(min) || !Finite(max) || min.x > max.x || min.y > max.y || min.z > max.z) {
        Log::Warning("BoundsIndex: box {} .. {} for key {} is not a box; the key keeps its place", min.ToString(),
                     max.ToString(), key);
        return false;
    }
    auto [it, added] = m->entries.try_emplace(key);
    Entry& e = it->second;
    e.key = key;
    e.min = min;
    e.max = max;
    if (added)
        e.proxy = m->tree.createProxy(ToBt(min), ToBt(max), BOX_SHAPE_PROXYTYPE, &e, 1, -1, nullptr);
    else
        m->tree.setAabb(e.proxy, ToBt(min), ToBt(max), nullptr);
    return true;
}

bool BoundsIndex::Remove(uint64_t key) {
    auto it = m->entries.find(key);
    if (it == m->entries.end()) return false;
    m->tree.destroyProxy(it->second.proxy, nullptr);
    m->entries.erase(it);
    return true;
}

bool BoundsIndex::Contains(uint64_t key) const { return m->entries.count(key) > 0; }

size_t BoundsIndex::size() const { return m->entries.size(); }

void BoundsIndex::Clear() {
    for (auto& [key, e] : m->entries) m->tree.destroyProxy(e.proxy, nullptr);
    m->entries.clear();
}

void BoundsIndex::Query(Vector3 min, Vector3 max, std::vector<uint64_t>& out) const {
    if (!Finite(min) || !Finite(max) || m->entries.empty()) return;
    struct Collect : btBroadphaseAabbCallback {
        Vector3 lo, hi;
        std::vector<uint64_t>* out = nullptr;
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* e = static_cast<const Entry*>(proxy->m_clientObject);
            if (Overlaps(e->min, e->max, lo, hi)) out->push_back(e->key);
            return true;
        }
    } collect;
    collect.lo = min;
    collect.hi = max;
    collect.out = &out;
    m->tree.aabbTest(ToBt(min), ToBt(max), collect);
}

void BoundsIndex::VisitNearest(Vector3 from, const std::function<float(uint64_t)>& visit) const {
    if (!Finite(from) || m->entries.empty()) return;
    auto& heap = m->heap;
    heap.clear();
    auto push = [&](Pending p) {
        heap.push_back(p);
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
    };
    for (const btDbvt& set : m->tree.m_sets)
        if (set.m_root)
            push({BoxDistance(from, FromBt(set.m_root->volume.Mins()), FromBt(set.m_root->volume.Maxs())), set.m_root,
                  nullptr});
    float limit = std::numeric_limits<float>::infinity();
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const Pending p = heap.back();
        heap.pop_back();
        // A hair of slack, so an entry exactly at the limit is not lost to rounding.
        if (p.distance > limit * (1.0f + 1e-5f) + 1e-5f) break;
        if (p.entry) {
            limit = visit(p.entry->key);
            continue;
        }
        if (p.node->isleaf()) {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(p.node->data);
            const auto* e = static_cast<const Entry*>(proxy->m_clientObject);
            push({BoxDistance(from, e->min, e->max), nullptr, e});
            continue;
        }
        for (const btDbvtNode* child : p.node->childs)
            push({BoxDistance(from, FromBt(child->volume.Mins()), FromBt(child->volume.Maxs())), child, nullptr});
    }
    heap.clear();
}

bool BoundsIndex::GetTotalBounds(Vector3& min, Vector3& max) const {
    if (m->entries.empty()) return false;
    btVector3 lo, hi;
    m->tree.getBroadphaseAabb(lo, hi);
    min = FromBt(lo);
    max = FromBt(hi);
    return true;
}

}  // namespace engine
