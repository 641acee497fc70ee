#pragma once
// Copies of prefabs and live objects; Awake/OnEnable of the copy run before these return.
#include <memory>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"

namespace engine {

GameObject* Instantiate(const GameObject* original);
// Keeps the original's local placement under `parent`, or its world placement when asked.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool instantiateInWorldSpace = false);
// World position and rotation.
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

inline GameObject* Instantiate(const std::shared_ptr<Prefab>& p) { return Instantiate(p ? p->root() : nullptr); }
inline GameObject* Instantiate(const std::shared_ptr<Prefab>& p, Transform* parent, bool worldSpace = false) {
    return Instantiate(p ? p->root() : nullptr, parent, worldSpace);
}
inline GameObject* Instantiate(const std::shared_ptr<Prefab>& p, Vector3 pos, Quaternion rot, Transform* parent = nullptr) {
    return Instantiate(p ? p->root() : nullptr, pos, rot, parent);
}

// Copies the component's object and returns the copy's matching component.
template <class T, class... Args>
T* Instantiate(const T* component, Args&&... args) requires std::is_base_of_v<Component, T> {
    if (!component) {
        Instantiate(static_cast<const GameObject*>(nullptr));  // logs the null original
        return nullptr;
    }
    GameObject* copy = Instantiate(component->gameObject(), std::forward<Args>(args)...);
    if (!copy) return nullptr;
    // Same position in the component list as the original.
    const auto& src = component->gameObject()->components();
    size_t index = 0;
    for (; index < src.size(); ++index)
        if (src[index].get() == component) break;
    auto& dst = copy->components();
    if (index < dst.size()) {
        if (auto* c = dynamic_cast<T*>(dst[index].get())) return c;
    }
    return copy->template GetComponent<T>();
}

}  // namespace engine
