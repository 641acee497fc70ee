// A fight of the largest armies, frame by frame, on the level scene and the built content: the
// player's 25 grid cells with stacks of 9 figures (the most a cell shows; no row of the tables
// fields more than 6, so each row's ArmyNum is raised to 9 here) against a full formation of
// enemy rows. The frames measured run from the camera's arrival, while the armies close in and
// engage, until either side has lost half its units. Each frame is split into the navigation
// phase (`crowd_ms`: the crowd moving every agent), the behaviours' update (`logic_ms`: the
// units' targeting, per-frame damage, skills, buffs, projectiles, traps) and the rest of the
// frame (`rest_ms`: routines, animation with the skills' attack events, the UI layout, late
// update, destroys). The same agents then walk again for as many frames with no game logic,
// given their destinations once, and only the crowd's step is timed (`alone_ms`): `ratio` is
// the fight's whole frame over that bare crowd step. Seven fights each; medians are the figures.
//
// Two formations: side 6, the largest a stage of the tables uses, and side 20, the largest
// whose every place lies on the battle field's ground (400 enemies). The formation reader
// takes sides up to 64, but a larger side only adds places beyond the field's edges.
#include <benchmark/benchmark.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/battle/SoldierController.h"
#include "game/bridge/PeloraProxy.h"
#include "game/boot/GameGlobal.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"
#include "sdk/SimulatedSdk.h"

using namespace zorby;

namespace {

// The thread's own CPU time: the machine is shared, and time spent running other programs
// would otherwise land on whichever phase it interrupted.
struct Clock {
    using duration = std::chrono::nanoseconds;
    using time_point = std::chrono::time_point<Clock, duration>;
    static time_point now() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(duration(static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec));
    }
};
using Seconds = std::chrono::duration<double>;

const std::filesystem::path kBuilt = ZORBY_BUILT_CONTENT;
constexpr const char* kFormation = "battle_bench";
constexpr int kFirstEnemyRow = 101, kEnemyRows = 10;  // the enemy table's ids
constexpr int kLines = 7;                             // soldier lines of the knight table
constexpr int kLongestFightFrames = 60 * 40;          // a fight still going after 40 s is cut there

// Times the navigation phase (the crowd's step) and the behaviours' Start and Update that
// follow it, by standing first and last in the navigation phase and first in the next one.
class PhaseClock final : public engine::EngineService {
public:
    explicit PhaseClock(engine::Engine& e) {
        e.SubscribePhase(engine::FramePhase::Navigation, INT_MIN, this);
        e.SubscribePhase(engine::FramePhase::Navigation, INT_MAX, this);
        e.SubscribePhase(engine::FramePhase::UIEvents, INT_MIN, this);
    }
    void OnPhase(engine::FramePhase phase) override {
        const Clock::time_point now = Clock::now();
        if (phase == engine::FramePhase::UIEvents) {
            update += now - mNavEnd;
        } else if (!mInNav) {
            mNavStart = now;
            mInNav = true;
        } else {
            mNavEnd = now;
            mInNav = false;
            crowd += mNavEnd - mNavStart;
        }
    }
    void Reset() { crowd = update = {}; }

    Seconds crowd{}, update{};

private:
    Clock::time_point mNavStart, mNavEnd;
    bool mInNav = false;
};

// The built content with one more formation file: `side` × `side` places cycling through the
// enemy rows.
void WriteFormation(const std::filesystem::path& root, int side) {
    std::ofstream f(root / "Resources/Formation" / (std::string(kFormation) + ".txt"));
    f << side << "\n";
    int k = 0;
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) f << (c ? "," : "") << kFirstEnemyRow + k++ % kEnemyRows;
        f << "\n";
    }
}

// Level 1 on the level scene, set up to the moment the camera arrives and the armies fight:
// every grid cell unlocked and holding a 9-figure stack of a star 5-8 soldier (those have
// skills; the seven lines and the four stars take turns), the stage's formation replaced by
// the large one.
class Fight {
public:
    explicit Fight(const std::filesystem::path& content) : t(content) {
        brisko::EventBus::Reset();
        RegisterGameComponents();
        // The splash starts the ad and analytics SDK before any level; the simulated one here.
        sdk::SimulatedSdk::Install();
        com::pelora::PeloraProxy::Init(com::pelora::PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 0, false, nullptr,
                                       nullptr);
        auto& data = brisko::DataManager::Instance();
        data.csvData = brisko::DataManager::LoadDataByFile((kBuilt / "TableData.bin").string());
        for (auto& stage : data.csvData->BattleStage)
            if (stage.ID == 1) stage.FormationFileName = kFormation;
        for (auto& row : data.csvData->KnightArmy) row.ArmyNum = AllyController::kMaxFigures;
        auto& save = brisko::SaveManager::Instance();
        save.file.reset();
        save.Init();
        save.playerConfig.DefaultValue();
        save.globalConfig.DefaultValue();
        save.globalConfig.unlockedCamp = true;
        save.playerConfig.UnlockArmyCells({-1});
        for (int i = 0; i < brisko::PlayerConfig::kGridCells; ++i) {
            const int line = 1 + i % kLines, star = 5 + (i / kLines) % 4;
            save.playerConfig.AddArmy(i, line + 10 * (star - 1), AllyController::kMaxFigures);
        }
        brisko::GameGlobal::randomStageID = 0;
        brisko::SoundManager::Instance().InitAudioSound();
        clock = &t.engine().GetService<PhaseClock>();
        t.LoadScene("Battle");
        t.Step(3);
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (auto* b = root->GetComponentInChildren<BattleController>()) battle = b;
        if (!battle) return;
        battle->BeginBattle();
        brisko::EventBus::Broadcast(MsgType::CAMERA_ARRIVED);
    }

    bool Running() const { return battle && battle->mBattleStarted; }
    std::vector<SoldierController*> Units() const {
        std::vector<SoldierController*> out;
        for (const SoldierList* side : {&battle->mKnightSoldiers, &battle->mEnemySoldiers})
            for (const auto& u : *side)
                if (u) out.push_back(u.get());
        return out;
    }
    // Either side is down to half of what it started with: the engagement of the full armies
    // is over.
    bool HalfGone(int knights, int enemies) const {
        return static_cast<int>(battle->mKnightSoldiers.size()) * 2 <= knights ||
               static_cast<int>(battle->mEnemySoldiers.size()) * 2 <= enemies;
    }
    int Agents() const {
        int n = 0;
        for (SoldierController* u : Units()) n += u->agent() && u->agent()->isOnNavMesh();
        return n;
    }

private:
    // The game's process-wide state goes once the engine has torn the scene down: its units
    // leave the bus on their way out.
    struct GameState {
        ~GameState() {
            brisko::EventBus::Reset();
            brisko::DataManager::Instance().csvData.reset();
        }
    } mGame;

public:
    engine::testing::TestEngine t;
    BattleController* battle = nullptr;
    PhaseClock* clock = nullptr;
};

void BM_BattleFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    const int side = static_cast<int>(state.range(0));
    engine::testing::TempDir content;
    for (const char* sub : {"Scenes", "Resources"})
        std::filesystem::copy(kBuilt / sub, content.path() / sub, std::filesystem::copy_options::recursive);
    WriteFormation(content.path(), side);

    for (auto _ : state) {
        // The fight while both armies are at least half their size.
        double frameTime = 0, crowd = 0, update = 0, alone = 0;
        int frames = 0, agents = 0, knights = 0, enemies = 0;
        {
            Fight fight(content.path());
            if (!fight.Running()) {
                state.SkipWithError("the fight did not start");
                return;
            }
            knights = static_cast<int>(fight.battle->mKnightSoldiers.size());
            enemies = static_cast<int>(fight.battle->mEnemySoldiers.size());
            fight.clock->Reset();
            while (fight.Running() && frames < kLongestFightFrames && !fight.HalfGone(knights, enemies)) {
                const Clock::time_point start = Clock::now();
                fight.t.Step();
                frameTime += Seconds(Clock::now() - start).count();
                // Enabled agents join the crowd in the navigation phase of the first frame.
                if (++frames == 1) agents = fight.Agents();
            }
            crowd = fight.clock->crowd.count();
            update = fight.clock->update.count();
        }
        // The same agents as the fight began, with the units' logic switched off: each walks
        // once to where its nearest opponent stood, for as many frames as the fight took.
        {
            Fight bare(content.path());
            std::vector<std::pair<engine::NavMeshAgent*, engine::Vector3>> walks;
            for (SoldierController* u : bare.Units()) {
                SoldierController* opponent = bare.battle->FindNearest(!u->IsEnemy(), u->transform()->position());
                if (u->agent() && opponent) walks.push_back({u->agent(), opponent->transform()->position()});
            }
            for (SoldierController* u : bare.Units()) u->set_enabled(false);
            for (auto& [agent, to] : walks) agent->SetDestination(to);
            bare.clock->Reset();
            bare.t.Step(frames);
            alone = bare.clock->crowd.count();
        }
        const double perFrame = frameTime / frames;
        state.SetIterationTime(perFrame);
        const double ms = 1000.0 / frames;
        state.counters["frame_ms"] = frameTime * ms;
        state.counters["logic_ms"] = update * ms;
        state.counters["crowd_ms"] = crowd * ms;
        state.counters["rest_ms"] = (frameTime - crowd - update) * ms;
        state.counters["alone_ms"] = alone * ms;
        state.counters["ratio"] = frameTime / alone;
        state.counters["frames"] = frames;
        state.counters["agents"] = agents;
        state.counters["knights"] = knights;
        state.counters["enemies"] = enemies;
    }
}
BENCHMARK(BM_BattleFrame)
    ->ArgName("side")
    ->Arg(6)
    ->Arg(20)
    ->Iterations(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
