/*
 * Fills in and stores the records that describe component types. Registration builds a
 * ComponentType, lets the component declare itself through a FieldTable that writes into that
 * record, and passes the finished record to Add. Add keeps ownership and indexes the record by
 * name and by C++ type. The lookups answer a miss with null and log nothing, so the caller decides
 * whether a miss is an error.
 */
#include "engine/assets/ComponentRegistry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/Log.h"

namespace engine {

const FieldInfo* ComponentType::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MessageHandler* ComponentType::FindMethod(const std::string& n) const {
    auto it = methods.find(n);
    return it == methods.end() ? nullptr : &it->second;
}

void FieldTable::Replace(FieldInfo f) {
    // A derived type may redeclare a field of its base: the later declaration wins.
    for (auto& existing : mType.fields)
        if (existing.name == f.name) {
            // Overwriting in place keeps the field's position in the list, the order in which
            // cloning copies fields.
            existing = std::move(f);
            return;
        }
    mType.fields.push_back(std::move(f));
}

FieldTable& FieldTable::AddMethod(const char* name, MessageHandler h) {
    mType.methods[name] = std::move(h);
    return *this;
}

std::string ShortTypeName(const std::type_info& t) {
    int status = 0;
    // Given null buffers, __cxa_demangle allocates its result with malloc, hence the free below.
    // On failure the mangled name is used instead.
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : t.name();
    std::free(demangled);
    // Drop namespaces and template arguments: "zorby::BattleController" -> "BattleController".
    if (auto lt = name.find('<'); lt != std::string::npos) name = name.substr(0, lt);
    // The template arguments are already cut, so a "::" inside them cannot match: "a::Box<b::C>"
    // is "a::Box" by now and ends as "Box".
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = mByName.find(name);
    return it == mByName.end() ? nullptr : it->second;
}

ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = mByType.find(type);
    return it == mByType.end() ? nullptr : it->second;
}

ComponentType& ComponentRegistry::Add(std::unique_ptr<ComponentType> t) {
    ComponentType* raw = t.get();
    // On a clash the second type stays out of mByName but can still be found by its type_index.
    if (auto* clash = Find(raw->name); clash && clash->type != raw->type)
        Log::Error("component name '{}' is registered twice; files naming it get the first type", raw->name);
    else
        mByName[raw->name] = raw;
    mByType[raw->type] = raw;
    mTypes.push_back(std::move(t));
    return *raw;
}

}  // namespace engine
