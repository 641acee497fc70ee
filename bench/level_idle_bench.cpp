// The level scene standing still in its grid phase, headless, on the built content: what one
// frame costs, how many times faster than real time the game runs, and how much of the frame
// goes to the UI layout.
//
// The frame is timed as the game runs it. The layout's part is timed inside the frame by the
// canvas registry, pass by pass, over as many frames again; reading the clock around a pass
// costs about as much as a still pass itself, so that cost, measured here too, is taken off
// (layout_raw_ns_per_frame keeps it in).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "benchmark/benchmark.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasRegistry.h"
#include "game/GameComponents.h"
#include "sdk/SimulatedSdk.h"

using namespace engine;

namespace {

using Clock = std::chrono::steady_clock;

// The game as the headless executable boots it, on a scratch data folder removed afterwards.
class IdleLevel {
public:
    IdleLevel() : mDir(std::filesystem::temp_directory_path() / ("zorby-level-bench-" + std::to_string(::getpid()))) {
        Log::SetConsoleEnabled(false);
        EngineSettings s;
        s.contentDir = ZORBY_BUILT_CONTENT;
        s.persistentDir = mDir;
        mEngine = std::make_unique<Engine>(s);
        zorby::RegisterGameComponents();
        sdk::SimulatedSdk::Install();
        mEngine->scenes().LoadScene("Splash");
    }
    ~IdleLevel() {
        mEngine.reset();
        std::error_code ec;
        std::filesystem::remove_all(mDir, ec);
    }

    // Plays through the splash and the loading screen into the level, then lets its opening
    // animations run out; false when the level never comes.
    bool ReachGridPhase() {
        const int limit = 60 * 60;
        for (int i = 0; i < limit && Active() != "Battle"; ++i) mEngine->Step();
        if (Active() != "Battle") return false;
        mEngine->RunSeconds(5.0f);
        return Active() == "Battle";
    }
    std::string Active() { return mEngine->scenes().activeScene().name(); }
    Engine& engine() { return *mEngine; }

private:
    std::filesystem::path mDir;
    std::unique_ptr<Engine> mEngine;
};

// Its own function, so that a profiler can be told to count only these frames
// (valgrind --tool=callgrind --toggle-collect='*IdleFrames*').
[[gnu::noinline]] void IdleFrames(Engine& e, benchmark::State& state) {
    for (auto _ : state) e.Step(Time::kFixedStep);
}

// What one timed pass adds to the time it reports: two readings of the clock.
double ClockNanoseconds() {
    const int n = 1 << 20;
    int64_t total = 0;
    for (int i = 0; i < n; ++i) {
        auto a = Clock::now();
        auto b = Clock::now();
        total += std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count();
    }
    return static_cast<double>(total) / n;
}

void LevelIdleFrame(benchmark::State& state) {
    IdleLevel level;
    if (!level.ReachGridPhase()) {
        state.SkipWithError(("the level scene never came; active: " + level.Active()).c_str());
        return;
    }
    Engine& e = level.engine();
    CanvasRegistry& ui = e.GetService<CanvasRegistry>();

    const auto start = Clock::now();
    IdleFrames(e, state);
    const double frameNs = std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                           static_cast<double>(state.iterations());

    const int64_t timedFrames = std::min<int64_t>(state.iterations(), 1'000'000);
    ui.SetTiming(true);
    const LayoutStats before = ui.layoutStats();
    for (int64_t i = 0; i < timedFrames; ++i) e.Step(Time::kFixedStep);
    const LayoutStats after = ui.layoutStats();
    ui.SetTiming(false);
    const double clockNs = ClockNanoseconds();
    const double passes = static_cast<double>(after.passes - before.passes);
    const double rawNs = static_cast<double>(after.nanoseconds - before.nanoseconds);
    const double layoutNs = std::max(0.0, rawNs - passes * clockNs) / static_cast<double>(timedFrames);

    state.counters["frame_us"] = frameNs / 1000.0;
    state.counters["realtime_x"] = Time::kFixedStep * 1e9 / frameNs;
    state.counters["layout_ns_per_frame"] = layoutNs;
    state.counters["layout_raw_ns_per_frame"] = rawNs / static_cast<double>(timedFrames);
    state.counters["clock_ns_per_pass"] = clockNs;
    state.counters["passes_per_frame"] = passes / static_cast<double>(timedFrames);
    state.counters["laid_out_per_frame"] =
        static_cast<double>(after.laidOut - before.laidOut) / static_cast<double>(timedFrames);
    state.counters["layout_share_pct"] = 100.0 * layoutNs / frameNs;
    if (level.Active() != "Battle") state.SkipWithError("the level scene was left while idle");
}
BENCHMARK(LevelIdleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
