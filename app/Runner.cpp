/*
 * Drives one run of the game from the options to an exit code. Run settles the seed, builds the
 * engine, loads the first scene and attaches a recorder or a bot, then steps frames in a bare
 * fixed-step loop or in RunWindow, which adds polling, drawing and pacing. Both loops put the
 * input in before engine.Step, so that a frame sees the touches meant for it, and both ask
 * LimitReached and Bot::Done when to stop.
 */
#include "app/Runner.h"

#include "app/SampleDemo.h"
#include "game/GameComponents.h"
#include "game/bot/AutoPlayer.h"
#include "game/save/SaveManager.h"
#include "game/services/ContrastTest.h"
#include "game/services/GMS.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

#include "engine/assets/StateHash.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Application.h"
#include "front/MixerBackend.h"
#include "front/Renderer.h"
#include "front/SceneCollector.h"
#include "front/Window.h"
#include "nlohmann/json.hpp"
#include "sdk/SimulatedSdk.h"

namespace zorby {
namespace {

// The first scene: the splash when the build has one, else the engine's sample scene.
std::string StartScene(const Options& o, engine::Engine& e) {
    if (!o.scene.empty()) return o.scene;
    for (const char* name : {"Splash", "Sample"})
        if (e.scenes().SceneExists(name)) return name;
    // Empty tells Run that neither scene exists; it then logs an error instead of loading.
    return {};
}

// Input of a recorded run, by the frame that consumed it.
struct Replay {
    // Several touches can fall in one frame. Equal keys keep their insertion order, so they are
    // fed in the order of the file's lines.
    std::multimap<int, engine::InputEvent> events;
    // Stays empty when the recording has no usable seed; Run then takes the option's.
    std::optional<uint32_t> seed;
    bool Load(const std::string& path) {
        std::ifstream in(path);
        if (!in) {
            engine::Log::Error("cannot read the replay {}", path);
            return false;
        }
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty()) continue;
            // With false as the last argument the parser returns a discarded value instead of
            // throwing, so a line that is not JSON costs only itself.
            nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_discarded()) {
                engine::Log::Error("replay {}:{}: not JSON, skipped", path, lineNo);
                continue;
            }
            // The header written by Recorder::Open is known by its seed key and holds no touch.
            if (j.contains("seed")) {
                if (j["seed"].is_number_unsigned()) seed = j["seed"].get<uint32_t>();
                continue;
            }
            if (auto e = engine::InputEvent::FromJson(j)) events.emplace(e->frame, *e);
        }
        return true;
    }
    // Callers pass frameCount + 1, the frame about to run. A frame without touches gives an empty
    // range and feeds nothing.
    void FeedFrame(engine::Engine& e, int frame) const {
        auto [lo, hi] = events.equal_range(frame);
        for (auto it = lo; it != hi; ++it) e.GetService<engine::InputSystem>().Feed(it->second);
    }
};

// Writes one JSON object per line: a header, then the touches. Replay::Load takes only the seed
// from the header, so a recording made in another scene than the default needs the same --scene
// when it is replayed.
class Recorder {
public:
    bool Open(const std::string& path, uint32_t seed, const std::string& scene) {
        mOut.open(path, std::ios::trunc);
        if (!mOut) {
            engine::Log::Error("cannot write the recording {}", path);
            return false;
        }
        mOut << nlohmann::json{{"zorby", ZORBY_VERSION}, {"seed", seed}, {"scene", scene}}.dump() << "\n";
        return true;
    }
    // Flushed after every touch, so a run that ends abruptly still leaves its touches in the file.
    void Write(const engine::InputEvent& e) { mOut << e.ToJson().dump() << "\n" << std::flush; }

private:
    std::ofstream mOut;
};

void PrintSummary(engine::Engine& e, const Options& o, uint32_t seed) {
    nlohmann::json s;
    s["scene"] = e.scenes().activeScene().name();
    s["frames"] = e.time().frameCount;
    s["seed"] = seed;
    s["time"] = e.time().time;
    s["objects"] = e.scenes().activeScene().objectCount();
    // Text, because many JSON readers hold numbers as doubles and would round large values. The
    // padding keeps the width: 255 becomes 00000000000000ff.
    s["stateHash"] = fmt::format("{:016x}", engine::HashState(e));
    brisko::SaveManager& save = brisko::SaveManager::Instance();
    // Readers of the summary must treat these two keys as optional: they are left out until the
    // save has been initialised.
    if (save.isInitialized()) {
        s["curLevelID"] = save.playerConfig.curLevelID;
        s["gold"] = save.playerConfig.gold;
    }
    std::cout << s.dump() << std::endl;
}

// The bot of --autoplay, when there is one: it plays before every frame and prints each
// finished level.
struct Bot {
    // Null unless --autoplay runs without a replay; then BeforeFrame does nothing and Done is
    // false.
    std::unique_ptr<zorby::bot::AutoPlayer> player;
    void BeforeFrame() {
        if (player) player->BeforeFrame();
    }
    // The levels asked for are played, or the bot cannot go on.
    bool Done(const Options& o) const {
        return player && (player->stuck() || (o.levels && player->levelsFinished() >= *o.levels));
    }
};

// A frame limit hides a time limit: with both set, seconds is not looked at. With neither,
// something else has to end the run.
bool LimitReached(engine::Engine& e, const Options& o, double elapsed) {
    if (o.frames) return e.time().frameCount >= *o.frames;
    // A sum of many small steps can fall a hair short of the limit; the slack keeps that rounding
    // error from costing one more frame.
    if (o.seconds) return elapsed >= *o.seconds - 1e-9;
    return false;
}

// Whether a window could open here at all; without a display the bot plays headless.
bool HasDisplay() {
    // A variable that is set but empty counts as no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// The path is not checked here; RunWindow returns 1 if the renderer cannot start with it.
std::string FontPath() {
    if (const char* f = std::getenv("ZORBY_FONT"); f && *f) return f;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// Input has one source per run: the replay if there is one, else the bot, else the mouse or
// fingers. The result is 1 when the window or renderer fails to start or the screenshot cannot be
// written.
int RunWindow(engine::Engine& engine, const Options& o, const Replay* replay, Bot& bot) {
    front::Window window;
    if (!window.Open(450, 800, "zorby")) {
        engine::Log::Error("no window could be opened; run with --headless, or under xvfb-run");
        return 1;
    }
    front::Renderer renderer;
    if (!renderer.Init(FontPath())) return 1;
    // No mixer is not an error; the game runs on without this backend.
    auto mixer = front::MixerBackend::Open();
    if (mixer) engine::AudioSystem::Get().SetBackend(mixer);
    front::SceneCollector collector;
    front::FrameDraw frame;
    // A screenshot or a replay wants the same frames every time: fixed steps.
    bool fixed = !o.screenshot.empty() || replay;
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    double elapsed = 0;
    bool quit = false;
    int code = 0;
    while (!quit && !engine.quitRequested()) {
        std::vector<front::PointerEvent> pointers;
        window.Poll(pointers, quit);
        engine::Screen::SetSize(window.width(), window.height());
        auto& input = engine.GetService<engine::InputSystem>();
        if (replay) {
            // The polled pointers are dropped here, so a stray click cannot change a replayed run.
            replay->FeedFrame(engine, engine.time().frameCount + 1);
        } else if (bot.player) {
            bot.BeforeFrame();  // the bot's finger, not the mouse
        } else {
            for (auto& p : pointers) {
                if (p.down) input.PointerDown(p.finger, {p.x, p.y});
                else input.PointerUp(p.finger);
            }
        }
        auto now = clock::now();
        double wall = std::chrono::duration<double>(now - last).count();
        last = now;
        // The cap keeps a stall from becoming one huge step: after a pause of 5 s the game
        // advances by a third of a second. elapsed adds up these steps, so --seconds can take
        // longer by the clock.
        float dt = fixed ? engine::Time::kFixedStep : static_cast<float>(std::min(wall, 1.0 / 3.0));
        engine.Step(dt);
        elapsed += dt;
        collector.Collect(engine, window.width(), window.height(), frame);
        // Draw takes the ad state from the frame, so it is copied in before drawing.
        if (auto* sdk = sdk::SimulatedSdk::Find()) {
            sdk::SdkDisplay ads = sdk->display();
            frame.bannerShown = ads.bannerShown;
            frame.bannerAtTop = ads.bannerAtTop;
            frame.bannerHeight = ads.bannerHeight;
            frame.fullScreenAd = ads.fullScreenAd;
        }
        renderer.Draw(frame, window.width(), window.height());
        bool done = LimitReached(engine, o, elapsed) || bot.Done(o);
        // The pixels are read before Swap, since the back buffer need not keep its content
        // afterwards. Only a limit or the bot sets done; closing the window alone writes no
        // picture.
        if (done && !o.screenshot.empty()) {
            if (!front::WritePng(o.screenshot, renderer.ReadPixels(window.width(), window.height()), window.width(),
                                 window.height()))
                code = 1;
        }
        window.Swap();
        if (done) break;
        if (!fixed) {
            // Keep to the target frame rate where the display does not pace us.
            int fps = engine::Application::targetFrameRate() > 0 ? engine::Application::targetFrameRate() : 60;
            // Counted from before Step and including Swap's wait. At 60 fps the budget is about
            // 16.7 ms: a frame that took 10 ms sleeps for 6.7, one that took 20 not at all.
            auto spent = clock::now() - now;
            auto budget = std::chrono::duration<double>(1.0 / fps);
            if (spent < budget) std::this_thread::sleep_for(budget - spent);
        }
    }
    if (mixer) engine::AudioSystem::Get().SetBackend(nullptr);
    return code;
}

}  // namespace

int Run(const Options& o) {
    Replay replay;
    bool replaying = !o.replay.empty();
    if (replaying && !replay.Load(o.replay)) return 1;
    // The recorded seed wins over --seed, because the same touches lead to the same game only from
    // the same random start.
    uint32_t seed = replaying && replay.seed ? *replay.seed : o.seed;

    engine::EngineSettings settings;
    settings.contentDir = o.contentDir.empty() ? std::filesystem::path(ZORBY_DEFAULT_CONTENT_DIR)
                                               : std::filesystem::path(o.contentDir);
    if (!o.dataDir.empty()) settings.persistentDir = o.dataDir;
    settings.seed = seed;
    // Without a display the bot plays headless.
    const bool headless = o.headless || (o.autoplay && !replaying && !HasDisplay());
    settings.headless = headless;
    engine::Engine engine(settings);
    // Both registrations come before LoadScene, so that the component types are known when a scene
    // is read.
    RegisterSampleComponents();
    RegisterGameComponents();
    // The event server: the option, else the "EVENT_SERVER" preference; none means nothing is sent.
    if (!o.eventServer.empty()) brisko::ContrastTest::SetEventServer(o.eventServer);
    // Read back after the option was stored, so the option and the preference reach GMS the same
    // way.
    if (std::string server = brisko::ContrastTest::EventServer(); !server.empty()) GMS::SetServerUrl(server);
    // The maker's native SDK is not here on desktop: the simulated one answers the bridge.
    sdk::SimulatedSdk::Install();
    // Asked of the engine, because the local settings get no persistentDir here without
    // --data-dir.
    engine::Log::SetLogFile((engine.settings().persistentDir / "zorby.log").string());
    engine::Log::Info("zorby {} (content {}, data {}, seed {})", ZORBY_VERSION, settings.contentDir.string(),
                      engine.settings().persistentDir.string(), seed);

    std::string scene = StartScene(o, engine);
    if (scene.empty()) engine::Log::Error("no start scene in {}/Scenes", settings.contentDir.string());
    else engine.scenes().LoadScene(scene);

    Recorder recorder;
    if (!o.record.empty()) {
        if (!recorder.Open(o.record, seed, scene)) return 1;
        engine.GetService<engine::InputSystem>().SetRecorder([&](const engine::InputEvent& e) { recorder.Write(e); });
    }

    Bot bot;
    if (o.autoplay) {
        // Touches from two sources would mix and lead the replay astray.
        if (replaying) {
            engine::Log::Warning("--autoplay with --replay: the recording plays, the bot does not");
        } else {
            bot.player = std::make_unique<zorby::bot::AutoPlayer>();
            bot.player->onLevel = [](const zorby::bot::LevelReport& r) {
                const std::string line = r.ToJson();
                engine::Log::Info("autoplay: {}", line);
                std::cout << line << std::endl;
            };
        }
    }
    if (headless && !o.headless) engine::Log::Info("no display: the bot plays headless");

    int code = 0;
    if (headless) {
        if (!o.screenshot.empty()) engine::Log::Warning("--screenshot needs the window; ignored with --headless");
        // Fixed frames until a limit: ten seconds of game time when none is given, unless the
        // bot plays, which goes on until its levels are done.
        Options limits = o;
        // A replay has no bot, so without a limit it too ends after ten seconds, about 600 frames.
        if (!limits.frames && !limits.seconds && !bot.player) limits.seconds = 10.0;
        double elapsed = 0;
        while (!LimitReached(engine, limits, elapsed) && !bot.Done(o) && !engine.quitRequested()) {
            if (replaying) replay.FeedFrame(engine, engine.time().frameCount + 1);
            bot.BeforeFrame();
            engine.Step(engine::Time::kFixedStep);
            elapsed += engine::Time::kFixedStep;
        }
    } else {
        code = RunWindow(engine, o, replaying ? &replay : nullptr, bot);
    }
    // A stuck bot ends the loop like a finished one; only the exit code tells them apart.
    if (bot.player && bot.player->stuck()) code = 1;

    if (o.summary) PrintSummary(engine, o, seed);
    // recorder is declared after engine and so destroyed first; the callback that refers to it
    // must be gone by then.
    engine.GetService<engine::InputSystem>().SetRecorder(nullptr);
    engine::Log::SetLogFile("");
    return code;
}

}  // namespace zorby
