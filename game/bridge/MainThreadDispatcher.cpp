#include "game/bridge/MainThreadDispatcher.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace com::pelora {

ActionQueue MainThreadDispatcher::_actions;
// Callbacks of a torn-down engine must not reach the subscribers of the next one. Hooked in
// while the program starts, before any SDK thread can exist.
const bool MainThreadDispatcher::sResetHooked = (engine::Engine::AddResetHook([] { _actions.Clear(); }), true);

void ActionQueue::Enqueue(Action action) {
    std::lock_guard lock(mMutex);
    mActions.push_back(std::move(action));
}

bool ActionQueue::TryDequeue(Action& out) {
    std::lock_guard lock(mMutex);
    if (mActions.empty()) return false;
    out = std::move(mActions.front());
    mActions.pop_front();
    return true;
}

size_t ActionQueue::size() const {
    std::lock_guard lock(mMutex);
    return mActions.size();
}

void ActionQueue::Clear() {
    std::deque<Action> old;
    {
        std::lock_guard lock(mMutex);
        old.swap(mActions);
    }
}  // the callbacks die outside the lock: their captures may be anything

void MainThreadDispatcher::Init() {
    if (Instance) return;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    Instance = go->AddComponent<MainThreadDispatcher>();
}

void MainThreadDispatcher::Invoke(std::function<void()> action) {
    if (action) _actions.Enqueue(std::move(action));
}

void MainThreadDispatcher::Awake() {
    // A second pump would double the rate of delivery; only the registered one pumps.
    if (!Instance) Instance = this;
    engine::Object::DontDestroyOnLoad(gameObject());
}

void MainThreadDispatcher::Update() {
    if (Instance.get() != this) return;
    ActionQueue::Action action;
    if (!_actions.TryDequeue(action)) return;
    try {
        action();
    } catch (const std::exception& e) {
        engine::Log::Error("MainThreadDispatcher: a queued callback threw: {}", e.what());
    }
}

}  // namespace com::pelora
