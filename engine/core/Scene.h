#pragma once
// A scene owns its GameObjects; the hierarchy inside it is not ownership.
#include <memory>
#include <string>
#include <vector>

#include "nlohmann/json_fwd.hpp"

namespace engine {

class GameObject;
class Transform;

class Scene {
public:
    enum class Kind { Regular, Persistent, Template };
    Scene(std::string name, Kind kind);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return mName; }
    int handle() const { return mHandle; }
    Kind kind() const { return mKind; }
    // Objects of a live scene get lifecycle calls; template scenes hold prefab originals.
    bool isLive() const { return mKind != Kind::Template && mLoaded; }
    bool isLoaded() const { return mLoaded; }
    int rootCount() const { return static_cast<int>(mRoots.size()); }
    const std::vector<GameObject*>& GetRootGameObjects() const { return mRoots; }
    size_t objectCount() const { return mObjects.size(); }

    // The "settings" object of the scene file (fog, ambient light...); null when absent.
    const nlohmann::json& settings() const;
    void set_settings(const nlohmann::json& j);

    // A new object in this scene under `parent` (root when null); no lifecycle calls.
    GameObject* CreateObject(const std::string& name, Transform* parent = nullptr);

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    friend class SceneSystem;
    friend class Object;
    void Adopt(std::unique_ptr<GameObject> go);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void AddRoot(GameObject* go, int index = -1);
    void RemoveRoot(GameObject* go);

    std::string mName;
    Kind mKind;
    int mHandle;
    bool mLoaded = true;
    std::vector<std::unique_ptr<GameObject>> mObjects;
    std::vector<GameObject*> mRoots;
    std::unique_ptr<nlohmann::json> mSettings;
};

}  // namespace engine
