/*
 * Turns member pointers into type-erased accessors, so that files, clones and messages can reach a
 * component's members by string. Register builds a ComponentType for T, runs T::DeclareFields on
 * it when there is one, and stores the result. Each declared field captures its member pointer in
 * three closures that forward to the FieldCodec of the member's type. Loading and cloning then
 * need just a Component reference and its ComponentType. Registering the same C++ type again
 * returns the existing record.
 */
#pragma once
// Component types by name, each with its designer fields declared once, its execution order
// and the message handlers that clip events and SendMessage may call.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "nlohmann/json_fwd.hpp"

namespace engine {

struct LoadContext;
struct CloneContext;

// Reads, copies and writes one field type; specialised in engine/assets/Fields.h.
template <class M, class Enable = void>
struct FieldCodec;

// The three closures cast the Component to the class that declared the field without a check, so
// they may be called only with a component of that class or one derived from it.
struct FieldInfo {
    std::string name;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<void(const Component&, Component&, CloneContext&)> copy;
    std::function<nlohmann::json(const Component&)> write;
};

using MessageHandler = std::function<void(Component&, const MessageArg&)>;

class ComponentType {
public:
    std::string name;
    std::type_index type = typeid(void);
    // Left empty when the type is abstract or has no default constructor; test it before calling,
    // as CloneTree does.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::unordered_map<std::string, MessageHandler> methods;
    int order = 0;

    const FieldInfo* FindField(const std::string& n) const;
    const MessageHandler* FindMethod(const std::string& n) const;
};

// Handed to a component's `static void DeclareFields(FieldTable&)`.
class FieldTable {
public:
    // Keeps a reference, so the ComponentType must outlive the table. Register uses the table just
    // while the fields are being declared.
    explicit FieldTable(ComponentType& t) : mType(t) {}

    // C is deduced from the member pointer. For a member inherited from a base, &Derived::x has
    // the base as its class, so the casts below go to the base.
    template <class C, class M>
    FieldTable& Field(const char* name, M C::*member) {
        static_assert(std::is_base_of_v<Component, C>);
        FieldInfo f;
        f.name = name;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<M>::Read(j, static_cast<C&>(c).*member, ctx);
        };
        f.copy = [member](const Component& src, Component& dst, CloneContext& ctx) {
            FieldCodec<M>::Copy(static_cast<const C&>(src).*member, static_cast<C&>(dst).*member, ctx);
        };
        f.write = [member](const Component& c) { return FieldCodec<M>::Write(static_cast<const C&>(c).*member); };
        Replace(std::move(f));
        return *this;
    }
    FieldTable& Order(int order) {
        mType.order = order;
        return *this;
    }
    // A handler for SendMessage and clip events; the argument is converted to the parameter.
    template <class C> FieldTable& Method(const char* name, void (C::*fn)()) {
        // The argument is dropped, so a message that carries one can still call a handler without
        // parameters.
        return AddMethod(name, [fn](Component& c, const MessageArg&) { (static_cast<C&>(c).*fn)(); });
    }
    template <class C> FieldTable& Method(const char* name, void (C::*fn)(const std::string&)) {
        return AddMethod(name, [fn](Component& c, const MessageArg& a) { (static_cast<C&>(c).*fn)(a.s); });
    }
    template <class C> FieldTable& Method(const char* name, void (C::*fn)(float)) {
        // An Int argument is widened, so 3 arrives as 3.0f; for other kinds the float member is
        // passed as it stands.
        return AddMethod(name, [fn](Component& c, const MessageArg& a) {
            (static_cast<C&>(c).*fn)(a.kind == MessageArg::Kind::Int ? static_cast<float>(a.i) : a.f);
        });
    }
    template <class C> FieldTable& Method(const char* name, void (C::*fn)(int)) {
        // A Float argument is cut toward zero: 2.9 arrives as 2 and -2.9 as -2.
        return AddMethod(name, [fn](Component& c, const MessageArg& a) {
            (static_cast<C&>(c).*fn)(a.kind == MessageArg::Kind::Float ? static_cast<int>(a.f) : a.i);
        });
    }

private:
    void Replace(FieldInfo f);
    FieldTable& AddMethod(const char* name, MessageHandler h);
    ComponentType& mType;
};

template <class T>
concept HasDeclareFields = requires(FieldTable& t) { T::DeclareFields(t); };
// A kTypeName inherited from a base satisfies this too, so a derived component needs its own
// constant to register under its own name.
template <class T>
concept HasTypeName = requires { T::kTypeName; };

std::string ShortTypeName(const std::type_info& t);

class ComponentRegistry {
public:
    static ComponentRegistry& Global();

    // Registers T under `name` (default: its unqualified class name) and declares its fields.
    template <class T>
    ComponentType& Register(std::string name = {}) {
        if (name.empty()) name = DefaultName<T>();
        // The first registration wins: a later call for the same T gets the existing record, and
        // the name it passed is ignored.
        if (auto* existing = Find(std::type_index(typeid(T)))) return *existing;
        auto t = std::make_unique<ComponentType>();
        t->name = std::move(name);
        t->type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            t->create = [] { return std::unique_ptr<Component>(new T()); };
        // The fields are declared before Add, so the registry does not hold the type until its
        // lists are filled.
        if constexpr (HasDeclareFields<T>) {
            FieldTable table(*t);
            T::DeclareFields(table);
        }
        return Add(std::move(t));
    }
    // The type of T, registered on first use.
    template <class T>
    const ComponentType& Ensure() {
        if (auto* t = Find(std::type_index(typeid(T)))) return *t;
        return Register<T>();
    }

    ComponentType* Find(const std::string& name) const;
    ComponentType* Find(std::type_index type) const;

private:
    template <class T>
    static std::string DefaultName() {
        if constexpr (HasTypeName<T>) return T::kTypeName;
        else return ShortTypeName(typeid(T));
    }
    ComponentType& Add(std::unique_ptr<ComponentType> t);

    // Owns the records. The maps hold raw pointers, which stay valid as this vector grows because
    // each record has its own heap allocation.
    std::vector<std::unique_ptr<ComponentType>> mTypes;
    std::unordered_map<std::string, ComponentType*> mByName;
    std::unordered_map<std::type_index, ComponentType*> mByType;
};

}  // namespace engine
