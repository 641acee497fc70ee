/*
 * Builds game objects and their components, decides when an object counts as active, and runs
 * name, tag and message lookups over the hierarchy. Attaching a component or flipping effective
 * activity is reported to the engine. Searches take the live scenes in the engine's order, then
 * each scene's roots, then descend depth first, so the first match in that order wins.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {

namespace {
// Shared by all objects, so a new object placed at a freed one's address still gets a stamp that
// no CachedComponent has seen.
uint64_t gComponentsStamp = 0;
}  // namespace

void GameObject::ComponentsChanged() {
    mComponentsStamp = ++gComponentsStamp;
}

GameObject::GameObject(const std::string& name) {
    set_name(name);
    ComponentsChanged();
    // The Transform is wired by hand rather than through Attach, so the engine gets no
    // OnComponentAdded for it.
    auto t = std::make_unique<Transform>();
    t->mGameObject = this;
    t->mType = &ComponentRegistry::Global().Ensure<Transform>();
    t->mCasts = &CastCache::For(typeid(Transform));
    mTransform = t.get();
    mComponents.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; the Transform last.
    while (!mComponents.empty()) mComponents.pop_back();
}

GameObject* GameObject::Create(const std::string& name) {
    Engine& e = Engine::Current();
    return e.scenes().activeScene().CreateObject(name);
}

void GameObject::set_layer(int l) {
    if (l < 0 || l > 31) {
        Log::Error("layer {} is out of range 0..31 ({})", l, name());
        return;
    }
    mLayer = l;
}

// Walks up the parents on each call; one inactive ancestor, or a scene that is not live, is enough
// to make the answer false.
bool GameObject::activeInHierarchy() const {
    if (!mActiveSelf || !mScene || !mScene->isLive()) return false;
    for (const Transform* p = mTransform->parent(); p; p = p->parent())
        if (!p->gameObject()->mActiveSelf) return false;
    return true;
}

void GameObject::SetActive(bool on) {
    if (mActiveSelf == on) return;
    // Effective state is compared before and after the flip: under an inactive parent both are
    // false, so only the flag changes and the engine hears nothing.
    bool was = activeInHierarchy();
    mActiveSelf = on;
    bool now = activeInHierarchy();
    if (was == now) return;
    Engine& e = Engine::Current();
    if (now) e.OnBecameActive(this);
    else e.OnBecameInactive(this);
}

Component* GameObject::AddComponent(const ComponentType& type) {
    if (type.type == typeid(Transform)) {
        Log::Error("{} already has a Transform", name());
        return mTransform;
    }
    if (!type.create) {
        Log::Error("component type {} cannot be created (abstract or no default constructor)", type.name);
        return nullptr;
    }
    return Attach(type.create(), type);
}

// Owner, type and stamp are set before the engine is told, so whatever it runs in response can
// already look the component up.
Component* GameObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
    Component* raw = c.get();
    raw->mGameObject = this;
    raw->mType = &type;
    raw->mCasts = &CastCache::For(typeid(*raw));
    mComponents.push_back(std::move(c));
    ComponentsChanged();
    if (Engine* e = Engine::TryCurrent()) e->OnComponentAdded(raw);
    return raw;
}

bool GameObject::SendMessage(const std::string& method, const MessageArg& arg, bool requireReceiver) {
    bool handled = false;
    // Handlers may add or destroy components, so the walk uses a separate list of refs: a
    // destroyed target reads as null and is skipped, and one added meanwhile misses this message.
    std::vector<Ref<Component>> targets;
    for (auto& c : mComponents) targets.emplace_back(c.get());
    for (auto& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->type()) continue;
        if (const MessageHandler* h = c->type()->FindMethod(method)) {
            // Set before the call, so a handler that throws inside SafeCall still counts as a
            // receiver.
            handled = true;
            if (auto* b = dynamic_cast<Behaviour*>(c)) Engine::SafeCall(b, method.c_str(), [&] { (*h)(*c, arg); });
            else (*h)(*c, arg);
        }
    }
    if (!handled && requireReceiver) Log::Error("SendMessage {} on {} has no receiver", method, name());
    return handled;
}

void GameObject::VisitDepthFirst(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
    VisitImpl(includeInactive, visit);
}

bool GameObject::VisitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
    // True here skips the inactive subtree but lets the siblings continue; false ends the whole
    // walk.
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (Transform* child : mTransform->children())
        if (!child->gameObject()->VisitImpl(includeInactive, visit)) return false;
    return true;
}

namespace {
std::vector<Scene*> SearchOrder() {
    return Engine::Current().LiveScenes();
}
}  // namespace

GameObject* GameObject::Find(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') != std::string::npos) {
        // "/Root/Child/Leaf" gives rootName "Root" and rest "Child/Leaf"; "/Root" leaves rest
        // empty and means the root itself.
        std::string path = nameOrPath[0] == '/' ? nameOrPath.substr(1) : nameOrPath;
        auto slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
        for (Scene* s : SearchOrder())
            for (GameObject* root : s->GetRootGameObjects()) {
                if (root->name() != rootName) continue;
                Transform* t = rest.empty() ? root->transform() : root->transform()->Find(rest);
                // A missing or inactive target does not end the search; a later root of the same
                // name may still match.
                if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
            }
        return nullptr;
    }
    GameObject* found = nullptr;
    for (Scene* s : SearchOrder()) {
        for (GameObject* root : s->GetRootGameObjects()) {
            root->VisitDepthFirst(false, [&](const GameObject& g) {
                if (g.name() == nameOrPath) found = const_cast<GameObject*>(&g);
                return found == nullptr;
            });
            if (found) return found;
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (Scene* s : SearchOrder())
        for (GameObject* root : s->GetRootGameObjects())
            root->VisitDepthFirst(false, [&](const GameObject& g) {
                if (g.mTag == tag) out.push_back(const_cast<GameObject*>(&g));
                return true;
            });
    return out;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    auto all = FindGameObjectsWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

}  // namespace engine
