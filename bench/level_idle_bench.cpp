// The level scene standing still in its grid phase, headless, on the built content: what one
// frame costs, how many times faster than real time the game runs, and how much of the frame
// goes to the UI layout.
//
// The frame is timed as the game runs it. The layout's part is timed inside the frame by the
// canvas registry, pass by pass, over as many frames again (less the cost of reading the
// clock, which the registry measures as it goes: it is more than a still pass costs).
// frame_us, realtime_x and the layout figures are medians over rounds of both.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void LevelIdleFrame(benchmark::State& state) {
    IdleLevel level;
    if (!level.ReachGridPhase()) {
        state.SkipWithError(("the level scene never came; active: " + level.Active()).c_str());
        return;
    }
    Engine& e = level.engine();
    CanvasRegistry& ui = e.GetService<CanvasRegistry>();
    IdleFrames(e, state);

    // Then in rounds, each a stretch of plain frames and as many with the passes timed: the
    // medians keep a round that the system interrupted from weighing in.
    const int rounds = 15, frames = 20000;
    std::vector<double> frameNs, layoutNs, share;
    uint64_t laidOut = 0, passes = 0;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) e.Step(Time::kFixedStep);
        frameNs.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / frames);
        ui.SetTiming(true);
        const LayoutStats before = ui.layoutStats();
        for (int i = 0; i < frames; ++i) e.Step(Time::kFixedStep);
        const LayoutStats& after = ui.layoutStats();
        ui.SetTiming(false);
        layoutNs.push_back(static_cast<double>(after.nanoseconds - before.nanoseconds) / frames);
        share.push_back(100.0 * layoutNs.back() / frameNs.back());
        laidOut += after.laidOut - before.laidOut;
        passes += after.passes - before.passes;
    }
    const double frame = Median(frameNs);
    state.counters["frame_us"] = frame / 1000.0;
    state.counters["realtime_x"] = Time::kFixedStep * 1e9 / frame;
    state.counters["layout_ns_per_frame"] = Median(layoutNs);
    state.counters["layout_share_pct"] = Median(share);
    state.counters["passes_per_frame"] = static_cast<double>(passes) / (rounds * frames);
    state.counters["laid_out_per_frame"] = static_cast<double>(laidOut) / (rounds * frames);
    if (level.Active() != "Battle") state.SkipWithError("the level scene was left while idle");
}
BENCHMARK(LevelIdleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
