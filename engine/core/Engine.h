#pragma once
// One Engine owns every subsystem of a running game. The static facades (Time, SceneManager,
// Resources, ...) forward to the current engine, so each test can build a fresh one.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/TypeSlot.h"

namespace engine {

class Behaviour;
class Component;
class GameObject;
class Object;
class Scene;
class SceneSystem;
class ResourceSystem;
class RoutineScheduler;
class PlayerPrefsStore;
struct ApplicationState;
struct ScreenState;

// Where in the frame a service runs (see Engine::Step for the full order).
enum class FramePhase { Input, Physics, Navigation, UIEvents, Animate, EndOfFrame };

// A subsystem created on first use and owned by the engine (physics, navigation, audio...).
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void OnPhase(FramePhase phase) {}
    // A scene's objects were created (before the scene-loaded notification).
    virtual void OnSceneActivated(Scene& scene) {}
};

struct EngineSettings {
    std::filesystem::path contentDir = "content";     // streaming assets: Resources/, Scenes/, TableData.bin
    std::filesystem::path persistentDir;              // saves, preferences; empty = the per-user data folder
    uint32_t seed = 1;
    bool headless = true;
    int screenWidth = 720;
    int screenHeight = 1280;
    int sceneLoadFrames = 3;                          // frames an asynchronous scene load takes
    std::string version = ZORBY_VERSION;
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();
    // Runs whenever an engine is torn down: process-wide game singletons reset here.
    static void AddResetHook(std::function<void()> hook);

    const EngineSettings& settings() const { return mSettings; }

    // One frame: time, input, physics, navigation, Start/Update, UI events, routines,
    // tweens/animation/audio, LateUpdate, end of frame (destroys, then scene activation).
    void Step(float dt = Time::kFixedStep);
    void RunFrames(int frames, float dt = Time::kFixedStep);
    void RunSeconds(float seconds, float dt = Time::kFixedStep);
    void RequestQuit() { mQuit = true; }
    bool quitRequested() const { return mQuit; }

    TimeState& time() { return mTime; }
    RandomState& random() { return mRandom; }
    SceneSystem& scenes() { return *mScenes; }
    ResourceSystem& resources() { return *mResources; }
    RoutineScheduler& routines() { return *mRoutines; }
    PlayerPrefsStore& prefs() { return *mPrefs; }
    ApplicationState& application() { return *mApplication; }
    ScreenState& screen() { return *mScreen; }

    // Found by the type's slot: the static facades ask for their service many times a frame.
    template <class T>
    T& GetService() {
        if (T* found = FindService<T>()) return *found;
        auto svc = std::make_unique<T>(*this);
        T& ref = *svc;
        mServices.emplace(typeid(T), std::move(svc));
        RememberService(TypeSlot<T>(), &ref);
        return ref;
    }
    template <class T>
    T* FindService() {
        const size_t slot = static_cast<size_t>(TypeSlot<T>());
        return slot < mServiceSlots.size() ? static_cast<T*>(mServiceSlots[slot]) : nullptr;
    }
    // Services call this from their constructor; lower priority runs first within a phase.
    void SubscribePhase(FramePhase phase, int priority, EngineService* service);

    // ---- plumbing for GameObject, Behaviour and the loaders ----
    // While a batch is open, objects that become active queue their Awake/OnEnable; closing
    // the outermost batch runs them in execution order.
    void BeginBatch() { ++mBatchDepth; }
    void EndBatch();
    void OnBecameActive(GameObject* root);
    void OnBecameInactive(GameObject* root);
    void OnComponentAdded(Component* c);
    void EnableBehaviour(Behaviour* b);
    void DisableBehaviour(Behaviour* b);
    void ScheduleDestroy(Object* obj, float delay);
    // Calls a lifecycle hook, logging (not propagating) what it throws.
    static void SafeCall(Behaviour* b, const char* hook, const std::function<void()>& fn);
    // Tears down and frees every object of a scene (scene unload, shutdown).
    void DestroySceneObjects(Scene& scene);
    uint64_t NextSequence() { return ++mSequence; }
    void NotifySceneActivated(Scene& scene);
    std::vector<Scene*> LiveScenes() const;

private:
    struct PendingDestroy;
    void StartPass();
    void UpdatePass(bool late);
    void RunPhase(FramePhase phase);
    void RememberService(int slot, EngineService* service);
    void EndOfFrame();
    void ProcessDestroys();
    void TearDown(GameObject* go);
    void TearDownComponent(Component* c);
    void FreeGraveyard();
    void Compact();
    void RunActivation(std::vector<Behaviour*>& list);
    void CollectBehaviours(GameObject* root, std::vector<Behaviour*>& out);

    EngineSettings mSettings;
    Engine* mPrevious = nullptr;
    TimeState mTime;
    RandomState mRandom;
    std::unique_ptr<SceneSystem> mScenes;
    std::unique_ptr<ResourceSystem> mResources;
    std::unique_ptr<RoutineScheduler> mRoutines;
    std::unique_ptr<PlayerPrefsStore> mPrefs;
    std::unique_ptr<ApplicationState> mApplication;
    std::unique_ptr<ScreenState> mScreen;
    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> mServices;
    std::vector<EngineService*> mServiceSlots;  // by TypeSlot; null where none was made
    struct PhaseEntry {
        int priority;
        uint64_t seq;
        EngineService* service;
    };
    std::vector<PhaseEntry> mPhases[6];
    std::vector<PhaseEntry> mPhaseWalk;  // what a phase walks, reused frame after frame

    std::vector<Behaviour*> mBehaviours;     // enabled, sorted by (order, sequence)
    std::vector<Behaviour*> mUpdating;       // those of them with an Update, in the same order
    std::vector<Behaviour*> mLateUpdating;   // those of them with a LateUpdate, in the same order
    std::vector<Behaviour*> mAdded;          // enabled during a pass: join the next pass
    std::vector<Behaviour*> mPendingStart;
    std::vector<Behaviour*> mBatchQueue;
    std::vector<std::unique_ptr<PendingDestroy>> mDestroys;
    std::vector<std::unique_ptr<GameObject>> mGraveyard;
    std::vector<std::unique_ptr<Component>> mComponentGraveyard;
    int mBatchDepth = 0;
    bool mInPass = false;
    bool mListDirty = false;  // behaviours were enabled, disabled or destroyed since the last Compact
    bool mQuit = false;
    uint64_t mSequence = 0;
};

}  // namespace engine
