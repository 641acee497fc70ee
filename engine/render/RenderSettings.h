#pragma once
// Fog and ambient light per scene, read from the scene file's "settings" object:
//   {"fog": true, "fogColor": "#A0C8E6", "fogMode": "Linear", "fogDensity": 0.02,
//    "fogStartDistance": 10, "fogEndDistance": 80, "ambientLight": [0.4, 0.4, 0.4]}
// Other keys of that object belong to other services and are left alone.
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/core/Engine.h"

namespace engine {

class Scene;

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct SceneRenderSettings {
    bool fog = false;
    Color fogColor = Color(0.5f, 0.5f, 0.5f, 1.0f);
    FogMode fogMode = FogMode::ExponentialSquared;
    float fogDensity = 0.01f;
    float fogStartDistance = 0.0f;
    float fogEndDistance = 300.0f;
    Color ambientLight = Color(0.2f, 0.2f, 0.2f, 1.0f);
};

// Keeps each loaded scene's settings; game code changes them at run time (a fog fade).
class RenderSettingsStore : public EngineService {
public:
    explicit RenderSettingsStore(Engine& engine);
    ~RenderSettingsStore() override;
    // The scene's settings, read from its file the first time they are asked for.
    SceneRenderSettings& Of(Scene& scene);

private:
    Engine& mEngine;
    std::unordered_map<int, SceneRenderSettings> mByScene;  // by scene handle
    int mUnloadHook = 0;
};

// Static facade over the active scene's settings.
struct RenderSettings {
    static SceneRenderSettings& active();
    static bool fog() { return active().fog; }
    static void set_fog(bool on) { active().fog = on; }
    static Color fogColor() { return active().fogColor; }
    static void set_fogColor(Color c) { active().fogColor = c; }
    static FogMode fogMode() { return active().fogMode; }
    static void set_fogMode(FogMode m) { active().fogMode = m; }
    static float fogDensity() { return active().fogDensity; }
    static void set_fogDensity(float d) { active().fogDensity = d; }
    static float fogStartDistance() { return active().fogStartDistance; }
    static void set_fogStartDistance(float d) { active().fogStartDistance = d; }
    static float fogEndDistance() { return active().fogEndDistance; }
    static void set_fogEndDistance(float d) { active().fogEndDistance = d; }
    static Color ambientLight() { return active().ambientLight; }
    static void set_ambientLight(Color c) { active().ambientLight = c; }
};

}  // namespace engine
