/*
 * Defines a FieldCodec for each kind of member a component may declare, chosen at compile time
 * from the member's type. Codecs nest: a list calls the codec of its elements, and a struct calls
 * those of the fields in its StructTable, so a list of structs holding references needs no code of
 * its own. Read reports through LoadContext, which also resolves object paths. Copy passes
 * CloneContext down, so that references buried in lists and structs are redirected to the copies.
 * Plain values and assets ignore that context.
 */
#pragma once
// How designer fields are read from files, copied between originals and instances, and
// written back. Include this where a component declares its fields.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Resources.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"
#include "nlohmann/json.hpp"

namespace engine {

// State while reading one file into objects.
struct LoadContext {
    std::string file;                 // resource path or scene file, for messages
    std::string objectPath;           // object being read
    std::string componentType;        // component being read
    GameObject* pathRoot = nullptr;   // prefab files: paths start here
    std::vector<GameObject*> roots;   // scene files: a path starts with a root's name
    GameObject* current = nullptr;    // owner of the field; "./x" and "../x" start here
    GameObject* scope = nullptr;      // root of the nearest prefab instance: its paths come first

    // "" is the prefab root; "A/B" walks from the nearest prefab instance's root, then from
    // the file's root (or the scene root named A).
    GameObject* FindObject(const std::string& path) const;
    // Logs the message behind the file, object path and component type, so those members should be
    // up to date before a codec runs.
    void Error(const std::string& message) const;
};

// Originals mapped to their copies while instantiating a tree.
struct CloneContext {
    // CloneTree enters objects, transforms and components here. The map has to be complete before
    // fields are copied, or a reference to something not yet cloned would keep pointing at the
    // original.
    std::unordered_map<const Object*, Object*> map;
    template <class T> T* Remap(T* src) const {
        if (!src) return nullptr;
        auto it = map.find(src);
        // A target outside the copied tree is not in the map, so the copy goes on sharing it with
        // the original. The cast relies on each original being mapped to a copy of the same type.
        return it == map.end() ? src : static_cast<T*>(it->second);
    }
};

// Names for enum values in files; numbers are always accepted too.
template <class E>
struct EnumNames {
    // One table per enum type, created on first use, so names can be set during static
    // initialisation in whatever order that runs.
    static std::vector<std::pair<std::string, E>>& table() {
        static std::vector<std::pair<std::string, E>> t;
        return t;
    }
    // Replaces the whole table, so pass all the names of the enum in one call.
    static void Set(std::vector<std::pair<std::string, E>> names) { table() = std::move(names); }
};

namespace fields {
const char* KindOf(const nlohmann::json& j);
bool ReadFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const char* what);
}  // namespace fields

// ---- plain values ----
template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_arithmetic_v<M>>> {
    // A value of the wrong JSON type is reported and leaves v as it was, so the default from the
    // component's constructor stays in force.
    static void Read(const nlohmann::json& j, M& v, LoadContext& ctx) {
        if constexpr (std::is_same_v<M, bool>) {
            if (j.is_boolean()) v = j.get<bool>();
            else if (j.is_number_integer()) v = j.get<int64_t>() != 0;
            else ctx.Error(std::string("expected a bool, got ") + fields::KindOf(j));
        } else {
            // The library converts to the member's type, so 2.7 read into an int member becomes 2.
            if (j.is_number()) v = j.get<M>();
            else ctx.Error(std::string("expected a number, got ") + fields::KindOf(j));
        }
    }
    static void Copy(const M& s, M& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const M& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
        if (j.is_string()) v = j.get<std::string>();
        else ctx.Error(std::string("expected a string, got ") + fields::KindOf(j));
    }
    static void Copy(const std::string& s, std::string& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const std::string& v) { return v; }
};

template <>
struct FieldCodec<Vector2> {
    // ReadFloats writes through &v.x, which relies on the vector's components being adjacent
    // floats in declaration order; the same holds for Vector3 and Vector4.
    static void Read(const nlohmann::json& j, Vector2& v, LoadContext& ctx) { fields::ReadFloats(j, &v.x, 2, ctx, "Vector2"); }
    static void Copy(const Vector2& s, Vector2& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const Vector2& v) { return {v.x, v.y}; }
};
template <>
struct FieldCodec<Vector3> {
    static void Read(const nlohmann::json& j, Vector3& v, LoadContext& ctx) { fields::ReadFloats(j, &v.x, 3, ctx, "Vector3"); }
    static void Copy(const Vector3& s, Vector3& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const Vector3& v) { return {v.x, v.y, v.z}; }
};
template <>
struct FieldCodec<Vector4> {
    static void Read(const nlohmann::json& j, Vector4& v, LoadContext& ctx) { fields::ReadFloats(j, &v.x, 4, ctx, "Vector4"); }
    static void Copy(const Vector4& s, Vector4& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }
};
// Three numbers are Euler degrees; four are x, y, z, w.
template <>
struct FieldCodec<Quaternion> {
    static void Read(const nlohmann::json& j, Quaternion& q, LoadContext& ctx);
    static void Copy(const Quaternion& s, Quaternion& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
};
// [r, g, b], [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const nlohmann::json& j, Color& c, LoadContext& ctx);
    static void Copy(const Color& s, Color& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const Color& c) { return {c.r, c.g, c.b, c.a}; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& j, E& v, LoadContext& ctx) {
        if (j.is_number_integer()) {
            // Numbers are cast without consulting the name table, so a value that has no name is
            // accepted.
            v = static_cast<E>(j.get<int64_t>());
            return;
        }
        if (j.is_string()) {
            for (auto& [name, value] : EnumNames<E>::table())
                if (name == j.get<std::string>()) {
                    v = value;
                    return;
                }
            ctx.Error("unknown enum value \"" + j.get<std::string>() + "\"");
            return;
        }
        ctx.Error(std::string("expected an enum name or number, got ") + fields::KindOf(j));
    }
    static void Copy(const E& s, E& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const E& v) {
        // The first name with this value is written when several share it. A value without a name
        // is written as its integer, which Read accepts.
        for (auto& [name, value] : EnumNames<E>::table())
            if (value == v) return name;
        return static_cast<int64_t>(v);
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) {
            ctx.Error(std::string("expected a list, got ") + fields::KindOf(j));
            return;
        }
        // Emptied first so that each element starts from its defaults. Otherwise a struct that
        // leaves out a field would keep the value of the old element at the same index.
        v.clear();
        v.resize(j.size());
        // An element that fails to read is reported and keeps its place with its default value, so
        // the list has as many entries as the file.
        for (size_t i = 0; i < j.size(); ++i) FieldCodec<T>::Read(j[i], v[i], ctx);
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, CloneContext& ctx) {
        d.clear();
        d.resize(s.size());
        // Goes through the element codec instead of assigning the vector, because references
        // inside the elements have to be remapped to the clone.
        for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(s[i], d[i], ctx);
    }
    static nlohmann::json Write(const std::vector<T>& v) {
        nlohmann::json out = nlohmann::json::array();
        for (auto& e : v) out.push_back(FieldCodec<T>::Write(e));
        return out;
    }
};

// ---- references ----
// An object in the same file by path ("Body/Head"), or a prefab by {"asset": "Prefabs/x"};
// for a component type, the first such component on that object.
GameObject* ResolveObjectRef(const nlohmann::json& j, LoadContext& ctx);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& r, LoadContext& ctx) {
        // An explicit null clears the reference without an error.
        if (j.is_null()) {
            r = nullptr;
            return;
        }
        GameObject* go = ResolveObjectRef(j, ctx);
        if (!go) {
            // A reference that cannot be resolved is cleared, whereas a plain value that cannot be
            // read keeps its default. ResolveObjectRef has already reported the reason.
            r = nullptr;
            return;
        }
        if constexpr (std::is_same_v<T, GameObject>) {
            r = go;
        } else {
            // The template keyword is needed because the call depends on T. If the object lacks
            // the component, the error is logged and the reference ends up null.
            T* c = go->template GetComponent<T>();
            if (!c) ctx.Error("'" + go->name() + "' has no component of the referenced type");
            r = c;
        }
    }
    // A reference into the cloned tree moves to the matching copy; a reference to anything else,
    // such as a prefab, stays the same.
    static void Copy(const Ref<T>& s, Ref<T>& d, CloneContext& ctx) { d = ctx.Remap(s.get()); }
    static nlohmann::json Write(const Ref<T>& r) {
        if (!r) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) return r->name();
        else return r->gameObject()->name();
    }
};

// An asset by resource path, written plainly or as {"asset": path} like a prefab reference.
template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<A>& a, LoadContext& ctx) {
        if (j.is_null()) {
            a.reset();
            return;
        }
        // Points at the value itself or at its "asset" member, so both spellings share the check
        // and the load below.
        const nlohmann::json* path = &j;
        if (j.is_object() && j.contains("asset")) path = &j["asset"];
        if (!path->is_string()) {
            ctx.Error(std::string("expected a resource path, got ") + fields::KindOf(j));
            return;
        }
        // Assigned before the check, so a path that fails to load leaves the field null, while a
        // value of the wrong type returned above and left the old asset in place.
        a = Resources::Load<A>(path->get<std::string>());
        if (!a) ctx.Error("missing asset '" + path->get<std::string>() + "'");
    }
    // Only the pointer is copied: a clone shares its assets with the original.
    static void Copy(const std::shared_ptr<A>& s, std::shared_ptr<A>& d, CloneContext&) { d = s; }
    static nlohmann::json Write(const std::shared_ptr<A>& a) {
        if (!a) return nullptr;
        return a->path();
    }
};

// Plain structs in lists and fields: `static void DeclareStruct(StructTable<S>&)`.
template <class S>
class StructTable {
public:
    template <class M>
    StructTable& Field(const char* name, M S::*member) {
        // Entries are appended without looking for an earlier one of the same name, unlike
        // FieldTable, where a redeclared field replaces the first. Each field name should
        // therefore be declared once.
        mFields.push_back({name,
                           [member](S& s, const nlohmann::json& j, LoadContext& c) { FieldCodec<M>::Read(j, s.*member, c); },
                           [member](const S& a, S& b, CloneContext& c) { FieldCodec<M>::Copy(a.*member, b.*member, c); },
                           [member](const S& s) { return FieldCodec<M>::Write(s.*member); }});
        return *this;
    }
    // The struct counterpart of FieldInfo. It takes S directly, so no cast from a base class is
    // involved.
    struct Entry {
        std::string name;
        std::function<void(S&, const nlohmann::json&, LoadContext&)> read;
        std::function<void(const S&, S&, CloneContext&)> copy;
        std::function<nlohmann::json(const S&)> write;
    };
    std::vector<Entry> mFields;
};

template <class S>
concept HasDeclareStruct = requires(StructTable<S>& t) { S::DeclareStruct(t); };

template <class S>
struct FieldCodec<S, std::enable_if_t<HasDeclareStruct<S>>> {
    static const StructTable<S>& Table() {
        // Built once per struct type, on first use, by calling the lambda on the spot; later
        // reads, copies and writes share the table.
        static const StructTable<S> t = [] {
            StructTable<S> table;
            S::DeclareStruct(table);
            return table;
        }();
        return t;
    }
    static void Read(const nlohmann::json& j, S& s, LoadContext& ctx) {
        if (!j.is_object()) {
            ctx.Error(std::string("expected an object, got ") + fields::KindOf(j));
            return;
        }
        // The keys in the file drive the loop, so a field the file leaves out keeps the value that
        // s already had.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (auto& f : Table().mFields)
                if (f.name == it.key()) {
                    f.read(s, it.value(), ctx);
                    known = true;
                }
            // Keys that start with '_' are reported here like other unknown keys; the exemption
            // they have on objects and components does not reach into structs.
            if (!known) ctx.Error("unknown field '" + it.key() + "'");
        }
    }
    static void Copy(const S& a, S& b, CloneContext& ctx) {
        // Only declared fields are copied. A member missing from DeclareStruct keeps its default
        // in the clone.
        for (auto& f : Table().mFields) f.copy(a, b, ctx);
    }
    static nlohmann::json Write(const S& s) {
        // The library's default object type sorts its keys, so the output is in alphabetical
        // order, not in the order of declaration.
        nlohmann::json out = nlohmann::json::object();
        for (auto& f : Table().mFields) out[f.name] = f.write(s);
        return out;
    }
};

}  // namespace engine
