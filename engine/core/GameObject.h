#pragma once
// An object in a scene: a name, tag, layer, activation state, a Transform and components.
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class ComponentType;

class GameObject final : public Object {
public:
    // A new empty object at the root of the active scene.
    static GameObject* Create(const std::string& name = "GameObject");
    ~GameObject() override;

    Transform* transform() const { return mTransform; }
    Scene* scene() const { return mScene; }

    const std::string& tag() const { return mTag; }
    void set_tag(std::string t) { mTag = std::move(t); }
    bool CompareTag(const std::string& t) const { return mTag == t; }
    int layer() const { return mLayer; }
    void set_layer(int l);

    bool activeSelf() const { return mActiveSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool on);

    template <class T> T* AddComponent();
    Component* AddComponent(const ComponentType& type);

    template <class T> T* GetComponent() const {
        for (auto& c : mComponents)
            if (auto* t = c->As<T>()) return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (auto* t = c->As<T>()) out.push_back(t);
        return out;
    }
    template <class T> bool TryGetComponent(T*& out) const { return (out = GetComponent<T>()) != nullptr; }
    // Depth first, this object first; inactive objects only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitDepthFirst(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitDepthFirst(includeInactive, [&](const GameObject& g) {
            for (auto& c : g.mComponents)
                if (auto* t = c->As<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T> T* GetComponentInParent() const {
        for (const Transform* t = mTransform; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }
    // A stamp that changes whenever a component is added or removed, never repeated by any
    // object: what was looked up on an object stays good while its stamp does.
    uint64_t componentsStamp() const { return mComponentsStamp; }

    // Calls the handler registered under `method` on every behaviour of this object.
    // Returns false (and logs with `requireReceiver`) when nobody handles it.
    bool SendMessage(const std::string& method, const MessageArg& arg = {}, bool requireReceiver = false);

    // By name among active objects of the loaded scenes, or by "Root/Child" path.
    static GameObject* Find(const std::string& nameOrPath);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    // Walks this object and its descendants; `visit` returns false to stop.
    void VisitDepthFirst(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

private:
    friend class Scene;
    friend class Engine;
    friend class Transform;
    explicit GameObject(const std::string& name);
    Component* Attach(std::unique_ptr<Component> c, const ComponentType& type);
    bool VisitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

    Scene* mScene = nullptr;
    Transform* mTransform = nullptr;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    size_t mSceneIndex = 0;  // slot in the owning scene's list
    std::vector<std::unique_ptr<Component>> mComponents;
    uint64_t mComponentsStamp = 0;
    void ComponentsChanged();
};

// A component of some object looked up once and kept while that object's components stay as
// they are (layout asks for the same few on every pass).
template <class T>
class CachedComponent {
public:
    T* Get(const GameObject* go) const {
        if (!go) return nullptr;
        if (go != mOwner || go->componentsStamp() != mStamp) {
            mFound = go->GetComponent<T>();
            mOwner = go;
            mStamp = go->componentsStamp();
        }
        return mFound;
    }

private:
    mutable const GameObject* mOwner = nullptr;
    mutable uint64_t mStamp = 0;
    mutable T* mFound = nullptr;
};

// ---- Component forwarding ----
template <class T> T* Component::GetComponent() const { return mGameObject->GetComponent<T>(); }
template <class T> T* Component::GetComponentInChildren(bool inc) const { return mGameObject->GetComponentInChildren<T>(inc); }
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool inc) const {
    return mGameObject->GetComponentsInChildren<T>(inc);
}
template <class T> T* Component::GetComponentInParent() const { return mGameObject->GetComponentInParent<T>(); }

}  // namespace engine

#include "engine/assets/ComponentRegistry.h"

namespace engine {
template <class T> T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    return static_cast<T*>(AddComponent(ComponentRegistry::Global().Ensure<T>()));
}
}  // namespace engine
