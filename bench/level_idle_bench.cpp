// The level scene standing still in its grid phase, headless, on the built content: what one
// frame costs, how many times faster than real time the game runs, and how much of the frame
// goes to the UI layout (measured inside the same frames by the canvas registry).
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

void LevelIdleFrame(benchmark::State& state) {
    IdleLevel level;
    if (!level.ReachGridPhase()) {
        state.SkipWithError(("the level scene never came; active: " + level.Active()).c_str());
        return;
    }
    Engine& e = level.engine();
    CanvasRegistry& ui = e.GetService<CanvasRegistry>();
    ui.SetTiming(true);
    const LayoutStats before = ui.layoutStats();
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    IdleFrames(e, state);
    const double frameNs = std::chrono::duration<double, std::nano>(clock::now() - start).count();
    const LayoutStats& after = ui.layoutStats();
    const double layoutNs = static_cast<double>(after.nanoseconds - before.nanoseconds);
    const double frames = static_cast<double>(state.iterations());
    state.counters["layout_share_pct"] = frameNs > 0 ? 100.0 * layoutNs / frameNs : 0.0;
    state.counters["layout_us_per_frame"] = layoutNs / frames / 1000.0;
    state.counters["frame_us"] = frameNs / frames / 1000.0;
    state.counters["realtime_x"] = frameNs > 0 ? frames * Time::kFixedStep * 1e9 / frameNs : 0.0;
    if (level.Active() != "Battle") state.SkipWithError("the level scene was left while idle");
}
BENCHMARK(LevelIdleFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
