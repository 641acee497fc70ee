/*
 * Turns a stage's three parallel lists of names, positions and scales into objects in the scene.
 * Start picks the stage, Place checks each entry, records it in `placements` and starts a
 * coroutine, and LoadAndPlace looks the record up again once the template has loaded. The map
 * links the two halves, so it has to stay filled until the last load is done.
 */
#include "game/runner/AddObjToSceneController.h"

#include <charconv>
#include <memory>
#include <string_view>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/boot/LevelChoice.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/save/SaveManager.h"

namespace zorby {

using engine::Vector3;

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

// With a fallback of (1, 1, 1), "2; 3" gives (2, 3, 1), and "2;;5" gives (2, 1, 1) because the
// empty second field ends the reading.
Vector3 AddObjToSceneController::ParseVector(const std::string& text, Vector3 fallback) {
    Vector3 out = fallback;
    std::string_view rest = text;
    for (int k = 0; k < 3 && !rest.empty(); ++k) {
        const size_t semi = rest.find(';');
        const std::string_view field = Trim(rest.substr(0, semi));
        float v = 0.0f;
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
        // from_chars stops quietly at the first character it can't use, so the end check is what
        // rejects a field such as "1.5x".
        if (field.empty() || ec != std::errc() || end != field.data() + field.size()) break;
        out[k] = v;
        if (semi == std::string_view::npos) break;
        rest.remove_prefix(semi + 1);
    }
    return out;
}

void AddObjToSceneController::Start() {
    // The saved id is one below the stage number: 79 gives stage 80, the last to be decorated,
    // while 80 gives 81 and returns.
    const int level = brisko::SaveManager::Instance().playerConfig.curLevelID + 1;
    if (level > kLastStage) return;
    if (const auto* stage = brisko::CampaignStage(level)) Place(*stage);
}

void AddObjToSceneController::Place(const brisko::BattleStageDefine& stage) {
    for (size_t i = 0; i < stage.AddObjs.size(); ++i) {
        const std::string& name = stage.AddObjs[i];
        // The lists may differ in length; an entry lacking a position or a scale is skipped.
        const std::string pos = i < stage.ObjPositons.size() ? stage.ObjPositons[i] : "";
        const std::string scale = i < stage.ObjScales.size() ? stage.ObjScales[i] : "";
        if (name.empty() || pos.empty() || scale.empty()) continue;
        Placement placement{ParseVector(pos, Vector3::zero()), ParseVector(scale, Vector3::one())};
        if (!placements.emplace(name, placement).second) {
            engine::Log::Error("AddObjToSceneController: stage {} lists the decoration {} twice; the second is skipped",
                               stage.ID, name);
            continue;
        }
        const std::string path = fmt::format(fmt::runtime(GlobalConstant::PrefabMapResPath), name);
        if (!engine::Resources::System().Resolve(path, {".json"})) {
            engine::Log::Warning("AddObjToSceneController: stage {} has no decoration template at {}; skipped", stage.ID, path);
            continue;
        }
        StartCoroutine(LoadAndPlace(path));
    }
}

// `path` is taken by value because the coroutine outlives the local string in Place.
engine::Routine AddObjToSceneController::LoadAndPlace(std::string path) {
    std::shared_ptr<engine::ResourceRequest> request = engine::Resources::LoadAsync<engine::Prefab>(path);
    co_await request;
    auto prefab = request ? request->As<engine::Prefab>() : nullptr;
    // Found by the template's own name, which must equal the name in the stage record.
    auto it = placements.find(prefab ? prefab->name() : "");
    if (!prefab || !prefab->root() || it == placements.end()) {
        engine::Log::Warning("AddObjToSceneController: the decoration {} did not load as a template; skipped", path);
        co_return;
    }
    engine::GameObject* go = engine::Instantiate(prefab, transform());
    go->transform()->set_position(it->second.pos);
    go->transform()->set_localScale(it->second.scale);
}

void AddObjToSceneController::OnDestroy() {
    // Loads still waiting are stopped first, as they would read `placements` when they resume.
    StopAllCoroutines();
    placements.clear();
}

}  // namespace zorby
