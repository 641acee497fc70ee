/*
 * Gives each scene one editable copy of its fog and ambient light, parsed on first request and
 * dropped when the scene unloads. The static facade looks up the current engine and active scene
 * on every call, so it follows scene switches.
 */
#include "engine/render/RenderSettings.h"

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

namespace engine {
namespace {

SceneRenderSettings Read(const Scene& scene) {
    SceneRenderSettings out;
    const nlohmann::json& j = scene.settings();
    // A scene without settings is normal and gets the defaults silently; a value of the wrong kind
    // is logged.
    if (j.is_null()) return out;
    LoadContext ctx;
    ctx.file = "Scenes/" + scene.name() + ".json";
    if (!j.is_object()) {
        ctx.objectPath = "settings";
        ctx.Error("expected an object; the default fog and light are used");
        return out;
    }
    // An absent key leaves the member's default. decay_t strips the reference from the member's
    // type so that the matching codec is picked.
    auto read = [&](const char* key, auto& member) {
        if (!j.contains(key)) return;
        ctx.objectPath = std::string("settings.") + key;
        FieldCodec<std::decay_t<decltype(member)>>::Read(j[key], member, ctx);
    };
    read("fog", out.fog);
    read("fogColor", out.fogColor);
    read("fogMode", out.fogMode);
    read("fogDensity", out.fogDensity);
    read("fogStartDistance", out.fogStartDistance);
    read("fogEndDistance", out.fogEndDistance);
    read("ambientLight", out.ambientLight);
    return out;
}

}  // namespace

RenderSettingsStore::RenderSettingsStore(Engine& engine) : mEngine(engine) {
    // The hook captures this, so the destructor has to remove it.
    mUnloadHook = engine.scenes().sceneUnloaded.Add([this](Scene& s) { mByScene.erase(s.handle()); });
}

RenderSettingsStore::~RenderSettingsStore() { mEngine.scenes().sceneUnloaded.Remove(mUnloadHook); }

SceneRenderSettings& RenderSettingsStore::Of(Scene& scene) {
    auto it = mByScene.find(scene.handle());
    // Adding other scenes leaves earlier references valid, as unordered_map never moves its
    // elements; unloading the scene ends them.
    if (it == mByScene.end()) it = mByScene.emplace(scene.handle(), Read(scene)).first;
    return it->second;
}

SceneRenderSettings& RenderSettings::active() {
    Engine& e = Engine::Current();
    return e.GetService<RenderSettingsStore>().Of(e.scenes().activeScene());
}

}  // namespace engine
