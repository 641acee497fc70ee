/*
 * Turns a resource path and a type into a cached asset. RegisterLoader fills one process-wide
 * table that maps a type to its extensions and loader function. Load looks in the cache, has
 * Resolve find a file under the root, runs the loader and keeps the result. Queued requests go
 * through the same Load in OnEndOfFrame, and UnloadUnusedAssets drops entries that the cache alone
 * still holds.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/assets/ObjectBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {

// The order of extensions is the order of preference: Resolve returns the first one that names an
// existing file.
struct LoaderEntry {
    std::vector<std::string> extensions;
    ResourceSystem::Loader loader;
};

// A function-local static is built on first use, so a loader can be registered before any
// ResourceSystem exists.
std::unordered_map<std::type_index, LoaderEntry>& Loaders() {
    static std::unordered_map<std::type_index, LoaderEntry> loaders;
    return loaders;
}

// ok tells whether the file opened, so an empty file gives ok with empty text.
std::string ReadFile(const std::filesystem::path& file, bool& ok) {
    std::ifstream in(file, std::ios::binary);
    ok = static_cast<bool>(in);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string LastSegment(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void RegisterBuiltinLoaders() {
    // With both notes.txt and notes.json on disk, "notes" loads notes.txt, because .txt comes
    // first.
    ResourceSystem::RegisterLoader(typeid(TextAsset), {".txt", ".json", ".bytes", ".csv"},
                                   [](ResourceSystem&, const std::string& path, const std::filesystem::path& file) {
                                       bool ok = false;
                                       auto asset = std::make_shared<TextAsset>();
                                       asset->text = ReadFile(file, ok);
                                       if (!ok) return std::shared_ptr<Asset>();
                                       return std::static_pointer_cast<Asset>(asset);
                                   });
    ResourceSystem::RegisterLoader(typeid(Prefab), {".json"},
                                   [](ResourceSystem&, const std::string& path, const std::filesystem::path& file) {
                                       bool ok = false;
                                       std::string text = ReadFile(file, ok);
                                       std::shared_ptr<Asset> out;
                                       nlohmann::json spec;
                                       try {
                                           // ok is not tested here: a file that did not open
                                           // leaves text empty, which the parser rejects like any
                                           // malformed JSON.
                                           spec = nlohmann::json::parse(text);
                                       } catch (const nlohmann::json::exception& e) {
                                           Log::Error("{}: not valid JSON: {}", path, e.what());
                                           return out;
                                       }
                                       // The prefab comes first because its container scene must
                                       // exist for BuildPrefab to fill. If no root results, both
                                       // are released together.
                                       auto prefab = std::make_shared<Prefab>();
                                       GameObject* root = BuildPrefab(spec, prefab->container(), path, LastSegment(path));
                                       if (!root) return out;
                                       prefab->set_root(root);
                                       return std::static_pointer_cast<Asset>(prefab);
                                   });
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares Scene, and
// unique_ptr needs the complete type to delete it.
Prefab::Prefab() : mContainer(std::make_unique<Scene>("Prefab", Scene::Kind::Template)) {}
Prefab::~Prefab() = default;

void ResourceSystem::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader) {
    // Registering a type again replaces its earlier extensions and loader.
    Loaders()[type] = LoaderEntry{std::move(extensions), std::move(loader)};
}

ResourceSystem::ResourceSystem(Engine& engine, std::filesystem::path root) : mEngine(engine), mRoot(std::move(root)) {
    // Runs once per process, so creating a second engine does not overwrite a loader that has
    // since replaced a built-in one.
    static std::once_flag once;
    std::call_once(once, RegisterBuiltinLoaders);
}

ResourceSystem::~ResourceSystem() {
    mRequests.clear();
    mCache.clear();
}

bool IsSafeResourcePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos || path.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" start becomes 2, equal to the size, and the
    // empty last segment is refused.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (seg == ".." || seg == "." || seg.empty()) return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::filesystem::path> ResourceSystem::Resolve(const std::string& path,
                                                             const std::vector<std::string>& extensions) const {
    // Must come before the join below, since appending an absolute path to mRoot would discard
    // mRoot.
    if (!IsSafeResourcePath(path)) {
        Log::Error("Resources: refused path '{}': it must stay inside the resources folder", path);
        return std::nullopt;
    }
    std::error_code ec;
    auto rootCanon = std::filesystem::weakly_canonical(mRoot, ec);
    for (const auto& ext : extensions) {
        std::filesystem::path candidate = mRoot / (path + ext);
        if (!std::filesystem::is_regular_file(candidate, ec)) continue;
        // A symbolic link must not lead outside the folder either.
        auto canon = std::filesystem::weakly_canonical(candidate, ec);
        // With root /c/res, a link leading to /c/other/a.txt gives "../other/a.txt", whose first
        // part is "..". The search then stops without trying further extensions.
        auto rel = canon.lexically_relative(rootCanon);
        if (ec || rel.empty() || *rel.begin() == "..") {
            Log::Error("Resources: refused path '{}': it resolves outside the resources folder", path);
            return std::nullopt;
        }
        return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<Asset> ResourceSystem::Load(const std::string& path, std::type_index type) {
    // The type is part of the key, so one .json file loaded as TextAsset and as Prefab gives two
    // separate entries.
    std::string key = std::string(type.name()) + "|" + path;
    if (auto it = mCache.find(key); it != mCache.end()) return it->second;
    auto lit = Loaders().find(type);
    if (lit == Loaders().end()) {
        Log::Error("Resources: no loader for the type asked for '{}'", path);
        return nullptr;
    }
    auto file = Resolve(path, lit->second.extensions);
    if (!file) {
        // Resolve has already logged an unsafe path, so this message is kept for the others.
        if (IsSafeResourcePath(path)) Log::Error("Resources: nothing to load at '{}'", path);
        return nullptr;
    }
    // The loader receives this system and may call Load itself, so no iterator into mCache is held
    // across the call.
    std::shared_ptr<Asset> asset = lit->second.loader(*this, path, *file);
    if (!asset) {
        Log::Error("Resources: '{}' could not be loaded from {}", path, file->string());
        return nullptr;
    }
    asset->set_name(LastSegment(path));
    asset->set_path(path);
    // Only successes are cached; a failed path is tried again on the next Load.
    mCache[key] = asset;
    return asset;
}

std::shared_ptr<ResourceRequest> ResourceSystem::LoadAsync(const std::string& path, std::type_index type) {
    auto req = std::make_shared<ResourceRequest>();
    // Nothing is loaded here, even for a cached path; the asset is filled in when OnEndOfFrame
    // takes the queue.
    mRequests.push_back({req, path, type});
    return req;
}

void ResourceSystem::OnEndOfFrame() {
    if (mRequests.empty()) return;
    // The queue is moved to a local first, because a load or a Finish may queue new requests, and
    // growing the vector being walked would invalidate the loop. Such requests wait for the next
    // call.
    auto requests = std::move(mRequests);
    mRequests.clear();
    for (auto& r : requests) {
        r.request->asset = Load(r.path, r.type);
        // Finish comes after asset is set and also runs when Load returned null, so a completed
        // request can still hold no asset.
        r.request->Finish();
    }
}

int ResourceSystem::UnloadUnusedAssets() {
    int released = 0;
    // Releasing a prefab can free the last hold on assets its fields named: repeat.
    for (bool again = true; again;) {
        again = false;
        for (auto it = mCache.begin(); it != mCache.end();) {
            // A count of 1 means the cache is the sole owner. If asset A is passed while prefab P
            // still holds it and P is erased later in the sweep, A drops to 1 and goes in the
            // second sweep; the third finds nothing and ends the loop.
            if (it->second.use_count() == 1) {
                it = mCache.erase(it);
                ++released;
                again = true;
            } else {
                ++it;
            }
        }
    }
    return released;
}

ResourceSystem& Resources::System() { return Engine::Current().resources(); }

}  // namespace engine
