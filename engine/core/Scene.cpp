/*
 * Owns a scene's game objects in mObjects and lists the top-level ones, in order, in mRoots as
 * plain pointers. Adopt and Release transfer ownership without touching mRoots, so callers pair
 * them with AddRoot and RemoveRoot.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <atomic>

#include "engine/core/GameObject.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {
std::atomic<int> gNextSceneHandle{0};
const nlohmann::json& NullJson() {
    static const nlohmann::json j;
    return j;
}
}  // namespace

Scene::Scene(std::string name, Kind kind) : mName(std::move(name)), mKind(kind), mHandle(++gNextSceneHandle) {}

Scene::~Scene() {
    // Plain frees: Engine::DestroySceneObjects runs the lifecycle calls before this.
    while (!mObjects.empty()) mObjects.pop_back();
}

const nlohmann::json& Scene::settings() const { return mSettings ? *mSettings : NullJson(); }
void Scene::set_settings(const nlohmann::json& j) { mSettings = std::make_unique<nlohmann::json>(j); }

GameObject* Scene::CreateObject(const std::string& name, Transform* parent) {
    std::unique_ptr<GameObject> go(new GameObject(name));
    GameObject* raw = go.get();
    Adopt(std::move(go));
    // A parent in this scene is linked directly. Otherwise the object starts as a root here, and
    // SetParent deals with a parent from elsewhere.
    if (parent && parent->gameObject()->scene() == this) {
        raw->transform()->mParent = parent;
        parent->mChildren.push_back(raw->transform());
    } else {
        AddRoot(raw);
        if (parent) raw->transform()->SetParent(parent, false);
    }
    return raw;
}

void Scene::Adopt(std::unique_ptr<GameObject> go) {
    go->mScene = this;
    go->mSceneIndex = mObjects.size();
    mObjects.push_back(std::move(go));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    // The stored index avoids a search, so go must belong to this scene.
    size_t i = go->mSceneIndex;
    std::unique_ptr<GameObject> out = std::move(mObjects[i]);
    // The last object fills the gap, so mObjects keeps no fixed order: releasing index 1 of 4
    // moves index 3 there. When go is itself last, its slot is already empty and must not be
    // dereferenced.
    if (i + 1 != mObjects.size()) {
        mObjects[i] = std::move(mObjects.back());
        mObjects[i]->mSceneIndex = i;
    }
    mObjects.pop_back();
    out->mScene = nullptr;
    return out;
}

void Scene::AddRoot(GameObject* go, int index) {
    // A negative or too large index appends.
    if (index < 0 || index >= static_cast<int>(mRoots.size())) mRoots.push_back(go);
    else mRoots.insert(mRoots.begin() + index, go);
}

void Scene::RemoveRoot(GameObject* go) {
    auto it = std::find(mRoots.begin(), mRoots.end(), go);
    if (it != mRoots.end()) mRoots.erase(it);
}

}  // namespace engine
