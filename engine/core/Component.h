#pragma once
// Components attach behaviour and data to a GameObject; Behaviours get the lifecycle calls.
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/CastCache.h"
#include "engine/core/Object.h"
#include "engine/core/TypeSlot.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class ComponentType;
class Coroutine;
class Routine;

// Argument of a message sent to an object's behaviours (SendMessage, clip events).
struct MessageArg {
    enum class Kind { None, String, Float, Int } kind = Kind::None;
    std::string s;
    float f = 0.0f;
    int i = 0;
};

class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return mGameObject; }
    Transform* transform() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

    // This component as a T (a component type or an interface), or null: dynamic_cast's
    // answer, asked once per concrete type and T.
    template <class T> T* As();

    // The registered type (name, fields); set when the component is added.
    const ComponentType* type() const { return mType; }
    // Runs once the designer fields of a file or a copied original have been applied.
    virtual void OnFieldsApplied() {}
    // Runs on every component of an object and of everything below it once the object has a
    // new parent.
    virtual void OnTransformParentChanged() {}

protected:
    friend class GameObject;
    friend class Engine;
    GameObject* mGameObject = nullptr;
    const ComponentType* mType = nullptr;
    CastCache* mCasts = nullptr;  // of the concrete type; set when the component is added
};

template <class T> T* Component::As() {
    using U = std::remove_cv_t<T>;
    if (!mCasts) return dynamic_cast<U*>(this);
    const int slot = TypeSlot<U>();
    CastCache::Answer answer = mCasts->Get(slot);
    if (answer == CastCache::Answer::Unknown) {
        const bool yes = dynamic_cast<U*>(this) != nullptr;
        mCasts->Set(slot, yes);
        answer = yes ? CastCache::Answer::Yes : CastCache::Answer::No;
    }
    if (answer == CastCache::Answer::No) return nullptr;
    // A component type is reached without a cast; an interface beside Component needs one.
    if constexpr (std::is_base_of_v<Component, U>) return static_cast<U*>(this);
    else return dynamic_cast<U*>(this);
}

// A component that can be enabled and receives the lifecycle calls.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return mEnabled; }
    void set_enabled(bool on);
    bool isActiveAndEnabled() const;

    // Lifecycle hooks. Awake/OnEnable run when an active object is created or first
    // activated; Start before the first Update; inactive objects get none of them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { mWantsUpdate = false; }
    virtual void LateUpdate() { mWantsLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}

    // Timed routines owned by this behaviour; they end with its object's deactivation or
    // destruction. The routine's first step runs before StartCoroutine returns.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& c);
    void StopAllCoroutines();

    // Lower runs first (Awake across a loaded scene, Start, Update, LateUpdate).
    int executionOrder() const { return mOrder; }

private:
    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mEnabledState = false;  // OnEnable ran and OnDisable has not
    bool mWantsUpdate = true;
    bool mWantsLateUpdate = true;
    bool mInList = false;
    bool mDead = false;          // torn down; freed at the end of the frame
    int mRoutineCount = 0;       // live routines owned by this behaviour
    int mOrder = 0;
    uint64_t mSequence = 0;
};

}  // namespace engine
