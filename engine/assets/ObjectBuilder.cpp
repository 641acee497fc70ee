/*
 * Builds object trees from JSON specs and clones existing trees. Loading first expands a spec,
 * merging the prefab files it refers to into one plain JSON tree. BuildNode then creates the
 * objects and components and queues a FieldJob per component, and ApplyFields reads the fields
 * once the whole tree exists, so a reference may point at an object that comes later in the file.
 * CloneTree has the same two phases, with a map from originals to copies in place of paths. In
 * both cases OnFieldsApplied runs last, after the fields of every component are set.
 */
#include "engine/assets/ObjectBuilder.h"

#include <fstream>
#include <unordered_map>

#include "engine/assets/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {

using nlohmann::json;
// Ends the recursion in ExpandSpec when a chain of base files leads back to itself.
constexpr int kMaxVariantDepth = 16;

// Loads the raw spec of a base file and does not expand the bases it names itself; ExpandSpec does
// that with the result. Failures are logged against the file that asked for the base.
bool ReadBaseFile(const std::string& path, const std::string& file, json& out) {
    auto resolved = Resources::System().Resolve(path, {".json"});
    if (!resolved) {
        Log::Error("{}: base prefab '{}' not found", file, path);
        return false;
    }
    std::ifstream in(*resolved);
    try {
        out = json::parse(in);
    } catch (const json::exception& e) {
        Log::Error("{}: base prefab '{}' is not valid JSON: {}", file, path, e.what());
        return false;
    }
    if (!out.is_object()) {
        Log::Error("{}: base prefab '{}' is not an object spec", file, path);
        return false;
    }
    return true;
}

// Declared ahead because MergeChildren and Merge call each other.
json Merge(const json& base, const json& over);

// Pairs components by type and occurrence, so that an object with several components of one type
// can override each. With base [A, B, A] and overrides [A, A], the first override changes the
// first A and the second changes the last. A third A would find no partner and be appended.
json MergeComponents(const json& base, const json& over) {
    json result = base.is_array() ? base : json::array();
    if (!over.is_array()) return result;
    std::unordered_map<std::string, int> seen;
    for (const json& oc : over) {
        std::string type = oc.is_object() ? oc.value("type", "") : "";
        // Counts how many overrides of this type came before; that is the number of matching
        // entries to skip in the result.
        int k = seen[type]++;
        json* target = nullptr;
        for (json& rc : result) {
            // The order of the tests matters: k drops only when the type matches, so entries of
            // other types are not counted.
            if (rc.is_object() && rc.value("type", "") == type && k-- == 0) {
                target = &rc;
                break;
            }
        }
        if (target) {
            // Replaces whole values key by key, so an override that gives a list field replaces
            // the entire list of the base.
            for (auto it = oc.begin(); it != oc.end(); ++it) (*target)[it.key()] = it.value();
        } else {
            result.push_back(oc);
        }
    }
    return result;
}

json MergeChildren(const json& base, const json& over) {
    json result = base.is_array() ? base : json::array();
    if (!over.is_array()) return result;
    std::vector<bool> used(result.size(), false);
    for (const json& oc : over) {
        bool merged = false;
        // A child that names a base or prefab of its own is a new instance, so it is not merged
        // into an inherited child of the same name.
        if (oc.is_object() && oc.contains("name") && !oc.contains("base") && !oc.contains("prefab")) {
            for (size_t i = 0; i < result.size(); ++i) {
                if (!used[i] && result[i].is_object() && result[i].value("name", "") == oc["name"]) {
                    result[i] = Merge(result[i], oc);
                    used[i] = merged = true;
                    break;
                }
            }
        }
        if (!merged) result.push_back(oc);
    }
    return result;
}

json Merge(const json& base, const json& over) {
    json result = base;
    for (auto it = over.begin(); it != over.end(); ++it) {
        // A missing list comes back as null, which the two merge functions treat as an empty list.
        // Other keys from the override simply replace those of the base.
        if (it.key() == "components") result["components"] = MergeComponents(base.value("components", json()), it.value());
        else if (it.key() == "children") result["children"] = MergeChildren(base.value("children", json()), it.value());
        else result[it.key()] = it.value();
    }
    return result;
}

struct FieldJob {
    Component* component;
    // Points into the expanded spec, which must stay alive and unchanged until ApplyFields has
    // run.
    const json* spec;
    std::string path;
    GameObject* scope;  // nearest prefab-instance root
};

// Marks a node that came from a prefab so its own paths resolve inside it.
constexpr const char* kScopeKey = "_scope";

// The keys an object spec may have. A key that BuildNode learns to read has to be added here too,
// or it is reported as unknown.
const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale",
                             "components", "children", "base", "prefab"};

bool IsObjectKey(const std::string& k) {
    if (!k.empty() && k[0] == '_') return true;  // comments
    for (const char* known : kObjectKeys)
        if (k == known) return true;
    return false;
}

// Creates one object and, through recursion, its children, in file order. Component fields are not
// read here but queued in jobs. Most errors skip just the faulty part, and only a spec that is not
// an object yields null. forcedName is for a prefab's root, whose name comes from the caller.
GameObject* BuildNode(const json& spec, Scene& scene, Transform* parent, const std::string& parentPath,
                      const std::string& file, std::vector<FieldJob>& jobs, const std::string* forcedName,
                      GameObject* scope) {
    if (!spec.is_object()) {
        Log::Error("{}: {}: an object spec must be a JSON object", file, parentPath.empty() ? "<root>" : parentPath);
        return nullptr;
    }
    std::string name = forcedName ? *forcedName : spec.value("name", std::string("GameObject"));
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    LoadContext ctx;
    ctx.file = file;
    ctx.objectPath = path;

    GameObject* go = scene.CreateObject(name, parent);
    // Scope is passed by value, so the change reaches this node and its descendants but not its
    // siblings.
    if (spec.contains(kScopeKey)) scope = go;
    for (auto it = spec.begin(); it != spec.end(); ++it)
        if (!IsObjectKey(it.key())) ctx.Error("unknown key '" + it.key() + "'");

    if (spec.contains("tag")) {
        if (spec["tag"].is_string()) go->set_tag(spec["tag"].get<std::string>());
        else ctx.Error("tag must be a string");
    }
    if (spec.contains("layer")) {
        const json& l = spec["layer"];
        // Anything that is neither a string nor an integer becomes -1 and fails the range check,
        // which accepts 0 to 31.
        int layer = l.is_string() ? LayerMask::NameToLayer(l.get<std::string>()) : (l.is_number_integer() ? l.get<int>() : -1);
        if (layer < 0 || layer > 31) ctx.Error("unknown layer " + l.dump());
        else go->set_layer(layer);
    }
    Transform* t = go->transform();
    if (spec.contains("position")) {
        Vector3 p;
        FieldCodec<Vector3>::Read(spec["position"], p, ctx);
        t->set_localPosition(p);
    }
    if (spec.contains("rotation")) {
        Quaternion q;
        FieldCodec<Quaternion>::Read(spec["rotation"], q, ctx);
        t->set_localRotation(q);
    }
    if (spec.contains("scale")) {
        // A failed read leaves the value alone, so a malformed scale ends as 1 on each axis.
        Vector3 s = Vector3::one();
        FieldCodec<Vector3>::Read(spec["scale"], s, ctx);
        t->set_localScale(s);
    }
    // Comes before the components are added, so AddComponent already meets an object in its final
    // active state.
    if (spec.contains("active") && spec["active"].is_boolean() && !spec["active"].get<bool>()) go->SetActive(false);

    if (spec.contains("components")) {
        const json& comps = spec["components"];
        if (!comps.is_array()) ctx.Error("components must be a list");
        else
            for (const json& cs : comps) {
                if (!cs.is_object() || !cs.contains("type") || !cs["type"].is_string()) {
                    ctx.Error("a component needs a \"type\"");
                    continue;
                }
                std::string typeName = cs["type"].get<std::string>();
                ComponentType* type = ComponentRegistry::Global().Find(typeName);
                if (!type) {
                    ctx.Error("unknown component type '" + typeName + "'");
                    continue;
                }
                // CreateObject has already made the Transform, so an entry of that type sets
                // fields on the existing one instead of adding a second.
                Component* c = type->type == typeid(Transform) ? go->transform() : go->AddComponent(*type);
                if (!c) continue;
                // Only a Behaviour can be disabled; on other components the key has no effect.
                if (cs.contains("enabled") && cs["enabled"].is_boolean())
                    if (auto* b = dynamic_cast<Behaviour*>(c)) b->set_enabled(cs["enabled"].get<bool>());
                jobs.push_back({c, &cs, path, scope});
            }
    }
    if (spec.contains("children")) {
        const json& children = spec["children"];
        if (!children.is_array()) ctx.Error("children must be a list");
        else
            for (const json& child : children) BuildNode(child, scene, t, path, file, jobs, nullptr, scope);
    }
    return go;
}

// Second phase of loading. pathRoot is set for prefab files and roots for scene files, which
// decides how FindObject starts an absolute path.
void ApplyFields(std::vector<FieldJob>& jobs, const std::string& file, GameObject* pathRoot,
                 const std::vector<GameObject*>& roots) {
    for (FieldJob& job : jobs) {
        LoadContext ctx;
        ctx.file = file;
        ctx.objectPath = job.path;
        ctx.pathRoot = pathRoot;
        ctx.roots = roots;
        ctx.current = job.component->gameObject();
        ctx.scope = job.scope;
        const ComponentType* type = job.component->type();
        ctx.componentType = type->name;
        for (auto it = job.spec->begin(); it != job.spec->end(); ++it) {
            const std::string& key = it.key();
            // BuildNode has dealt with type and enabled, and keys starting with '_' are comments.
            if (key == "type" || key == "enabled" || (!key.empty() && key[0] == '_')) continue;
            const FieldInfo* f = type->FindField(key);
            if (!f) {
                ctx.Error("unknown field '" + key + "'");
                continue;
            }
            f->read(*job.component, it.value(), ctx);
        }
    }
    // A separate loop, so that a component can follow its references here and find the fields of
    // the others already set.
    for (FieldJob& job : jobs) job.component->OnFieldsApplied();
}

}  // namespace

// Returns the spec with its base files merged in, recursively. For {"base": "Prefabs/Tank", "tag":
// "Boss"} it loads and expands Prefabs/Tank and lays the remaining key, the tag, over it. Values
// that are not objects come back unchanged for BuildNode to report.
json ExpandSpec(const json& spec, const std::string& file, int depth) {
    if (!spec.is_object()) return spec;
    json result = spec;
    const char* key = spec.contains("base") ? "base" : (spec.contains("prefab") ? "prefab" : nullptr);
    if (key) {
        // Removed even if the base fails to load, so the rest of the spec is still built as an
        // ordinary object.
        result.erase(key);
        if (!spec[key].is_string()) {
            Log::Error("{}: \"{}\" must be a resource path", file, key);
        } else if (depth >= kMaxVariantDepth) {
            Log::Error("{}: prefab variants nest deeper than {} (a loop?) at '{}'", file, kMaxVariantDepth,
                       spec[key].get<std::string>());
        } else {
            std::string basePath = spec[key].get<std::string>();
            json base;
            if (ReadBaseFile(basePath, file, base)) {
                json expandedBase = ExpandSpec(base, basePath, depth + 1);
                // A base without a name takes the last part of its path, "Tank" for
                // "Prefabs/Units/Tank". This is set before the merge so that a name in the
                // referring spec wins.
                if (!expandedBase.contains("name")) {
                    auto slash = basePath.rfind('/');
                    expandedBase["name"] = slash == std::string::npos ? basePath : basePath.substr(slash + 1);
                }
                result = Merge(expandedBase, result);
                // Set on the merged result, which makes this node the scope in BuildNode.
                result[kScopeKey] = true;
            }
        }
    }
    // Runs after the merge, so it reaches both inherited children and those added by this spec.
    if (result.contains("children") && result["children"].is_array())
        for (json& child : result["children"]) child = ExpandSpec(child, file, depth + 1);
    return result;
}

GameObject* BuildPrefab(const json& raw, Scene& container, const std::string& file, const std::string& rootName) {
    if (!raw.is_object()) {
        Log::Error("{}: a prefab file must hold one object spec", file);
        return nullptr;
    }
    // Must live until ApplyFields returns, because the jobs point into it.
    json spec = ExpandSpec(raw, file);
    std::vector<FieldJob> jobs;
    GameObject* root = BuildNode(spec, container, nullptr, "", file, jobs, &rootName, nullptr);
    ApplyFields(jobs, file, root, {});
    return root;
}

std::vector<GameObject*> BuildObjects(const json& roots, Scene& scene, Transform* parent, const std::string& file) {
    std::vector<GameObject*> built;
    if (!roots.is_array()) {
        Log::Error("{}: \"roots\" must be a list of object specs", file);
        return built;
    }
    std::vector<json> expanded;
    expanded.reserve(roots.size());
    // The specs are all expanded before the first node is built, so the vector no longer changes
    // once jobs point into its elements.
    for (const json& r : roots) expanded.push_back(ExpandSpec(r, file));
    std::vector<FieldJob> jobs;
    for (const json& r : expanded)
        if (GameObject* go = BuildNode(r, scene, parent, "", file, jobs, nullptr, nullptr)) built.push_back(go);
    // Called once for all roots together, so that a field in one root can refer to an object in
    // another.
    ApplyFields(jobs, file, nullptr, built);
    return built;
}

// Copies a tree in two phases: first the objects and components, recorded in ctx.map, then the
// fields. The root keeps its name and local placement, which DoInstantiate adjusts afterwards.
GameObject* CloneTree(const GameObject& original, Scene& scene, Transform* parent) {
    CloneContext ctx;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // A std::function because the lambda has to call itself for the children.
    std::function<GameObject*(const GameObject&, Transform*)> copy = [&](const GameObject& src, Transform* p) {
        GameObject* go = scene.CreateObject(src.name(), p);
        go->set_tag(src.tag());
        go->set_layer(src.layer());
        Transform* st = src.transform();
        Transform* dt = go->transform();
        dt->set_localPosition(st->localPosition());
        dt->set_localRotation(st->localRotation());
        dt->set_localScale(st->localScale());
        if (!src.activeSelf()) go->SetActive(false);
        // The object, its transform and its components are mapped separately, since a reference
        // may name any of them.
        ctx.map[&src] = go;
        ctx.map[st] = dt;
        for (auto& c : src.components()) {
            // The transform came with CreateObject and its values were copied above.
            if (c.get() == st) continue;
            const ComponentType* type = c->type();
            if (!type || !type->create) {
                Log::Error("Instantiate: component {} of '{}' cannot be copied", type ? type->name : "?", src.name());
                continue;
            }
            Component* nc = go->AddComponent(*type);
            if (!nc) continue;
            // The enabled flag is not a declared field, so the field copy below would miss it. The
            // static_cast holds because nc was made from the same component type.
            if (auto* sb = dynamic_cast<const Behaviour*>(c.get()))
                static_cast<Behaviour*>(nc)->set_enabled(sb->enabled());
            ctx.map[c.get()] = nc;
            pairs.emplace_back(c.get(), nc);
        }
        for (Transform* child : st->children()) copy(*child->gameObject(), dt);
        return go;
    };
    GameObject* root = copy(original, parent);
    // Waits for the complete map: a component on the first child may refer to the last child,
    // whose copy did not exist when the first was created.
    for (auto& [src, dst] : pairs)
        for (const FieldInfo& f : src->type()->fields) f.copy(*src, *dst, ctx);
    for (auto& [src, dst] : pairs) dst->OnFieldsApplied();
    return root;
}

}  // namespace engine
