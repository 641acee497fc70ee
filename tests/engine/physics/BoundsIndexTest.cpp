/*
 * Tests an index of axis-aligned boxes, each stored under an integer key, that answers overlap
 * queries and walks keys outwards from a point. Small hand-placed layouts pin down the edge rules:
 * touching, zero-size boxes, NaN, inverted corners and repeated removal. A seeded crowd then moves
 * for many rounds while every answer is compared with a plain loop over a parallel array of boxes.
 * The last test shows that physics rays do not notice the index.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "engine/physics/BoundsIndex.h"
#include "engine/physics/Physics.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"

using namespace engine;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

// Query promises no order, so the keys are sorted before comparing. Duplicates are kept on
// purpose: a key reported twice makes the comparison fail.
std::vector<uint64_t> Sorted(const BoundsIndex& index, Vector3 lo, Vector3 hi) {
    std::vector<uint64_t> keys;
    index.Query(lo, hi, keys);
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Three unit boxes in a row along x, and a point.
class BoundsIndexTest : public ::testing::Test {
protected:
    void SetUp() override {
        index.Set(1, {0, 0, 0}, {1, 1, 1});
        index.Set(2, {2, 0, 0}, {3, 1, 1});
        index.Set(3, {4, 0, 0}, {5, 1, 1});
        // lo equal to hi is a valid box, a single point.
        index.Set(9, {10, 0, 10}, {10, 0, 10});
    }
    BoundsIndex index;
};

TEST_F(BoundsIndexTest, AQueryFindsTheBoxesItOverlapsAndTouchingCounts) {
    struct Case {
        const char* name;
        Vector3 lo, hi;
        std::vector<uint64_t> keys;
    } cases[] = {
        {"inside one", {0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {1}},
        {"across two", {0.5f, 0.5f, 0.5f}, {2.5f, 0.5f, 0.5f}, {1, 2}},
        {"touching a face", {1, 0, 0}, {1.5f, 1, 1}, {1}},
        {"in the gap", {1.1f, 0, 0}, {1.9f, 1, 1}, {}},
        {"above them all", {0, 1.1f, 0}, {5, 2, 1}, {}},
        {"around everything", {-100, -100, -100}, {100, 100, 100}, {1, 2, 3, 9}},
        {"on the point", {10, 0, 10}, {10, 0, 10}, {9}},
        {"beside the point", {10.01f, 0, 10}, {11, 0, 10}, {}},
    };
    // Bounds are closed on both ends: a query starting at x = 1 finds box 1, which ends there,
    // while 1.1..1.9 falls between boxes 1 and 2. The query at 10.01 misses the point at 10, so
    // any slack kept inside the index must not leak into its answers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(Sorted(index, c.lo, c.hi), ElementsAreArray(c.keys));
    }
}

TEST_F(BoundsIndexTest, MovingRemovingAndRefusingBoxes) {
    // A small move and a jump across the world both take effect at once.
    ASSERT_TRUE(index.Set(1, {0.01f, 0, 0}, {1.01f, 1, 1}));
    // Box 1 used to end at x = 1 and now ends at 1.01, so a query from 1.005 finds it only if even
    // this tiny move counted.
    EXPECT_THAT(Sorted(index, {1.005f, 0, 0}, {1.5f, 1, 1}), ElementsAre(1u));
    ASSERT_TRUE(index.Set(2, {500, 0, 0}, {501, 1, 1}));
    // Covers the place box 2 has left. Setting a known key moves its box and leaves no copy
    // behind.
    EXPECT_THAT(Sorted(index, {1.5f, 0, 0}, {3.5f, 1, 1}), IsEmpty());
    EXPECT_THAT(Sorted(index, {499, 0, 0}, {500, 0, 0}), ElementsAre(2u));

    // A broken box leaves the key where it was.
    EXPECT_FALSE(index.Set(3, {std::nanf(""), 0, 0}, {5, 1, 1}));
    // Every number is finite here, but lo.x is greater than hi.x, which is refused just like NaN.
    EXPECT_FALSE(index.Set(3, {6, 0, 0}, {5, 1, 1}));
    EXPECT_THAT(Sorted(index, {4, 0, 0}, {5, 1, 1}), ElementsAre(3u));
    EXPECT_THAT(Sorted(index, {std::nanf(""), 0, 0}, {5, 1, 1}), IsEmpty());

    EXPECT_TRUE(index.Remove(3));
    // Removing a key that is gone is harmless and reports false.
    EXPECT_FALSE(index.Remove(3));
    EXPECT_FALSE(index.Contains(3));
    EXPECT_EQ(index.size(), 3u);
    EXPECT_THAT(Sorted(index, {4, 0, 0}, {5, 1, 1}), IsEmpty());

    Vector3 lo, hi;
    ASSERT_TRUE(index.GetTotalBounds(lo, hi));
    // Inequalities, because the total may be looser than the boxes but has to contain them: box 1
    // starts at 0.01 and box 2 ends at 501.
    EXPECT_LE(lo.x, 0.01f);
    EXPECT_GE(hi.x, 501.0f);
    EXPECT_GE(hi.z, 10.0f);
    index.Clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_FALSE(index.GetTotalBounds(lo, hi));
    EXPECT_THAT(Sorted(index, {-1000, -1000, -1000}, {1000, 1000, 1000}), IsEmpty());
}

template <class B>
float BoxDistance(Vector3 p, const B& b) {
    // The gap along one axis, zero while p is between the two faces. For p.x = 2.5 and a box from
    // 2 to 3 the candidates are -0.5, 0 and -0.5, so dx is 0.
    const float dx = std::max({b.lo.x - p.x, 0.0f, p.x - b.hi.x});
    const float dy = std::max({b.lo.y - p.y, 0.0f, p.y - b.hi.y});
    const float dz = std::max({b.lo.z - p.z, 0.0f, p.z - b.hi.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TEST_F(BoundsIndexTest, TheNearestWalkGoesOutwardsAndStopsWhereItIsTold) {
    index.Set(4, {2, 0, 0}, {2, 0, 0});  // a point on box 2's face: as near as box 2
    std::vector<uint64_t> order;
    // The visitor returns how far the walk may still look. Infinity sets no limit, so all five
    // keys arrive.
    index.VisitNearest({2.5f, 0.5f, -3}, [&](uint64_t k) {
        order.push_back(k);
        return std::numeric_limits<float>::infinity();
    });
    ASSERT_EQ(order.size(), 5u);
    // Only the ends of the order are checked, since boxes 1 and 3 are equally far away and may
    // come in either order. Key 4 is slightly behind box 2, at about 3.08.
    EXPECT_EQ(order[0], 2u) << "3 away";
    EXPECT_EQ(order.back(), 9u) << "the farthest last";

    // Told to look no farther than the first find, it still sees everything as near.
    order.clear();
    index.VisitNearest({2, 0, 0}, [&](uint64_t k) {
        order.push_back(k);
        return 0.0f;
    });
    // Both keys are at distance 0, so their order is left open. The limit of 0 is inclusive, which
    // is why the second one still arrives.
    std::sort(order.begin(), order.end());
    EXPECT_THAT(order, ElementsAre(2u, 4u)) << "both touch the point";
    order.clear();
    index.VisitNearest({std::nanf(""), 0, 0}, [&](uint64_t k) {
        order.push_back(k);
        return 0.0f;
    });
    EXPECT_THAT(order, IsEmpty());
}

// A crowd walking about, some jumping far: after every step the tree answers exactly what a
// walk over all boxes answers, for box queries and for the nearest box.
TEST(BoundsIndexCrowd, AgreesWithAWalkOverEveryBoxWhileTheyMove) {
    // The fixed seed repeats the same crowd on each run, so a failing round can be replayed.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> field(-50.0f, 50.0f), step(-0.3f, 0.3f), size(0.0f, 2.0f);
    BoundsIndex index;
    struct Box {
        Vector3 lo, hi;
        // Removed boxes keep their slot, so a key stays equal to its index in the array.
        bool live = true;
    };
    std::vector<Box> boxes(300);
    // Writes the array and the index together, as the comparison only means something while they
    // agree. Sizes are never negative, so each box is valid.
    auto place = [&](uint64_t k, Vector3 lo) {
        boxes[k].lo = lo;
        boxes[k].hi = lo + Vector3(size(rng), size(rng), size(rng));
        ASSERT_TRUE(index.Set(k, boxes[k].lo, boxes[k].hi));
    };
    for (uint64_t k = 0; k < boxes.size(); ++k) place(k, {field(rng), field(rng) * 0.1f, field(rng)});
    for (int round = 0; round < 60; ++round) {
        for (uint64_t k = 0; k < boxes.size(); ++k) {
            if (!boxes[k].live) continue;
            // Eight or nine of the 300 boxes jump in a round, and sixty rounds bring every key's
            // turn at least once. The others drift by at most 0.3 along x and z.
            if (k % 37 == static_cast<uint64_t>(round % 37)) {
                place(k, {field(rng), field(rng) * 0.1f, field(rng)});  // a jump
            } else {
                place(k, boxes[k].lo + Vector3(step(rng), 0, step(rng)));
            }
        }
        if (round % 10 == 5) {
            // Rounds 5, 15 and so on to 55 remove keys 15, 45 and on to 165, after the moves and
            // before the queries.
            const uint64_t gone = static_cast<uint64_t>(round) * 3;
            boxes[gone].live = false;
            index.Remove(gone);
        }
        for (int q = 0; q < 20; ++q) {
            const Vector3 c(field(rng), field(rng) * 0.1f, field(rng));
            const float h = size(rng) * 5.0f;
            const Vector3 lo = c - Vector3(h, h, h), hi = c + Vector3(h, h, h);
            std::vector<uint64_t> expected;
            for (uint64_t k = 0; k < boxes.size(); ++k) {
                const Box& b = boxes[k];
                if (b.live && b.lo.x <= hi.x && b.hi.x >= lo.x && b.lo.y <= hi.y && b.hi.y >= lo.y && b.lo.z <= hi.z &&
                    b.hi.z >= lo.z)
                    expected.push_back(k);
            }
            ASSERT_EQ(Sorted(index, lo, hi), expected) << "round " << round << " query " << q;

            // The nearest walk: the nearest box, the lowest key among equals.
            uint64_t best = UINT64_MAX, walkBest = UINT64_MAX;
            float bestDist = 0, walkDist = 0;
            for (uint64_t k = 0; k < boxes.size(); ++k) {
                if (!boxes[k].live) continue;
                const float d = BoxDistance(c, boxes[k]);
                // Keys are scanned upwards and only a strictly smaller distance wins, so the
                // lowest key is kept among equals.
                if (best == UINT64_MAX || d < bestDist) {
                    best = k;
                    bestDist = d;
                }
            }
            index.VisitNearest(c, [&](uint64_t k) {
                const float d = BoxDistance(c, boxes[k]);
                // The walk may visit equals in any order, so the lower key is chosen explicitly.
                // Comparing floats with == works because both sides come from BoxDistance with the
                // same input.
                if (walkBest == UINT64_MAX || d < walkDist || (d == walkDist && k < walkBest)) {
                    walkBest = k;
                    walkDist = d;
                }
                // Shrinks the search to the best distance so far. Boxes at exactly that distance
                // must still be visited, or a lower key among equals could be missed.
                return walkDist;
            });
            ASSERT_EQ(walkBest, best) << "round " << round << " query " << q;
        }
    }
}

// The index is no part of the collision world: rays pass through its boxes.
TEST(BoundsIndexWorld, RaysDoNotSeeItsBoxes) {
    engine::testing::TestEngine t;
    BoundsIndex index;
    index.Set(1, {-1, -1, -1}, {1, 1, 1});
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vector3::down()));
}

}  // namespace
