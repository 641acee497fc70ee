/*
 * Gives each object an id and a shared anchor, through which Ref notices its death. Destroy hands
 * the object to the current engine for later removal, while DontDestroyOnLoad moves a root and its
 * descendants to the persistent scene.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {
std::atomic<int> gNextInstanceId{0};
}

Object::Object() : mInstanceId(++gNextInstanceId), mAnchor(std::make_shared<ObjectAnchor>()) {
    mAnchor->object = this;
}

// Refs may still share the anchor after this, so it is cleared rather than freed, and they read
// null.
Object::~Object() { mAnchor->object = nullptr; }

void Object::Destroy(Object* obj, float delay) {
    if (!obj) return;
    Engine::Current().ScheduleDestroy(obj, delay);
}

void Object::DontDestroyOnLoad(Object* obj) {
    GameObject* go = dynamic_cast<GameObject*>(obj);
    if (!go) {
        if (auto* c = dynamic_cast<Component*>(obj)) go = c->gameObject();
    }
    if (!go) return;
    if (go->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: {}", go->name());
        return;
    }
    Scene* from = go->scene();
    Scene& to = Engine::Current().scenes().persistentScene();
    if (!from || from == &to || from->kind() == Scene::Kind::Template) return;
    // Move the whole tree, keeping the root's place at the end of the persistent roots.
    std::vector<GameObject*> tree;
    go->VisitDepthFirst(true, [&](const GameObject& g) {
        tree.push_back(const_cast<GameObject*>(&g));
        return true;
    });
    from->RemoveRoot(go);
    // Ownership is per object, so every descendant moves separately. Parent links are untouched,
    // and just the root needs a new root entry.
    for (GameObject* g : tree) to.Adopt(from->Release(g));
    to.AddRoot(go);
}

}  // namespace engine
