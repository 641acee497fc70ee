// The level side of the battle controller: what the stage of the level puts on the field
// before anything is played, and the hand-over of the scene to the next level once the
// result has been paid.
#include <charconv>
#include <string>
#include <string_view>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/AsyncOperation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/battle/MonsterController.h"
#include "game/boot/GameGlobal.h"
#include "game/boot/LevelChoice.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/save/SaveManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// "x;y;z" as a point; false unless there are exactly three numbers.
bool ParsePoint(std::string_view text, Vector3& out) {
    float v[3];
    for (int k = 0; k < 3; ++k) {
        const size_t semi = text.find(';');
        if ((k < 2) != (semi != std::string_view::npos)) return false;
        const std::string_view field = Trim(text.substr(0, semi));
        const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v[k]);
        if (field.empty() || ec != std::errc() || end != field.data() + field.size()) return false;
        if (semi != std::string_view::npos) text.remove_prefix(semi + 1);
    }
    out = Vector3(v[0], v[1], v[2]);
    return true;
}

}  // namespace

void BattleController::Start() {
    const int level = brisko::SaveManager::Instance().playerConfig.NextLevel();
    auto& data = brisko::DataManager::Instance();
    mStageData = nullptr;
    if ((mStageData = brisko::CampaignStage(level))) {
        LoadRunnerObject(*mStageData);
    } else if (brisko::GameGlobal::randomStageID > 0) {
        // A random stage lends its course and its formation only: no birth points, team-skill
        // time or life rate beyond the campaign.
        if (const auto* stage = data.GetBattleStageByID(brisko::GameGlobal::randomStageID)) LoadRunnerObject(*stage);
    }
    mEnemyBornPos.clear();
    if (mStageData && mStageData->TeamFightTime > 0.0f) ParseEnemyBornPos(*mStageData);
    CreateKnightFormationBg();
    CreateRecycleArea();
    LoadKnightFormation();
    LoadEnemyFormation(level);
    SpawnAllEnemies();
    BattlePowerStatus();
    EventBus::Broadcast(MsgType::FALL_FLAG_BEGIN);
}

void BattleController::ParseEnemyBornPos(const brisko::BattleStageDefine& stage) {
    mEnemyBornPos.clear();
    for (const std::string& entry : stage.EnemyBornPos) {
        Vector3 p;
        if (ParsePoint(entry, p))
            mEnemyBornPos.push_back(p);
        else
            engine::Log::Error("BattleController: stage {} birth point '{}' is not x;y;z; skipped", stage.ID, entry);
    }
}

void BattleController::LoadRunnerObject(const brisko::BattleStageDefine& stage) {
    if (stage.RunObstacle.empty()) {
        engine::Log::Warning("BattleController: stage {} names no runner course; the level goes on without it", stage.ID);
        return;
    }
    const std::string path = fmt::format(fmt::runtime(GlobalConstant::ObstaclePrefabName), stage.RunObstacle);
    if (!engine::Resources::System().Resolve(path, {".json"})) {
        engine::Log::Warning("BattleController: no runner course at {} for stage {}; the level goes on without it", path,
                             stage.ID);
        return;
    }
    auto prefab = engine::Resources::LoadPrefab(path);
    engine::GameObject* course = prefab ? engine::Instantiate(prefab) : nullptr;
    if (!course) {
        engine::Log::Error("BattleController: the runner course {} did not load; the level goes on without it", path);
        return;
    }
    const auto& pos = stage.RunObstaclePos;
    if (pos.size() >= 3)
        course->transform()->set_position(Vector3(pos[0], pos[1], pos[2]));
    else if (!pos.empty())
        engine::Log::Error("BattleController: stage {} RunObstaclePos has {} numbers, not x, y and z; the course "
                           "stays where its template puts it",
                           stage.ID, pos.size());
    mRunnerObject = course;
}

// ---- teardown ----

void BattleController::DestroyBattle() {
    // The result panel pays once, but a second END_BATTLE must not draw a second random
    // stage or load a second scene.
    if (mTornDown) return;
    mTornDown = true;
    StopCoroutine(mWalkOutRoutine);
    StopCoroutine(mCameraRoutine);
    CheckEnemyReady = false;
    mBattleStarted = false;
    knightSpawn = nullptr;
    knightCellBgTran = nullptr;
    enemyArmySpawn = nullptr;
    DestroyCellBg();
    mKnightSoldiers.clear();
    mEnemySoldiers.clear();
    mMonsterSoldiers.reset();
    for (auto& cell : mAllyCells)
        if (cell) cell->AllyDestroy();
    mAllyCells.clear();
    DestroyAllEffect();
    LoadNextLevelScene();
}

void BattleController::LoadNextLevelScene() {
    // The next level after a win, the same one after a loss: the record says which, and
    // past the campaign every entry draws a fresh random stage.
    const brisko::BattleStageDefine* stage = brisko::ChooseNextStage();
    if (stage) mNextScene = engine::SceneManager::LoadSceneAsync(stage->SceneName);
    if (mNextScene) return;
    // Nowhere to go is no reason to leave the player on a finished battle: the level
    // starts over from its own scene.
    const std::string& current = gameObject()->scene()->name();
    engine::Log::Error("BattleController: no scene for level {}; {} is loaded again",
                       brisko::SaveManager::Instance().playerConfig.NextLevel(), current);
    mNextScene = engine::SceneManager::LoadSceneAsync(current);
}

}  // namespace zorby
