#include "app/Runner.h"

#include <cstdlib>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "nlohmann/json.hpp"

namespace zorby {
namespace {

std::filesystem::path DataDir(const Options& o) {
    if (!o.dataDir.empty()) return o.dataDir;
    return {};  // the engine's per-user default
}

// The first scene: the splash when the build has one, else the engine's sample scene.
std::string StartScene(const Options& o, engine::Engine& e) {
    if (!o.scene.empty()) return o.scene;
    for (const char* name : {"Splash", "Sample"})
        if (e.scenes().SceneExists(name)) return name;
    return {};
}

void PrintSummary(engine::Engine& e, const Options& o) {
    nlohmann::json s;
    s["scene"] = e.scenes().activeScene().name();
    s["frames"] = e.time().frameCount;
    s["seed"] = o.seed;
    s["time"] = e.time().time;
    s["objects"] = e.scenes().activeScene().objectCount();
    std::cout << s.dump() << std::endl;
}

}  // namespace

int Run(const Options& o) {
    engine::EngineSettings settings;
    settings.contentDir = o.contentDir.empty() ? std::filesystem::path(ZORBY_DEFAULT_CONTENT_DIR) : std::filesystem::path(o.contentDir);
    settings.persistentDir = DataDir(o);
    settings.seed = o.seed;
    settings.headless = true;
    engine::Engine engine(settings);
    engine::Log::SetLogFile((engine.settings().persistentDir / "zorby.log").string());
    engine::Log::Info("zorby {} (content {}, data {})", ZORBY_VERSION, settings.contentDir.string(),
                      engine.settings().persistentDir.string());

    std::string scene = StartScene(o, engine);
    if (scene.empty()) engine::Log::Error("no start scene in {}/Scenes", settings.contentDir.string());
    else engine.scenes().LoadScene(scene);

    // Headless: fixed frames until a limit (ten seconds when none is given).
    int maxFrames = o.frames ? *o.frames : static_cast<int>((o.seconds ? *o.seconds : 10.0) * 60.0 + 0.5);
    for (int i = 0; i < maxFrames && !engine.quitRequested(); ++i) engine.Step(engine::Time::kFixedStep);

    if (o.summary) PrintSummary(engine, o);
    engine::Log::SetLogFile("");
    return 0;
}

}  // namespace zorby
