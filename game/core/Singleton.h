#pragma once
// Process-wide service objects reached through a static Instance.
#include <memory>
#include <mutex>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/platform/Application.h"

namespace brisko {

// A plain service, made on the first read of Instance() by its parameterless constructor.
// It lives for the process; when an engine is torn down (tests) the instance is dropped so the
// next engine starts from a fresh one.
template <class T>
class Singleton {
public:
    static T& Instance() {
        std::call_once(Once(), [] { engine::Engine::AddResetHook([] { Slot().reset(); }); });
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        if (!Slot()) Slot().reset(new T());
        return *Slot();
    }

protected:
    Singleton() = default;

private:
    static std::unique_ptr<T>& Slot() {
        static std::unique_ptr<T> instance;
        return instance;
    }
    static std::once_flag& Once() {
        static std::once_flag once;
        return once;
    }
};

// A service that lives in the scene graph (so it can run timed routines). Instance() makes a
// persistent object named after the type when there is no live one; an instance placed in a
// scene registers itself in its creation step and takes the place of any earlier one.
template <class T>
class MonoSingleten : public engine::Behaviour {
public:
    static T* Instance() {
        if (!sInstance) {
            engine::GameObject* go = engine::GameObject::Create(engine::ComponentRegistry::Global().Ensure<T>().name);
            T* made = go->AddComponent<T>();
            sInstance = made;  // also set by Awake; kept here in case a subclass skips the base
            if (engine::Application::isPlaying) engine::Object::DontDestroyOnLoad(go);
        }
        return sInstance.get();
    }
    static void set_Instance(T* t) { sInstance = t; }

    void Awake() override { sInstance = dynamic_cast<T*>(this); }

private:
    static inline engine::Ref<T> sInstance;
};

}  // namespace brisko
