/*
 * Runs the frame loop and carries behaviours from activation through updates to teardown. Step
 * advances time and then runs service phases, Start, Update, routines and LateUpdate in a fixed
 * order. Hooks may enable, disable or destroy things in the middle of a pass, so changes go into
 * flags and side lists, which Compact folds into the sorted lists between passes. Torn-down
 * objects wait in graveyards; Compact must run before FreeGraveyard, because the lists hold raw
 * pointers. Engines nest: the newest is current, and its destructor hands back to the previous
 * one.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <stdexcept>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/routine/Routine.h"

namespace engine {

void RegisterEngineComponents();

namespace {
Engine* gCurrent = nullptr;

// A function-local static is built on first use, so a hook added while globals are still being
// constructed finds the list ready.
std::vector<std::function<void()>>& ResetHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// An empty variable counts as unset, so the choice falls through to HOME and then to the system's
// temporary folder.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "zorby";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "zorby";
    return std::filesystem::temp_directory_path() / "zorby";
}
}  // namespace

// The Ref is tested for null when its turn comes, as the target may be gone by then. `due` is on
// the mTime.time clock, with -1 for at once.
struct Engine::PendingDestroy {
    Ref<Object> target;
    double due;
};

// The seed is read from mSettings because `settings` has been moved from by then; this needs
// mSettings declared before mRandom.
Engine::Engine(EngineSettings settings) : mSettings(std::move(settings)), mRandom(mSettings.seed) {
    mPrevious = gCurrent;
    // Set before the subsystems are built, so that their constructors can already use
    // Engine::Current.
    gCurrent = this;
    static std::once_flag once;
    std::call_once(once, RegisterEngineComponents);
    if (mSettings.persistentDir.empty()) mSettings.persistentDir = DefaultDataDir();
    std::error_code ec;
    std::filesystem::create_directories(mSettings.persistentDir, ec);
    if (ec) Log::Error("cannot create the data folder {}: {}", mSettings.persistentDir.string(), ec.message());

    mApplication = std::make_unique<ApplicationState>();
    mApplication->version = mSettings.version;
    mApplication->streamingAssetsPath = mSettings.contentDir.string();
    mApplication->persistentDataPath = mSettings.persistentDir.string();
    mScreen = std::make_unique<ScreenState>();
    mScreen->width = mSettings.screenWidth;
    mScreen->height = mSettings.screenHeight;
    mPrefs = std::make_unique<PlayerPrefsStore>(mSettings.persistentDir / "prefs.json");
    mResources = std::make_unique<ResourceSystem>(*this, mSettings.contentDir / "Resources");
    mRoutines = std::make_unique<RoutineScheduler>(*this);
    mScenes = std::make_unique<SceneSystem>(*this);
}

// The order matters. Scenes shut down while the services still exist, as an OnDisable such as
// AudioSource's calls into its service. The slots are cleared before mServices, which owns what
// they point to. Reset hooks still find this engine current.
Engine::~Engine() {
    mRoutines->Shutdown();
    mScenes->Shutdown();
    Compact();
    FreeGraveyard();
    mDestroys.clear();
    mServiceSlots.clear();
    mServices.clear();
    mResources.reset();
    mPrefs->Save();
    for (auto& hook : ResetHooks()) hook();
    gCurrent = mPrevious;
}

Engine& Engine::Current() {
    if (!gCurrent) throw std::logic_error("no engine is running");
    return *gCurrent;
}
Engine* Engine::TryCurrent() { return gCurrent; }
void Engine::AddResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

// Lower priorities run first, and the stable sort keeps equal ones in order of subscription:
// AudioSystem at 40 runs after a service at 10 and before one at 50.
void Engine::SubscribePhase(FramePhase phase, int priority, EngineService* service) {
    auto& list = mPhases[static_cast<int>(phase)];
    list.push_back({priority, NextSequence(), service});
    std::stable_sort(list.begin(), list.end(),
                     [](const PhaseEntry& a, const PhaseEntry& b) { return a.priority < b.priority; });
}

void Engine::RememberService(int slot, EngineService* service) {
    if (static_cast<size_t>(slot) >= mServiceSlots.size()) mServiceSlots.resize(slot + 1, nullptr);
    mServiceSlots[slot] = service;
}

void Engine::RunPhase(FramePhase phase) {
    // A service may subscribe while a phase runs: walk a copy, kept in storage that is reused
    // (a phase running inside another finds it taken and copies into fresh storage).
    std::vector<PhaseEntry> list;
    list.swap(mPhaseWalk);
    list.assign(mPhases[static_cast<int>(phase)].begin(), mPhases[static_cast<int>(phase)].end());
    for (auto& e : list) e.service->OnPhase(phase);
    list.swap(mPhaseWalk);
}

// StartPass precedes the first UpdatePass so that Start comes before Update. Animate follows
// Update, so a sound started in Update meets AudioSource::Advance in the same frame, which is why
// sources record their start frame.
void Engine::Step(float dt) {
    mTime.Advance(dt);
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::Physics);
    RunPhase(FramePhase::Navigation);
    StartPass();
    UpdatePass(false);
    RunPhase(FramePhase::UIEvents);
    mRoutines->Tick();
    RunPhase(FramePhase::Animate);
    UpdatePass(true);
    EndOfFrame();
}

void Engine::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames && !mQuit; ++i) Step(dt);
}

void Engine::RunSeconds(float seconds, float dt) {
    // The slack keeps rounding in the summed time from costing an extra step: 0.9999999999 counts
    // as having reached 1.
    double end = mTime.realtime + seconds - 1e-9;
    while (mTime.realtime < end && !mQuit) Step(dt);
}

// A hook that throws is logged and the caller goes on to the next behaviour, so the rest of the
// frame still runs.
void Engine::SafeCall(Behaviour* b, const char* hook, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("{}.{} on '{}' threw: {}", b->type() ? b->type()->name : "Behaviour", hook,
                   b->gameObject() ? b->gameObject()->name() : "?", e.what());
    } catch (...) {
        Log::Error("{}.{} threw a non-standard exception", b->type() ? b->type()->name : "Behaviour", hook);
    }
}

// ---------------------------------------------------------------- behaviour lists

static bool SortKey(const Behaviour* a, const Behaviour* b, uint64_t sa, uint64_t sb) {
    // Execution order decides first, then order of addition: order -5 with sequence 90 runs before
    // order 0 with sequence 3. The sequences are passed in because mSequence is private to
    // Behaviour and its friends.
    if (a->executionOrder() != b->executionOrder()) return a->executionOrder() < b->executionOrder();
    return sa < sb;
}

void Engine::Compact() {
    // Most frames nothing was enabled, disabled or destroyed: keep the sorted list as it is.
    if (!mListDirty) return;
    mListDirty = false;
    auto dead = [](Behaviour* b) { return b->mDead || !b->mInList; };
    auto before = [](Behaviour* a, Behaviour* b) { return SortKey(a, b, a->mSequence, b->mSequence); };
    // A behaviour's key never changes, so what stays is still in order: only the newcomers
    // are sorted and merged in, which keeps a busy frame (shots fired, units falling) from
    // sorting every behaviour of the scene again.
    std::erase_if(mBehaviours, dead);
    // Marks where the sorted survivors end. With sequences 1, 4, 7 kept and 9, 5 added at equal
    // order, the tail sorts to 5, 9 and the merge gives 1, 4, 5, 7, 9.
    const auto kept = static_cast<std::ptrdiff_t>(mBehaviours.size());
    for (Behaviour* b : mAdded)
        if (!dead(b)) mBehaviours.push_back(b);
    mAdded.clear();
    std::sort(mBehaviours.begin() + kept, mBehaviours.end(), before);
    std::inplace_merge(mBehaviours.begin(), mBehaviours.begin() + kept, mBehaviours.end(), before);
    // Disabled and enabled again since the last compaction: listed twice, side by side now.
    mBehaviours.erase(std::unique(mBehaviours.begin(), mBehaviours.end()), mBehaviours.end());
    // Most behaviours have no Update or LateUpdate of their own (agents, animators, effects);
    // the passes walk only those that do, in the same order.
    mUpdating.clear();
    mLateUpdating.clear();
    for (Behaviour* b : mBehaviours) {
        // Both flags start true and the base-class hooks clear them, so a class without its own
        // Update is called once and then left out.
        if (b->mWantsUpdate) mUpdating.push_back(b);
        if (b->mWantsLateUpdate) mLateUpdating.push_back(b);
    }
    // A disabled behaviour may stay queued, since StartPass and RunActivation check its state
    // again.
    auto gone = [](Behaviour* b) { return b->mDead; };
    mPendingStart.erase(std::remove_if(mPendingStart.begin(), mPendingStart.end(), gone), mPendingStart.end());
    mBatchQueue.erase(std::remove_if(mBatchQueue.begin(), mBatchQueue.end(), gone), mBatchQueue.end());
}

void Engine::StartPass() {
    if (mPendingStart.empty()) return;
    std::vector<Behaviour*> list;
    // Swapped out so that behaviours enabled by a Start queue for the next frame instead of
    // growing the list being walked.
    list.swap(mPendingStart);
    std::stable_sort(list.begin(), list.end(),
                     [](Behaviour* a, Behaviour* b) { return SortKey(a, b, a->mSequence, b->mSequence); });
    mInPass = true;
    for (Behaviour* b : list) {
        // One disabled before its Start is dropped here and queued again by EnableBehaviour. One
        // that was enabled twice is listed twice, and mStarted skips the second entry.
        if (b->mDead || !b->mEnabledState || b->mStarted || b->isDestroying()) continue;
        b->mStarted = true;
        SafeCall(b, "Start", [b] { b->Start(); });
    }
    mInPass = false;
}

void Engine::UpdatePass(bool late) {
    Compact();
    mInPass = true;
    // New behaviours land in mAdded and join the next pass; the list itself does not change.
    const std::vector<Behaviour*>& list = late ? mLateUpdating : mUpdating;
    for (size_t i = 0; i < list.size(); ++i) {
        Behaviour* b = list[i];
        bool& wants = late ? b->mWantsLateUpdate : b->mWantsUpdate;
        // Checked at each turn, since an earlier hook in this pass may have disabled or destroyed
        // it. One enabled after StartPass is not started yet and waits for the next frame.
        if (!wants || !b->mInList || b->mDead || !b->mStarted || b->isDestroying()) continue;
        if (b->mGameObject->isDestroying()) continue;
        if (late) SafeCall(b, "LateUpdate", [b] { b->LateUpdate(); });
        else SafeCall(b, "Update", [b] { b->Update(); });
        // It has no such step after all: the next compaction leaves it out of the pass.
        if (!wants) mListDirty = true;
    }
    mInPass = false;
}

// ---------------------------------------------------------------- activation

void Engine::CollectBehaviours(GameObject* root, std::vector<Behaviour*>& out) {
    root->VisitDepthFirst(false, [&](const GameObject& g) {
        for (auto& c : g.components())
            if (auto* b = c->As<Behaviour>()) out.push_back(b);
        return true;
    });
}

// Each behaviour gets Awake and OnEnable before the next has its turn: A.Awake, A.OnEnable,
// B.Awake, B.OnEnable. A disabled behaviour still gets Awake.
void Engine::RunActivation(std::vector<Behaviour*>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](Behaviour* a, Behaviour* b) { return SortKey(a, b, a->mSequence, b->mSequence); });
    for (Behaviour* b : list) {
        GameObject* g = b->mGameObject;
        if (b->mDead || b->isDestroying() || !g->activeInHierarchy()) continue;
        if (!b->mAwoken) {
            // Set before the call so that set_enabled works inside Awake; the mEnabledState test
            // below then prevents a second OnEnable.
            b->mAwoken = true;
            SafeCall(b, "Awake", [b] { b->Awake(); });
        }
        if (b->mEnabled && !b->mEnabledState && !b->mDead && g->activeInHierarchy()) EnableBehaviour(b);
    }
}

void Engine::EndBatch() {
    if (mBatchDepth > 0) --mBatchDepth;
    // Only the outermost batch activates, so everything gathered meanwhile is sorted together and
    // execution order holds across objects.
    if (mBatchDepth == 0 && !mBatchQueue.empty()) {
        std::vector<Behaviour*> q;
        q.swap(mBatchQueue);
        RunActivation(q);
    }
}

void Engine::OnBecameActive(GameObject* root) {
    if (!root->scene() || !root->scene()->isLive()) return;
    std::vector<Behaviour*> list;
    CollectBehaviours(root, list);
    if (mBatchDepth > 0) {
        mBatchQueue.insert(mBatchQueue.end(), list.begin(), list.end());
        return;
    }
    RunActivation(list);
}

void Engine::OnBecameInactive(GameObject* root) {
    std::vector<Behaviour*> list;
    root->VisitDepthFirst(true, [&](const GameObject& g) {
        for (auto& c : g.components())
            if (auto* b = c->As<Behaviour>()) list.push_back(b);
        return true;
    });
    for (Behaviour* b : list) {
        if (b->mRoutineCount > 0) mRoutines->StopOwnedBy(b);
        DisableBehaviour(b);
    }
}

void Engine::OnComponentAdded(Component* c) {
    auto* b = c->As<Behaviour>();
    if (!b) return;
    // Order and sequence form the sort key. Changing either while the behaviour is listed would
    // break the merge in Compact.
    b->mOrder = c->type() ? c->type()->order : 0;
    b->mSequence = NextSequence();
    GameObject* g = c->gameObject();
    if (!g->activeInHierarchy()) return;
    if (mBatchDepth > 0) {
        mBatchQueue.push_back(b);
        return;
    }
    std::vector<Behaviour*> one{b};
    RunActivation(one);
}

void Engine::EnableBehaviour(Behaviour* b) {
    if (b->mEnabledState || b->mDead) return;
    // Flags change before OnEnable runs, so a hook that disables its own behaviour gets a matching
    // OnDisable.
    b->mEnabledState = true;
    if (!b->mInList) {
        b->mInList = true;
        mAdded.push_back(b);
    }
    mListDirty = true;
    if (!b->mStarted) mPendingStart.push_back(b);
    SafeCall(b, "OnEnable", [b] { b->OnEnable(); });
}

void Engine::DisableBehaviour(Behaviour* b) {
    if (!b->mEnabledState) return;
    b->mEnabledState = false;
    // A running pass skips the behaviour from now on, but its pointer stays listed until Compact,
    // so the list being walked does not shift.
    b->mInList = false;
    mListDirty = true;
    SafeCall(b, "OnDisable", [b] { b->OnDisable(); });
}

// ---------------------------------------------------------------- destruction

void Engine::ScheduleDestroy(Object* obj, float delay) {
    if (dynamic_cast<Transform*>(obj)) {
        Log::Error("cannot destroy the Transform of '{}'; destroy the object instead",
                   static_cast<Transform*>(obj)->gameObject()->name());
        return;
    }
    GameObject* go = dynamic_cast<GameObject*>(obj);
    Component* comp = dynamic_cast<Component*>(obj);
    Scene* scene = go ? go->scene() : (comp && comp->gameObject() ? comp->gameObject()->scene() : nullptr);
    if (!go && !comp) {
        Log::Error("Destroy: '{}' is not a scene object (assets are released by UnloadUnusedAssets)", obj->name());
        return;
    }
    if (!scene || scene->kind() == Scene::Kind::Template) {
        Log::Error("Destroy: '{}' belongs to a template and cannot be destroyed", obj->name());
        return;
    }
    // A second immediate Destroy is ignored. A delayed one leaves its target unmarked, so an
    // immediate call can still overtake it.
    if (obj->isDestroying()) return;
    if (delay <= 0.0f) {
        if (go) {
            // The whole tree is marked now although it is torn down later, so Start and the update
            // passes skip it meanwhile.
            go->VisitDepthFirst(true, [](const GameObject& g) {
                const_cast<GameObject&>(g).mDestroying = true;
                for (auto& c : g.components()) c->mDestroying = true;
                return true;
            });
        } else {
            comp->mDestroying = true;
        }
        mDestroys.push_back(std::make_unique<PendingDestroy>(PendingDestroy{Ref<Object>(obj), -1.0}));
    } else {
        mDestroys.push_back(std::make_unique<PendingDestroy>(PendingDestroy{Ref<Object>(obj), mTime.time + delay}));
    }
}

void Engine::TearDown(GameObject* go) {
    Scene* scene = go->scene();
    if (!scene) return;  // already released with its parent
    std::vector<GameObject*> tree;
    go->VisitDepthFirst(true, [&](const GameObject& g) {
        tree.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    std::vector<Behaviour*> behaviours;
    for (GameObject* g : tree) {
        g->mDestroying = true;
        for (auto& c : g->components()) {
            c->mDestroying = true;
            if (auto* b = c->As<Behaviour>()) behaviours.push_back(b);
        }
    }
    // All OnDisable calls come before the first OnDestroy, and nothing is freed until
    // FreeGraveyard, so an OnDestroy can still reach other objects of the tree.
    for (Behaviour* b : behaviours) {
        if (b->mRoutineCount > 0) mRoutines->StopOwnedBy(b);
        DisableBehaviour(b);
    }
    for (Behaviour* b : behaviours)
        if (b->mAwoken) SafeCall(b, "OnDestroy", [b] { b->OnDestroy(); });
    for (Behaviour* b : behaviours) b->mDead = true;
    mListDirty = true;

    // Detach the root, then hand the whole tree to the graveyard.
    Transform* t = go->transform();
    if (t->mParent) {
        auto& siblings = t->mParent->mChildren;
        siblings.erase(std::find(siblings.begin(), siblings.end(), t));
        t->mParent = nullptr;
        t->Moved();
    } else {
        scene->RemoveRoot(go);
    }
    for (GameObject* g : tree)
        if (g->scene()) mGraveyard.push_back(g->scene()->Release(g));
}

void Engine::TearDownComponent(Component* c) {
    GameObject* g = c->gameObject();
    if (!g || !g->scene()) return;
    if (auto* b = c->As<Behaviour>()) {
        if (b->mRoutineCount > 0) mRoutines->StopOwnedBy(b);
        DisableBehaviour(b);
        if (b->mAwoken) SafeCall(b, "OnDestroy", [b] { b->OnDestroy(); });
        b->mDead = true;
        mListDirty = true;
    }
    auto& comps = g->mComponents;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // Kept alive until FreeGraveyard, because the behaviour lists may hold its pointer
            // until the next Compact.
            mComponentGraveyard.push_back(std::move(*it));
            comps.erase(it);
            g->ComponentsChanged();
            break;
        }
}

// The sixteen rounds bound a chain of OnDestroy calls that keep destroying more; what is left
// waits for the next frame.
void Engine::ProcessDestroys() {
    // OnDestroy may destroy more objects; those due now go in the same frame.
    for (int round = 0; round < 16 && !mDestroys.empty(); ++round) {
        // Due entries are moved out before any teardown, because an OnDestroy may add to mDestroys
        // and invalidate iterators into it.
        std::vector<std::unique_ptr<PendingDestroy>> due;
        for (auto it = mDestroys.begin(); it != mDestroys.end();) {
            if ((*it)->due <= mTime.time + 1e-9) {
                due.push_back(std::move(*it));
                it = mDestroys.erase(it);
            } else {
                ++it;
            }
        }
        if (due.empty()) break;
        for (auto& d : due) {
            Object* o = d->target.get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o)) TearDown(go);
            else if (auto* c = dynamic_cast<Component*>(o)) TearDownComponent(c);
        }
    }
}

void Engine::FreeGraveyard() {
    mComponentGraveyard.clear();
    mGraveyard.clear();
}

void Engine::DestroySceneObjects(Scene& scene) {
    // A copy, since TearDown takes each root out of the scene.
    auto roots = scene.GetRootGameObjects();
    for (GameObject* r : roots) TearDown(r);
    Compact();
    FreeGraveyard();
}

// The sweep runs twice because the phase and the scene system can tear down more after the first.
// Destroys they schedule wait for the next frame.
void Engine::EndOfFrame() {
    ProcessDestroys();
    Compact();
    FreeGraveyard();
    mResources->OnEndOfFrame();
    RunPhase(FramePhase::EndOfFrame);
    mScenes->OnEndOfFrame();
    Compact();
    FreeGraveyard();
    mPrefs->FlushIfDirty();
}

void Engine::NotifySceneActivated(Scene& scene) {
    // Copied first, so a service created inside OnSceneActivated cannot upset the walk over
    // mServices; it is not told of this activation.
    std::vector<EngineService*> services;
    for (auto& [type, svc] : mServices) services.push_back(svc.get());
    for (EngineService* s : services) s->OnSceneActivated(scene);
}

// The active scene comes first and the persistent one last; the loop skips the active scene so
// that it is not listed twice.
std::vector<Scene*> Engine::LiveScenes() const {
    std::vector<Scene*> out;
    Scene* active = &mScenes->activeScene();
    out.push_back(active);
    for (Scene* s : mScenes->loadedScenes())
        if (s != active) out.push_back(s);
    out.push_back(&mScenes->persistentScene());
    return out;
}

}  // namespace engine
