// Cost of the tween tick: thousands of looping transform tweens, sequences with joins, and
// tweens made and finished every frame (the pooled-effect pattern).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "benchmark/benchmark.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

using namespace engine;

namespace {

// An engine on a scratch folder, removed afterwards.
class BenchEngine {
public:
    // The process id in the folder name keeps two runs at the same time from sharing files.
    BenchEngine() : mDir(std::filesystem::temp_directory_path() / ("zorby-tween-bench-" + std::to_string(::getpid()))) {
        Log::SetConsoleEnabled(false);
        EngineSettings s;
        s.contentDir = mDir / "content";
        s.persistentDir = mDir / "data";
        mEngine = std::make_unique<Engine>(s);
    }
    ~BenchEngine() {
        // The engine goes first, so nothing is still using the folder when it is deleted. The
        // error_code overload reports a failed removal through `ec` instead of throwing out of the
        // destructor.
        mEngine.reset();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }
    Engine& engine() { return *mEngine; }

private:
    std::filesystem::path mDir;
    std::unique_ptr<Engine> mEngine;
};

void LoopingTweens(benchmark::State& state) {
    BenchEngine b;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        Transform* t = GameObject::Create("looper")->transform();
        // Durations are staggered so that loop ends spread over many frames: the first object
        // takes 0.5 s and the thousandth 1.499 s.
        float d = 0.5f + 0.001f * i;
        Tweens::Move(t, {1, 2, 3}, d).SetLoops(-1, LoopType::Yoyo);
        Tweens::LocalRotate(t, {0, 360, 0}, d, RotateMode::Euler).SetLoops(-1).SetEase(Ease::Linear);
    }
    // One step runs before timing starts, which keeps first-step work out of the measurement.
    b.engine().Step();
    for (auto _ : state) b.engine().Step();
    // Each object carries two tweens, a move and a rotation, hence the factor of two.
    state.SetItemsProcessed(state.iterations() * n * 2);
}
BENCHMARK(LoopingTweens)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void LoopingSequences(benchmark::State& state) {
    BenchEngine b;
    const int n = static_cast<int>(state.range(0));
    int laps = 0;
    for (int i = 0; i < n; ++i) {
        Transform* t = GameObject::Create("hopper")->transform();
        Sequence s = Sequence::Create();
        // The scale is joined to the first move and adds no length, so a pass lasts 0.3 + 0.3 +
        // 0.1 = 0.7 s.
        s.Append(Tweens::LocalMoveY(t, 2, 0.3f))
            .Join(Tweens::Scale(t, 1.2f, 0.15f))
            .Append(Tweens::LocalMoveY(t, 0, 0.3f))
            .AppendCallback([&laps] { ++laps; })
            .AppendInterval(0.1f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    b.engine().Step();
    for (auto _ : state) b.engine().Step();
    benchmark::DoNotOptimize(laps);
    // Counts whole sequences, not the tweens inside them, so the rate does not compare directly
    // with LoopingTweens.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(LoopingSequences)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void ShortLivedTweens(benchmark::State& state) {
    BenchEngine b;
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> nodes;
    // Objects are created outside the timed loop, leaving just the kill, create and step costs in
    // it.
    for (int i = 0; i < n; ++i) nodes.push_back(GameObject::Create("pop")->transform());
    for (auto _ : state) {
        // Every node gets a fresh two-frame pop each frame and drops the previous one.
        for (Transform* t : nodes) {
            // On the first iteration there is nothing to kill yet.
            Tweens::Kill(t);
            Tweens::Scale(t, 1.1f, 2 * Time::kFixedStep);
        }
        b.engine().Step();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(ShortLivedTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
