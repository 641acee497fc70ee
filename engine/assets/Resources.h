#pragma once
// Assets loaded by path (without extension) from the Resources folder of the content.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

class Asset : public Object {
public:
    // The resource path it was loaded from ("Prefabs/Character/knight_01").
    const std::string& path() const { return mPath; }
    void set_path(std::string p) { mPath = std::move(p); }

private:
    std::string mPath;
};

// A text or binary file (.txt, .json, .bytes, .csv).
class TextAsset : public Asset {
public:
    std::string text;
    const std::string& bytes() const { return text; }
};

// A template object tree; instances are made with Instantiate.
class Prefab : public Asset {
public:
    Prefab();
    ~Prefab() override;
    GameObject* root() const { return mRoot; }
    Scene& container() { return *mContainer; }
    void set_root(GameObject* r) { mRoot = r; }

private:
    std::unique_ptr<Scene> mContainer;
    GameObject* mRoot = nullptr;
};

class ResourceRequest : public AsyncOperation {
public:
    std::shared_ptr<Asset> asset;
    template <class T> std::shared_ptr<T> As() const { return std::dynamic_pointer_cast<T>(asset); }
};

class ResourceSystem {
public:
    // Builds an asset from a resolved file; `path` is the resource path asked for.
    using Loader = std::function<std::shared_ptr<Asset>(ResourceSystem&, const std::string& path,
                                                        const std::filesystem::path& file)>;
    // Teaches every engine how to load type `type` from files with these extensions.
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

    ResourceSystem(Engine& engine, std::filesystem::path root);
    ~ResourceSystem();
    const std::filesystem::path& root() const { return mRoot; }

    template <class T> std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path, typeid(T)));
    }
    // Null, with an error logged, when the path is refused or nothing loads.
    std::shared_ptr<Asset> Load(const std::string& path, std::type_index type);
    // Completes on a later frame.
    std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path, std::type_index type);
    // The file for a resource path with one of `extensions`; none for a path that would
    // leave the resources folder (logged) or that does not exist.
    std::optional<std::filesystem::path> Resolve(const std::string& path,
                                                 const std::vector<std::string>& extensions) const;
    // Drops cached assets that nothing else holds; returns how many.
    int UnloadUnusedAssets();
    size_t cachedCount() const { return mCache.size(); }
    void OnEndOfFrame();

private:
    struct PendingRequest {
        std::shared_ptr<ResourceRequest> request;
        std::string path;
        std::type_index type;
    };
    Engine& mEngine;
    std::filesystem::path mRoot;
    std::unordered_map<std::string, std::shared_ptr<Asset>> mCache;
    std::vector<PendingRequest> mRequests;
};

// Static facade.
struct Resources {
    template <class T> static std::shared_ptr<T> Load(const std::string& path) { return System().Load<T>(path); }
    template <class T> static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path) {
        return System().LoadAsync(path, typeid(T));
    }
    static std::shared_ptr<Prefab> LoadPrefab(const std::string& path) { return Load<Prefab>(path); }
    static int UnloadUnusedAssets() { return System().UnloadUnusedAssets(); }
    static ResourceSystem& System();
};

// True when `path` is a safe relative resource path (no "..", not absolute, no backslash).
bool IsSafeResourcePath(const std::string& path);

}  // namespace engine
