/*
 * Resolves object paths and decodes the field types whose file form takes more than a line to
 * read. ResolveObjectRef turns a JSON value into an object, through LoadContext::FindObject for a
 * path or through Resources for a prefab. The rotation and colour codecs choose a format by the
 * JSON type and array length and hand number lists to ReadFloats. Bad input is reported through
 * LoadContext::Error, which adds the file, object and component, and loading goes on.
 */
#include "engine/assets/Fields.h"

#include "engine/core/Log.h"

namespace engine {

GameObject* LoadContext::FindObject(const std::string& path) const {
    // Each rfind with position 0 is a prefix test. A relative path is settled here: a miss returns
    // null and does not fall through to the searches below.
    if (current && (path == "." || path.rfind("./", 0) == 0 || path.rfind("../", 0) == 0)) {
        Transform* t = current->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // A miss inside the instance falls through to the file's root. The step is skipped when both
    // roots are the same object, which would be searched twice, and for "", which means the prefab
    // root.
    if (scope && scope != pathRoot && !path.empty())
        if (Transform* t = scope->transform()->Find(path)) return t->gameObject();
    if (pathRoot) {
        if (path.empty()) return pathRoot;
        Transform* t = pathRoot->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // "A/B/C" splits into the root name "A" and the rest "B/C". If several roots are called "A",
    // the search goes on until one of them contains "B/C".
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* r : roots) {
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform()->Find(path.substr(slash + 1))) return t->gameObject();
    }
    return nullptr;
}

void LoadContext::Error(const std::string& message) const {
    Log::Error("{}: {}{}{}: {}", file, objectPath.empty() ? "<root>" : objectPath,
               componentType.empty() ? "" : " ", componentType, message);
}

GameObject* ResolveObjectRef(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        GameObject* go = ctx.FindObject(j.get<std::string>());
        if (!go) ctx.Error("missing reference '" + j.get<std::string>() + "'");
        return go;
    }
    if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
        auto prefab = Resources::LoadPrefab(j["asset"].get<std::string>());
        if (!prefab) {
            ctx.Error("missing prefab '" + j["asset"].get<std::string>() + "'");
            return nullptr;
        }
        return prefab->root();
    }
    ctx.Error(std::string("expected an object path or {\"asset\": path}, got ") + fields::KindOf(j));
    return nullptr;
}

namespace fields {

const char* KindOf(const nlohmann::json& j) {
    return j.type_name();
}

bool ReadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        ctx.Error(std::string("expected ") + std::to_string(n) + " numbers for a " + what);
        return false;
    }
    // The whole list is checked before anything is written, so a bad element leaves the caller's
    // value untouched.
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected numbers for a ") + what);
            return false;
        }
    }
    for (int i = 0; i < n; ++i) out[i] = j[i].get<float>();
    return true;
}

}  // namespace fields

void FieldCodec<Quaternion>::Read(const nlohmann::json& j, Quaternion& q, LoadContext& ctx) {
    if (j.is_array() && j.size() == 3) {
        Vector3 e;
        // Passing &e.x as an array relies on x, y and z being adjacent floats.
        if (fields::ReadFloats(j, &e.x, 3, ctx, "rotation")) q = Quaternion::Euler(e);
        return;
    }
    Vector4 v;
    if (fields::ReadFloats(j, &v.x, 4, ctx, "rotation")) q = Quaternion(v.x, v.y, v.z, v.w).normalized();
}

void FieldCodec<Color>::Read(const nlohmann::json& j, Color& c, LoadContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        if (s.size() != 6 && s.size() != 8) {
            ctx.Error("colour \"" + j.get<std::string>() + "\" is not #RRGGBB or #RRGGBBAA");
            return;
        }
        try {
            unsigned long v = std::stoul(s, nullptr, 16);
            // Six digits get an opaque alpha so both forms unpack alike: "#FF8000" becomes
            // 0xFF8000FF, giving red 1, green 128/255, blue 0 and alpha 1.
            if (s.size() == 6) v = (v << 8) | 0xFF;
            c = Color(((v >> 24) & 0xFF) / 255.0f, ((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f,
                      (v & 0xFF) / 255.0f);
        } catch (const std::exception&) {
            ctx.Error("colour \"" + j.get<std::string>() + "\" is not hexadecimal");
        }
        return;
    }
    if (j.is_array() && j.size() == 3) {
        float v[3];
        if (fields::ReadFloats(j, v, 3, ctx, "colour")) c = Color(v[0], v[1], v[2], 1.0f);
        return;
    }
    float v[4];
    if (fields::ReadFloats(j, v, 4, ctx, "colour")) c = Color(v[0], v[1], v[2], v[3]);
}

}  // namespace engine
