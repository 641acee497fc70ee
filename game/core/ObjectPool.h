#pragma once
// Recycles instances of scene templates (mostly effects) instead of creating and destroying
// them. One pool per scene; it forgets everything when a scene is unloaded.
#include <stack>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"

namespace brisko {

class ObjectPool : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ObjectPool";

    // The pool of the current scene, made on first use.
    static ObjectPool* Instance();
    // A parked instance of the template (re-activated, re-parented) or a new copy, placed at
    // the local position and rotation under `parent` (world values without a parent).
    static engine::GameObject* GetObject(const engine::GameObject* prefab,
                                         engine::Vector3 position = engine::Vector3::zero(),
                                         engine::Quaternion rotation = engine::Quaternion::identity(),
                                         engine::Transform* parent = nullptr);
    // Parks an instance that came from GetObject; anything else is logged and left alone.
    static void Destroy(engine::GameObject* obj);

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::GameObject* ObjectFromPool(int prefabId, engine::Transform* parent);
    void OnSceneUnloaded();

    static inline engine::Ref<ObjectPool> s_Instance;
    static inline bool s_Initialized = false;
    std::unordered_map<int, std::vector<engine::Ref<engine::GameObject>>> mParked;  // LIFO per template
    std::unordered_map<int, int> mHandedOut;  // instance id -> template id
    int mUnloadSubscription = 0;
};

}  // namespace brisko
