/*
 * Lends out copies of templates and takes them back for reuse, using two tables: parked copies by
 * template id, and the template id of each copy on loan. GetObject reuses or instantiates a copy
 * and records the loan; Destroy ends the loan and parks the copy, inactive, under the pool. A
 * scene unload drops the shared instance, and the next Instance call makes a new pool.
 */
#include "game/core/ObjectPool.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace brisko {

ObjectPool* ObjectPool::Instance() {
    // A pool whose object went with its scene counts as none, even before the unload
    // notification has reached it.
    if (!s_Initialized || !s_Instance) {
        engine::GameObject* go = engine::GameObject::Create("Object Pool");
        s_Instance = go->AddComponent<ObjectPool>();
        s_Initialized = true;
    }
    return s_Instance.get();
}

void ObjectPool::OnEnable() {
    // While one pool is live, another that gets enabled stays out and hooks nothing.
    if (s_Initialized && s_Instance && s_Instance.get() != this) return;
    s_Instance = this;
    s_Initialized = true;
    if (!mUnloadSubscription)
        mUnloadSubscription = engine::SceneManager::sceneUnloaded().Add([this](engine::Scene&) { OnSceneUnloaded(); });
}

void ObjectPool::OnDisable() {
    if (mUnloadSubscription) engine::SceneManager::sceneUnloaded().Remove(mUnloadSubscription);
    // Zero means not subscribed, so a disable that follows the unload handler's own call does
    // nothing.
    mUnloadSubscription = 0;
}

void ObjectPool::OnSceneUnloaded() {
    s_Initialized = false;
    s_Instance = nullptr;
    OnDisable();
}

// Returns null when no live copy is parked, which makes GetObject instantiate one. A reused copy
// is already active when GetObject places it.
engine::GameObject* ObjectPool::ObjectFromPool(int prefabId, engine::Transform* parent) {
    auto it = mParked.find(prefabId);
    if (it == mParked.end()) return nullptr;
    auto& stack = it->second;
    while (!stack.empty()) {
        engine::GameObject* go = stack.back().get();
        stack.pop_back();
        if (!go) continue;  // destroyed meanwhile
        go->transform()->SetParent(parent, false);
        go->SetActive(true);
        return go;
    }
    return nullptr;
}

engine::GameObject* ObjectPool::GetObject(const engine::GameObject* prefab, engine::Vector3 position,
                                          engine::Quaternion rotation, engine::Transform* parent) {
    if (!prefab) {
        engine::Log::Error("ObjectPool.GetObject: the template is null");
        return nullptr;
    }
    ObjectPool* pool = Instance();
    int prefabId = prefab->GetInstanceID();
    engine::GameObject* obj = pool->ObjectFromPool(prefabId, parent);
    if (!obj) obj = engine::Instantiate(prefab, parent);
    if (!obj) return nullptr;
    obj->transform()->set_localPosition(position);
    obj->transform()->set_localRotation(rotation);
    // For a template with id 7 and a copy with id 42 this maps 42 to 7; Destroy reads that back
    // and parks the copy under 7.
    pool->mHandedOut[obj->GetInstanceID()] = prefabId;
    return obj;
}

void ObjectPool::Destroy(engine::GameObject* obj) {
    if (!s_Initialized || !s_Instance || !obj) return;
    ObjectPool* pool = s_Instance.get();
    auto it = pool->mHandedOut.find(obj->GetInstanceID());
    if (it == pool->mHandedOut.end()) {
        engine::Log::Error("Unable to pool " + obj->name() + " (instance " + std::to_string(obj->GetInstanceID()) +
                           "): the GameObject was not instantiated with ObjectPool.Instantiate " +
                           fmt::format("{}", engine::Time::time()));
        return;
    }
    int prefabId = it->second;
    // With the loan erased, a second Destroy of the same copy logs an error instead of parking it
    // twice.
    pool->mHandedOut.erase(it);
    obj->SetActive(false);
    obj->transform()->SetParent(pool->transform(), false);
    pool->mParked[prefabId].emplace_back(obj);
}

}  // namespace brisko
