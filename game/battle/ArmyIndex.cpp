/*
 * Answers nearest, first-in-range and box searches over one side's unit list. Each search first
 * calls Sync, which brings the entries and the tree in line with the list, then asks the tree for
 * candidates and checks them against the live units. Each entry carries its list rank, which
 * settles ties and restores list order. Flying units are kept in a separate list that only the box
 * search reads.
 */
#include "game/battle/ArmyIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/SoldierController.h"
#include "game/battle/StrikeJumpManager.h"

namespace zorby {

using engine::Vector3;

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
// Exact on purpose: any movement counts, and a NaN position never equals itself, so it is tried
// again at each refresh.
bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Flying(const SoldierController& u) { return u.strikeMgr() && u.strikeMgr()->IsStrikJump(); }

// A box a hair wider than `r` around `c`, so that float rounding at its faces loses no unit
// whose distance is r or less.
void Around(Vector3 c, float r, Vector3& lo, Vector3& hi) {
    // For r = 10 the half-width is 10.0011.
    const float q = r * (1.0f + 1e-4f) + 1e-4f;
    lo = c - Vector3(q, q, q);
    hi = c + Vector3(q, q, q);
}

}  // namespace

void ArmyIndex::Sync(const SoldierList& list) {
    const int frame = engine::Time::frameCount();
    // A unit swapped for another within one frame leaves the size equal, so such a change needs
    // Invalidate to be noticed.
    if (!mDirty && frame == mFrame && list.size() == mCount) return;
    // Raised before the loop, so a new entry, whose stamp is 0, is not taken for one already seen.
    ++mStamp;
    mFlying.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        SoldierController* u = list[i].get();
        if (!u) continue;
        const uint64_t key = static_cast<uint64_t>(u->GetInstanceID());
        Entry& e = mEntries[key];
        if (e.stamp == mStamp) continue;  // listed twice: its first place counts
        e.unit = u;
        e.rank = i;
        e.stamp = mStamp;
        if (Flying(*u)) {
            if (e.inTree) mTree.Remove(key);
            e.inTree = false;
            mFlying.push_back({u, i});
            continue;
        }
        const Vector3 p = u->transform()->position();
        if (e.inTree && Same(p, e.pos)) continue;
        e.pos = p;
        e.inTree = mTree.Set(key, p, p);
        if (!e.inTree) mTree.Remove(key);  // not a usable position: found by nobody until it has one
    }
    // Entries without the current stamp are no longer in the list or no longer exist; they leave
    // the tree and the map together.
    for (auto it = mEntries.begin(); it != mEntries.end();) {
        if (it->second.stamp == mStamp) {
            ++it;
            continue;
        }
        if (it->second.inTree) mTree.Remove(it->first);
        it = mEntries.erase(it);
    }
    mFrame = frame;
    mCount = list.size();
    mDirty = false;
}

void ArmyIndex::Collect(Vector3 min, Vector3 max, std::vector<Found>& out) {
    mKeys.clear();
    mTree.Query(min, max, mKeys);
    for (uint64_t key : mKeys) {
        auto it = mEntries.find(key);
        if (it == mEntries.end()) continue;
        if (SoldierController* u = it->second.unit.get()) out.push_back({u, it->second.rank});
    }
}

SoldierController* ArmyIndex::Nearest(const SoldierList& list, Vector3 from) {
    Sync(list);
    // With a NaN coordinate every distance is NaN, and the first unit visited would win just
    // because best is still null.
    if (!Finite(from)) return nullptr;
    SoldierController* best = nullptr;
    float bestDist = 0.0f;
    size_t bestRank = 0;
    // Nearest boxes first; the walk stops once nothing left can be as near as the best.
    mTree.VisitNearest(from, [&](uint64_t key) {
        auto it = mEntries.find(key);
        SoldierController* u = it == mEntries.end() ? nullptr : it->second.unit.get();
        if (u && u->IsNormalState()) {
            const float d = Vector3::Distance(u->transform()->position(), from);
            const size_t rank = it->second.rank;
            // Of two units at distance 4, with ranks 7 and 2, the one with rank 2 wins whichever
            // is visited first.
            if (!best || d < bestDist || (d == bestDist && rank < bestRank)) {
                best = u;
                bestDist = d;
                bestRank = rank;
            }
        }
        // Infinity keeps the walk going until a usable unit is found; dead ones do not narrow it.
        return best ? bestDist : std::numeric_limits<float>::infinity();
    });
    return best;
}

SoldierController* ArmyIndex::FirstWithin(const SoldierList& list, Vector3 from, float range) {
    Sync(list);
    // Written as a negation so that a NaN range is refused too.
    if (!Finite(from) || !(range > 0.0f)) return nullptr;
    Vector3 lo, hi;
    // The cap keeps the box size finite for an infinite range.
    Around(from, std::min(range, 1e30f), lo, hi);
    mFound.clear();
    Collect(lo, hi, mFound);
    SoldierController* first = nullptr;
    size_t firstRank = 0;
    for (const Found& f : mFound) {
        // The cheap rank test comes first and saves the distance for units that could not win.
        if (first && f.rank >= firstRank) continue;
        // The box reaches past the sphere at its corners: with range 5, an offset of (4, 4, 0) is
        // inside the box but about 5.66 away.
        if (!f.unit->IsNormalState() || !(Vector3::Distance(f.unit->transform()->position(), from) < range)) continue;
        first = f.unit;
        firstRank = f.rank;
    }
    return first;
}

std::vector<SoldierController*> ArmyIndex::InBox(const SoldierList& list, Vector3 min, Vector3 max) {
    Sync(list);
    mFound.clear();
    Collect(min, max, mFound);
    // Added without a position test, as their place may have changed since the refresh. Dead units
    // are not filtered out here either.
    for (auto& [unit, rank] : mFlying)
        if (unit) mFound.push_back({unit.get(), rank});
    // Tree hits come in no list order and the flying ones were appended, so the ranks put them
    // back in order.
    std::sort(mFound.begin(), mFound.end(), [](const Found& a, const Found& b) { return a.rank < b.rank; });
    std::vector<SoldierController*> out;
    out.reserve(mFound.size());
    for (const Found& f : mFound) out.push_back(f.unit);
    return out;
}

}  // namespace zorby
