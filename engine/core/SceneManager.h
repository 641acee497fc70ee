#pragma once
// Loading scenes from Scenes/<name>.json, the persistent scene and load notifications.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "nlohmann/json.hpp"

namespace engine {

class Engine;

enum class LoadSceneMode { Single, Additive };

class SceneSystem {
public:
    explicit SceneSystem(Engine& engine);
    ~SceneSystem();

    Scene& activeScene() { return *mActive; }
    Scene& persistentScene() { return *mPersistent; }
    Scene* GetSceneByName(const std::string& name);
    bool SetActiveScene(Scene& s);
    std::vector<Scene*> loadedScenes() const;
    int sceneCount() const { return static_cast<int>(mScenes.size()); }

    // The load happens at the end of this frame.
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Null (and an error in the log) when the scene file is missing or broken.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    bool SceneExists(const std::string& name) const;

    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<Scene&, Scene&> activeSceneChanged;  // (old, new)

    // End of frame: advances pending loads and activates at most one scene.
    void OnEndOfFrame();
    // Destroys every scene at engine shutdown.
    void Shutdown();

private:
    struct PendingLoad {
        std::string name;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
        nlohmann::json file;
        bool parsed = false;
        int framesLeft = 0;
    };
    bool ReadSceneFile(PendingLoad& load);
    void Activate(PendingLoad& load);

    Engine& mEngine;
    std::vector<std::unique_ptr<Scene>> mScenes;  // loaded regular scenes
    std::unique_ptr<Scene> mPersistent;
    Scene* mActive = nullptr;
    std::deque<PendingLoad> mPending;
};

// Static facade.
struct SceneManager {
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static Scene& GetActiveScene();
    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    static Event<Scene&>& sceneUnloaded();
    static Event<Scene&, Scene&>& activeSceneChanged();
};

}  // namespace engine
