#pragma once
// Materials as data for the front end: a shader name, the main colour, named float, vector
// and colour parameters, a texture path and the render queue. Loadable from
// Resources/Materials/<name>.json:
//   {"shader": "Vertx", "color": "#FFFFFF", "renderQueue": 2000, "mainTexture": "Textures/x",
//    "floats": {"_R": 0.5}, "vectors": {"_LightDir": [0, 1, 0, 0]}, "colors": {"_ShadowColor": [0, 0, 0, 0.5]}}
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Color.h"
#include "engine/core/Vector.h"

namespace engine {

// Shader names the front end can draw, and parameter names as process-wide numbers.
struct Shader {
    static constexpr const char* kLit = "Lit";            // flat-shaded, the default
    static constexpr const char* kVertexColor = "Vertx";  // unlit vertex colour
    static constexpr const char* kUnlit = "Unlit";        // unlit colour and texture
    // True for a built-in or registered shader name.
    static bool Exists(const std::string& name);
    // Lets the front end add a shader it draws.
    static void Register(const std::string& name);
    // The same number for the same name, for the whole process.
    static int PropertyToID(const std::string& name);
    static const std::string& IDToName(int id);
};

class Material : public Asset {
public:
    static constexpr int kGeometryQueue = 2000;

    // An unknown shader name is logged and drawn as Lit.
    explicit Material(const std::string& shaderName = Shader::kLit);
    // A copy under the name "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;
    // The engine's shared Lit material, for objects made without one.
    static std::shared_ptr<Material> Default();

    const std::string& shader() const { return mShader; }
    void set_shader(const std::string& name);
    // "_Color".
    Color color() const;
    void set_color(Color c);
    std::string mainTexture;  // resource path, empty for none
    int renderQueue = kGeometryQueue;

    bool HasProperty(const std::string& name) const;
    bool HasProperty(int id) const;
    void SetFloat(const std::string& name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    void SetFloat(int id, float v) { mFloats[id] = v; }
    // Missing parameters read as zero (logged).
    float GetFloat(const std::string& name) const { return GetFloat(Shader::PropertyToID(name)); }
    float GetFloat(int id) const;
    void SetInt(const std::string& name, int v) { SetFloat(name, static_cast<float>(v)); }
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    void SetVector(const std::string& name, Vector4 v) { SetVector(Shader::PropertyToID(name), v); }
    void SetVector(int id, Vector4 v) { mVectors[id] = v; }
    Vector4 GetVector(const std::string& name) const { return GetVector(Shader::PropertyToID(name)); }
    Vector4 GetVector(int id) const;
    void SetColor(const std::string& name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    void SetColor(int id, Color c) { mColors[id] = c; }
    Color GetColor(const std::string& name) const { return GetColor(Shader::PropertyToID(name)); }
    Color GetColor(int id) const;

    // Every parameter by id, for drawing.
    const std::map<int, float>& floats() const { return mFloats; }
    const std::map<int, Vector4>& vectors() const { return mVectors; }
    const std::map<int, Color>& colors() const { return mColors; }

private:
    void Missing(int id, const char* kind) const;
    std::string mShader;
    std::map<int, float> mFloats;
    std::map<int, Vector4> mVectors;
    std::map<int, Color> mColors;
};

// Teaches the resources to load materials from JSON files.
void RegisterMaterialLoader();

}  // namespace engine
