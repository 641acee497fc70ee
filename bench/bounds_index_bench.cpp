// One battle frame's searches at army sizes: every unit of one side moves, then every unit of
// the other side asks for its nearest opponent. Through the box index (update the moved boxes,
// then a nearest-first walk of the tree) against a walk over the whole opposing list.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/BoundsIndex.h"

using namespace engine;

namespace {

struct Armies {
    std::vector<Vector3> enemies, knights;
    explicit Armies(int n) {
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> spread(-15.0f, 15.0f);
        for (int i = 0; i < n; ++i) {
            enemies.push_back({20 + spread(rng), 0, spread(rng)});
            knights.push_back({-20 + spread(rng), 0, spread(rng)});
        }
    }
    // The crowd's step: everybody shuffles a little.
    void Move(int frame) {
        const float dx = (frame % 2 ? 0.05f : -0.05f);
        for (Vector3& p : enemies) p.x += dx;
    }
};

size_t Nearest(const BoundsIndex& index, const std::vector<Vector3>& points, Vector3 from) {
    size_t best = SIZE_MAX;
    float bestDist = 0;
    index.VisitNearest(from, [&](uint64_t k) {
        float d = Vector3::Distance(points[k], from);
        if (best == SIZE_MAX || d < bestDist || (d == bestDist && k < best)) {
            best = k;
            bestDist = d;
        }
        return bestDist;
    });
    return best;
}

void BM_NearestThroughTheIndex(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    Armies armies(static_cast<int>(state.range(0)));
    BoundsIndex index;
    int frame = 0;
    for (auto _ : state) {
        armies.Move(frame++);
        for (size_t i = 0; i < armies.enemies.size(); ++i) index.Set(i, armies.enemies[i], armies.enemies[i]);
        size_t sum = 0;
        for (Vector3 k : armies.knights) sum += Nearest(index, armies.enemies, k);
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NearestThroughTheIndex)->RangeMultiplier(4)->Range(64, 4096)->Unit(benchmark::kMicrosecond)->Complexity();

void BM_NearestByWalkingTheList(benchmark::State& state) {
    Armies armies(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        armies.Move(frame++);
        size_t sum = 0;
        for (Vector3 k : armies.knights) {
            size_t best = 0;
            float bestDist = Vector3::Distance(armies.enemies[0], k);
            for (size_t i = 1; i < armies.enemies.size(); ++i) {
                float d = Vector3::Distance(armies.enemies[i], k);
                if (d < bestDist) {
                    best = i;
                    bestDist = d;
                }
            }
            sum += best;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NearestByWalkingTheList)->RangeMultiplier(4)->Range(64, 4096)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
