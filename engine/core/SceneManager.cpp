/*
 * Loading is split in two: a load request reads and parses its file at once and joins a queue, and
 * OnEndOfFrame later takes the front entry and has Activate build its objects. Entries run in the
 * order they were requested, with one activation per frame at most. The persistent scene is kept
 * outside mScenes, so a Single load leaves its objects alone. The static SceneManager functions
 * forward to the current engine's SceneSystem.
 */
#include "engine/core/SceneManager.h"

#include <fstream>

#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// An empty scene is made active up front so that activeScene() has something to return before the
// first load.
SceneSystem::SceneSystem(Engine& engine) : mEngine(engine) {
    mPersistent = std::make_unique<Scene>("DontDestroyOnLoad", Scene::Kind::Persistent);
    mScenes.push_back(std::make_unique<Scene>("Untitled", Scene::Kind::Regular));
    mActive = mScenes.back().get();
}

SceneSystem::~SceneSystem() = default;

void SceneSystem::Shutdown() {
    for (auto& s : mScenes) mEngine.DestroySceneObjects(*s);
    mEngine.DestroySceneObjects(*mPersistent);
    // Loads still waiting are dropped without Finish being called on their operations.
    mPending.clear();
}

// With several scenes of one name, which additive loads allow, the one loaded first is returned.
// The persistent scene is not searched.
Scene* SceneSystem::GetSceneByName(const std::string& name) {
    for (auto& s : mScenes)
        if (s->name() == name) return s.get();
    return nullptr;
}

// The scene is matched by address, so the persistent scene is refused. Choosing the scene that is
// already active succeeds without raising the event.
bool SceneSystem::SetActiveScene(Scene& s) {
    for (auto& own : mScenes)
        if (own.get() == &s) {
            Scene* old = mActive;
            mActive = &s;
            if (old != &s) activeSceneChanged.Invoke(*old, s);
            return true;
        }
    Log::Error("SetActiveScene: '{}' is not a loaded scene", s.name());
    return false;
}

std::vector<Scene*> SceneSystem::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : mScenes) out.push_back(s.get());
    return out;
}

static std::filesystem::path SceneFile(Engine& e, const std::string& name) {
    return e.settings().contentDir / "Scenes" / (name + ".json");
}

bool SceneSystem::SceneExists(const std::string& name) const {
    // The name must be a plain file stem directly under Scenes: "levels/one" is refused, and so is
    // "a..b".
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return false;
    // With the error code overload, a file system error reads as a missing scene instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(SceneFile(mEngine, name), ec);
}

bool SceneSystem::ReadSceneFile(PendingLoad& load) {
    if (!SceneExists(load.name)) {
        Log::Error("Scene '{}' couldn't be loaded: there is no Scenes/{}.json in {}", load.name, load.name,
                   mEngine.settings().contentDir.string());
        return false;
    }
    std::ifstream in(SceneFile(mEngine, load.name));
    try {
        load.file = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        Log::Error("Scene '{}' couldn't be loaded: Scenes/{}.json is not valid JSON: {}", load.name, load.name, e.what());
        return false;
    }
    if (!load.file.is_object()) {
        Log::Error("Scene '{}' couldn't be loaded: Scenes/{}.json is not a JSON object", load.name, load.name);
        return false;
    }
    load.parsed = true;
    return true;
}

void SceneSystem::LoadScene(const std::string& name, LoadSceneMode mode) {
    PendingLoad load;
    load.name = name;
    load.mode = mode;
    if (!ReadSceneFile(load)) return;
    mPending.push_back(std::move(load));
}

std::shared_ptr<AsyncOperation> SceneSystem::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    PendingLoad load;
    load.name = name;
    load.mode = mode;
    load.op = std::make_shared<AsyncOperation>();
    // A bad file is reported right here, so an operation handed to the caller always has a queued
    // load behind it.
    if (!ReadSceneFile(load)) return nullptr;
    load.framesLeft = std::max(1, mEngine.settings().sceneLoadFrames);
    auto op = load.op;
    mPending.push_back(std::move(load));
    return op;
}

void SceneSystem::OnEndOfFrame() {
    if (mPending.empty()) return;
    PendingLoad& load = mPending.front();
    if (load.op) {
        // With sceneLoadFrames at 3, successive calls report 0.3, 0.6 and 0.9, and the fourth is
        // the earliest that can activate the scene.
        int total = std::max(1, mEngine.settings().sceneLoadFrames);
        if (load.framesLeft > 0) {
            --load.framesLeft;
            // Exactly 0.9 once loaded: callers compare against it.
            load.op->SetProgress(load.framesLeft == 0 ? 0.9f
                                                      : 0.9f * static_cast<float>(total - load.framesLeft) /
                                                            static_cast<float>(total));
            return;
        }
        // The entry stays at the front while activation is held back, so loads queued behind it
        // wait too.
        if (!load.op->allowSceneActivation) return;
    }
    // The entry leaves the queue before Activate runs, since event handlers called from there may
    // queue further loads.
    PendingLoad current = std::move(load);
    mPending.pop_front();
    Activate(current);
}

void SceneSystem::Activate(PendingLoad& load) {
    // Keeps the old Scene objects alive until this method returns, because activeSceneChanged
    // below still passes a reference to the old one.
    std::vector<std::unique_ptr<Scene>> unloaded;
    Scene* old = mActive;
    if (load.mode == LoadSceneMode::Single) {
        for (auto& s : mScenes) {
            mEngine.DestroySceneObjects(*s);
            s->mLoaded = false;
            sceneUnloaded.Invoke(*s);
            unloaded.push_back(std::move(s));
        }
        mScenes.clear();
    }
    mScenes.push_back(std::make_unique<Scene>(load.name, Scene::Kind::Regular));
    Scene& scene = *mScenes.back();
    if (load.mode == LoadSceneMode::Single) mActive = &scene;
    if (load.file.contains("settings")) scene.set_settings(load.file["settings"]);

    // One branch is a temporary, so the conditional yields a copy of the array, which the const
    // reference keeps alive to the end of the function.
    const nlohmann::json& roots = load.file.contains("roots") ? load.file["roots"] : nlohmann::json::array();
    mEngine.BeginBatch();
    BuildObjects(roots, scene, nullptr, "Scenes/" + load.name + ".json");
    mEngine.EndBatch();

    mEngine.NotifySceneActivated(scene);
    if (load.mode == LoadSceneMode::Single && old != &scene) activeSceneChanged.Invoke(*old, scene);
    sceneLoaded.Invoke(scene, load.mode);
    // Finishing comes last, so the handlers have already run when the operation reports
    // completion.
    if (load.op) load.op->Finish();
}

// ---- facade ----
static SceneSystem& S() { return Engine::Current().scenes(); }
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { S().LoadScene(name, mode); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    return S().LoadSceneAsync(name, mode);
}
Scene& SceneManager::GetActiveScene() { return S().activeScene(); }
Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return S().sceneLoaded; }
Event<Scene&>& SceneManager::sceneUnloaded() { return S().sceneUnloaded; }
Event<Scene&, Scene&>& SceneManager::activeSceneChanged() { return S().activeSceneChanged; }

}  // namespace engine
