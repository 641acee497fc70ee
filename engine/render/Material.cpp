/*
 * Keeps materials as a shader name plus float, vector and colour tables, and loads them from JSON.
 * Parameter names are turned into process-wide numbers by Shader::PropertyToID, and those numbers
 * are the keys of the tables in each material. Loading starts from a default material and
 * overwrites what the file gives; a bad value is logged and skipped, so the rest of the file still
 * counts.
 */
#include "engine/render/Material.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/assets/Fields.h"
#include "engine/render/AssetFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "nlohmann/json.hpp"

namespace engine {
namespace {

std::vector<std::string>& ShaderNames() {
    static std::vector<std::string> names{Shader::kLit, Shader::kVertexColor, Shader::kUnlit};
    return names;
}

// ids maps a name to its position in names, so both must grow together. Entries are never removed,
// which keeps a number valid for the whole process.
struct PropertyTable {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
// Built on the first call, because kColorId asks for its number during static initialisation.
PropertyTable& Properties() {
    static PropertyTable table;
    return table;
}

const int kColorId = Shader::PropertyToID("_Color");

// The engine's default material.
class DefaultMaterial : public EngineService {
public:
    explicit DefaultMaterial(Engine&) : material(std::make_shared<Material>()) { material->set_name("Default-Material"); }
    std::shared_ptr<Material> material;
};

}  // namespace

bool Shader::Exists(const std::string& name) {
    for (const std::string& n : ShaderNames())
        if (n == name) return true;
    return false;
}

void Shader::Register(const std::string& name) {
    if (!Exists(name)) ShaderNames().push_back(name);
}

int Shader::PropertyToID(const std::string& name) {
    PropertyTable& t = Properties();
    // The size before the push is the new number: with three names known, a fourth gets 3. For a
    // known name emplace inserts nothing and returns the existing entry.
    auto [it, added] = t.ids.emplace(name, static_cast<int>(t.names.size()));
    if (added) t.names.push_back(name);
    return it->second;
}

const std::string& Shader::IDToName(int id) {
    // The result is a reference, so the fallback for a number out of range must outlive the call.
    static const std::string kUnknown;
    const PropertyTable& t = Properties();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[id] : kUnknown;
}

Material::Material(const std::string& shaderName) {
    set_shader(shaderName);
    // Gives every material a "_Color", so color() finds an entry without logging.
    mColors[kColorId] = Color::white();
}

std::shared_ptr<Material> Material::Clone() const {
    // mShader was checked when it was set, so this does not warn again. The tables copied below
    // replace the new material's white "_Color"; a field added to the class must be copied here
    // too.
    auto copy = std::make_shared<Material>(mShader);
    copy->set_name(name() + " (Instance)");
    copy->set_path(path());
    copy->mainTexture = mainTexture;
    copy->renderQueue = renderQueue;
    copy->mFloats = mFloats;
    copy->mVectors = mVectors;
    copy->mColors = mColors;
    return copy;
}

std::shared_ptr<Material> Material::Default() { return Engine::Current().GetService<DefaultMaterial>().material; }

void Material::set_shader(const std::string& name) {
    if (Shader::Exists(name)) {
        mShader = name;
        return;
    }
    Log::Warning("Material '{}': unknown shader '{}'; it is drawn as {}", this->name(), name, Shader::kLit);
    mShader = Shader::kLit;
}

Color Material::color() const { return GetColor(kColorId); }
void Material::set_color(Color c) { SetColor(kColorId, c); }

// Asking by name gives an unknown name a number, so even a query can grow the process-wide table.
bool Material::HasProperty(const std::string& name) const { return HasProperty(Shader::PropertyToID(name)); }
bool Material::HasProperty(int id) const {
    return mFloats.count(id) || mVectors.count(id) || mColors.count(id);
}

void Material::Missing(int id, const char* kind) const {
    Log::Warning("Material '{}' has no {} parameter '{}'", name(), kind, Shader::IDToName(id));
}

float Material::GetFloat(int id) const {
    if (auto it = mFloats.find(id); it != mFloats.end()) return it->second;
    Missing(id, "float");
    return 0.0f;
}

Vector4 Material::GetVector(int id) const {
    if (auto it = mVectors.find(id); it != mVectors.end()) return it->second;
    // A colour reads as a vector, as shaders see both as four numbers.
    if (auto it = mColors.find(id); it != mColors.end()) return {it->second.r, it->second.g, it->second.b, it->second.a};
    Missing(id, "vector");
    return {};
}

Color Material::GetColor(int id) const {
    if (auto it = mColors.find(id); it != mColors.end()) return it->second;
    // The reverse of GetVector's fallback: each getter prefers its own table, so a number present
    // in both can read differently through the two.
    if (auto it = mVectors.find(id); it != mVectors.end()) return {it->second.x, it->second.y, it->second.z, it->second.w};
    Missing(id, "colour");
    return Color::clear();
}

// ---------------------------------------------------------------- loading

namespace {

// Number-like values start as NaN, which no JSON value reads as, so a value the codec refused
// (and logged) is told apart from a good one and skipped.
constexpr float kUnset = std::numeric_limits<float>::quiet_NaN();
// Declared without a body, so a value type with no specialisation below fails to link.
template <class T> T Unset();
template <> float Unset<float>() { return kUnset; }
template <> Vector4 Unset<Vector4>() { return {kUnset, kUnset, kUnset, kUnset}; }
template <> Color Unset<Color>() { return {kUnset, kUnset, kUnset, kUnset}; }
bool IsSet(float v) { return !std::isnan(v); }
// The first component stands for the whole value, which relies on the codec setting it whenever it
// accepts one.
bool IsSet(Vector4 v) { return !std::isnan(v.x); }
bool IsSet(Color c) { return !std::isnan(c.r); }

template <class T>
bool ReadValue(const nlohmann::json& j, T& out, LoadContext& ctx, const std::string& where) {
    // Set before the read so that an error from the codec names the place, such as "floats._R".
    ctx.objectPath = where;
    T value = Unset<T>();
    FieldCodec<T>::Read(j, value, ctx);
    // out is left untouched on a refusal, so the caller's default stays.
    if (!IsSet(value)) return false;
    out = value;
    return true;
}

template <class T, class Set>
void ReadTable(const nlohmann::json& spec, const char* key, LoadContext& ctx, Set set) {
    // Indexing a const JSON object needs the key to exist, so this check must come first.
    if (!spec.contains(key)) return;
    const nlohmann::json& table = spec[key];
    if (!table.is_object()) {
        ctx.objectPath = key;
        ctx.Error(std::string("expected an object of name: value, got ") + fields::KindOf(table));
        return;
    }
    for (auto it = table.begin(); it != table.end(); ++it) {
        T value = Unset<T>();
        if (ReadValue(it.value(), value, ctx, std::string(key) + "." + it.key())) set(it.key(), value);
    }
}

// Returns null only when the file does not parse or is not an object; other errors are logged and
// the material keeps its defaults there.
std::shared_ptr<Asset> LoadMaterial(ResourceSystem&, const std::string& path, const std::filesystem::path& file) {
    auto parsed = ReadAssetObject(path, file, "material");
    if (!parsed) return nullptr;
    const nlohmann::json& spec = *parsed;
    LoadContext ctx;
    ctx.file = path;
    auto m = std::make_shared<Material>();
    // Named before the shader is set, so an unknown-shader warning carries the name.
    // "Materials/Wood.json" gives "Wood.json"; without a slash, npos + 1 wraps to 0 and the whole
    // path is kept.
    m->set_name(path.substr(path.rfind('/') + 1));
    auto text = [&](const char* key, auto apply) {
        if (!spec.contains(key)) return;
        ctx.objectPath = key;
        if (spec[key].is_string()) apply(spec[key].get<std::string>());
        else ctx.Error(std::string("expected a string, got ") + fields::KindOf(spec[key]));
    };
    text("shader", [&](const std::string& v) { m->set_shader(v); });
    text("mainTexture", [&](const std::string& v) { m->mainTexture = v; });
    Color color = Color::white();
    if (spec.contains("color") && ReadValue(spec["color"], color, ctx, "color")) m->set_color(color);
    // Read as a float because an int has no NaN to mark a refused value; the cast then drops any
    // fraction, so 2000.7 gives 2000.
    float queue = static_cast<float>(m->renderQueue);
    if (spec.contains("renderQueue") && ReadValue(spec["renderQueue"], queue, ctx, "renderQueue"))
        m->renderQueue = static_cast<int>(queue);
    ReadTable<float>(spec, "floats", ctx, [&](const std::string& k, float v) { m->SetFloat(k, v); });
    ReadTable<Vector4>(spec, "vectors", ctx, [&](const std::string& k, Vector4 v) { m->SetVector(k, v); });
    // Read after "color", so a "_Color" entry in this table wins over the top-level key.
    ReadTable<Color>(spec, "colors", ctx, [&](const std::string& k, Color v) { m->SetColor(k, v); });
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        static const char* known[] = {"shader", "color", "renderQueue", "mainTexture", "floats", "vectors", "colors"};
        // Keys starting with '_' are let through without a report; an empty key reads '\0' here
        // and is reported.
        bool ok = it.key()[0] == '_';
        for (const char* k : known) ok = ok || it.key() == k;
        if (!ok) {
            ctx.objectPath = it.key();
            ctx.Error("unknown key");
        }
    }
    return m;
}

}  // namespace

void RegisterMaterialLoader() { ResourceSystem::RegisterLoader(typeid(Material), {".json"}, LoadMaterial); }

}  // namespace engine
