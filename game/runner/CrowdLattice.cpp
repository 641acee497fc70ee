/*
 * Keeps the taken and the free places of a crowd as two ordered sets that never share a point.
 * Taking a place removes it from the free set and offers its diagonal neighbours; giving it up
 * puts it at the end of the free set. A count per lateral coordinate runs alongside, so the
 * crowd's edges are read from the ends of a sorted map.
 */
#include "game/runner/CrowdLattice.h"

#include <cmath>
#include <limits>

namespace zorby {

using engine::Vector3;

namespace {

// Lattice coordinates are whole units; a sixteenth of a unit absorbs any float drift.
constexpr float kKeyScale = 16.0f;

// Masking to 21 bits lets three coordinates share one 64-bit key. A coordinate of -1 becomes -16,
// stored as 0x1FFFF0; values stay distinct within about 65,000 units of zero.
uint64_t Field(float v) { return static_cast<uint64_t>(static_cast<uint32_t>(std::lround(v * kKeyScale)) & 0x1FFFFF); }

const Vector3 kNeighbours[] = {{-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}};

}  // namespace

long CrowdLattice::LateralKey(float x) { return std::lround(x * kKeyScale); }

OrderedPoints::Key OrderedPoints::KeyOf(Vector3 p) { return Field(p.x) << 42 | Field(p.y) << 21 | Field(p.z); }

void OrderedPoints::Append(Vector3 p) {
    const Key k = KeyOf(p);
    if (mIndex.count(k)) return;
    // List iterators stay valid while other elements come and go, which is why the index can hold
    // them.
    mIndex.emplace(k, mOrder.insert(mOrder.end(), p));
}

bool OrderedPoints::Remove(Vector3 p) {
    auto it = mIndex.find(KeyOf(p));
    if (it == mIndex.end()) return false;
    mOrder.erase(it->second);
    mIndex.erase(it);
    return true;
}

void OrderedPoints::Clear() {
    mOrder.clear();
    mIndex.clear();
}

void CrowdLattice::InsertObjectPoint(Vector3 p) {
    if (mObjectPoints.Contains(p)) return;
    mObjectPoints.Append(p);
    mEmptyPoints.Remove(p);
    ++mTakenX[LateralKey(p.x)];
    // The first member at the origin offers (-1,0,1), (1,0,1), (-1,0,-1) and (1,0,-1), and
    // GetEmptyPoint hands them out in that order.
    for (const Vector3& n : kNeighbours) InsertEmptyPoint(p + n);
}

void CrowdLattice::InsertEmptyPoint(Vector3 p) {
    if (mEmptyPoints.Contains(p) || mObjectPoints.Contains(p)) return;
    mEmptyPoints.Append(p);
}

void CrowdLattice::RemoveObjectPoint(Vector3 p) {
    if (!mObjectPoints.Remove(p)) return;
    auto it = mTakenX.find(LateralKey(p.x));
    // A column left at zero would still be read by leftMin and rightMax as part of the crowd's
    // width.
    if (it != mTakenX.end() && --it->second <= 0) mTakenX.erase(it);
    InsertEmptyPoint(p);
}

Vector3 CrowdLattice::GetEmptyPoint() const { return mEmptyPoints.empty() ? Vector3::zero() : mEmptyPoints.front(); }

Vector3 CrowdLattice::GetNearEmptyPoint(Vector3 q) const {
    Vector3 best = Vector3::zero();
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Vector3& p : mEmptyPoints.points()) {
        const float d = Vector3::Distance(p, q);
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

void CrowdLattice::Clear() {
    mObjectPoints.Clear();
    mEmptyPoints.Clear();
    mTakenX.clear();
}

float CrowdLattice::leftMin() const {
    if (mTakenX.empty() || mTakenX.begin()->first >= 0) return 0.0f;
    return static_cast<float>(mTakenX.begin()->first) / kKeyScale;
}

float CrowdLattice::rightMax() const {
    if (mTakenX.empty() || mTakenX.rbegin()->first <= 0) return 0.0f;
    return static_cast<float>(mTakenX.rbegin()->first) / kKeyScale;
}

}  // namespace zorby
