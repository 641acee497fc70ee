// The enemy formation: read from its text file and spawned row by row, with the birth points
// and dismiss lines of a stage whose enemies march out of their castle.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "fmt/format.h"
#include "game/battle/BattleArmy.h"
#include "game/battle/SoldierController.h"
#include "game/boot/GameGlobal.h"
#include "game/boot/LevelChoice.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableRecords.h"

namespace zorby {

using engine::Vector3;

namespace {

// The '\r' matters for files with Windows line ends, since lines are split at '\n' only. For "
// 12\r" the first kept character is at 1 and the last at 2, so 2 - 1 + 1 = 2 characters remain.
std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r";
    const size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// The whole field as a decimal integer (spaces around it and a leading '+' allowed).
template <class T>
bool ParseWhole(std::string_view s, T& out) {
    // std::from_chars takes a leading '-' but no '+', so the plus is removed by hand.
    s = Trim(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Both tests are needed: ec catches text without digits and values too large for T, while the
    // end check rejects "12a", where parsing stops at the 'a'.
    return ec == std::errc() && end == s.data() + s.size();
}

// Returns at least one part, even for empty input, so lines[0] exists for the caller. Empty fields
// keep their place: "3,,7" gives "3", "" and "7". The parts are views into s, whose text must
// outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = s.find(sep, from);
        parts.push_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return parts;
        from = at + 1;
    }
}

bool UsableRate(float rate) { return std::isfinite(rate) && rate > 0.0f; }

// The stage's life rate; a missing or broken one would spawn enemies without HP.
float LifeRate(const brisko::BattleStageDefine* stage) {
    return stage && UsableRate(stage->HpRate) ? stage->HpRate : 1.0f;
}

}  // namespace

// The grid is emptied first, so each early return leaves the level without a formation rather than
// with the previous one. A campaign stage takes precedence over randomStageID, which is consulted
// only when CampaignStage finds nothing.
void BattleArmy::LoadEnemyFormation(int level) {
    mEnemyGrid.clear();
    mEnemyGridSize = 0;
    const auto& data = brisko::DataManager::Instance();
    std::string name;
    if (const brisko::BattleStageDefine* stage = brisko::CampaignStage(level)) {
        name = stage->FormationFileName;
    } else if (brisko::GameGlobal::randomStageID > 0) {
        if (const brisko::BattleStageDefine* stage = data.GetBattleStageByID(brisko::GameGlobal::randomStageID))
            name = stage->FormationFileName;
    } else if (level > GlobalConstant::MaxStageNum) {
        engine::Log::Error("超过80关，但没有产生随机关卡，找不到对应数据");
    } else {
        data.GetBattleStageByID(level);  // the lookup says which stage the tables lack
    }
    if (name.empty()) return;
    auto text = engine::Resources::Load<engine::TextAsset>(fmt::format(fmt::runtime(kFormationPath), name));
    if (!text) {
        engine::Log::Error("levelData not find the Formation file in resources filename is:" + name);
        return;
    }
    ParseFormation(text->text);
}

bool BattleArmy::ParseFormation(const std::string& text) {
    mEnemyGrid.clear();
    mEnemyGridSize = 0;
    if (text.empty()) {
        engine::Log::Error("formationArray length is 0");
        return false;
    }
    const std::vector<std::string_view> lines = Split(text, '\n');
    int n = 0;
    if (!ParseWhole(lines[0], n) || n < 1 || n > kMaxFormationSize) {
        engine::Log::Error("formation side length \"{}\" is not a number from 1 to {}; the level has no enemies",
                           std::string(Trim(lines[0])), kMaxFormationSize);
        return false;
    }
    mEnemyGridSize = n;
    mEnemyGrid.assign(n, std::vector<int64_t>(n, 0));
    // Line k is row n - k: the last line is row 0. Missing lines and fields stay empty; what
    // lies beyond the n x n square is not part of the formation.
    const int rows = std::min<int>(n, static_cast<int>(lines.size()) - 1);
    for (int k = 1; k <= rows; ++k) {
        const std::vector<std::string_view> fields = Split(lines[k], ',');
        std::vector<int64_t>& row = mEnemyGrid[n - k];
        const int columns = std::min<int>(n, static_cast<int>(fields.size()));
        for (int j = 0; j < columns; ++j) {
            int64_t id = 0;
            // Parsed into a local first: "12a" would put 12 into id and still fail, and the cell
            // must then stay 0.
            if (ParseWhole(fields[j], id)) row[j] = id;
        }
    }
    return true;
}

void BattleArmy::SpawnAllEnemies() {
    if (mEnemyGridSize <= 0) return;  // no formation, nothing to place
    if (!enemyArmySpawn) engine::Log::Error("BattleArmy has no enemyArmySpawn; the formation is anchored at the origin");
    const Vector3 anchor = enemyArmySpawn ? enemyArmySpawn->position() : Vector3::zero();
    // Reported once here, because LifeRate replaces such a rate with 1 silently for each enemy.
    if (mStageData && !UsableRate(mStageData->HpRate))
        engine::Log::Error("BattleStageDefine {} has HpRate {}; the enemies keep their table life", mStageData->ID,
                           mStageData->HpRate);
    const auto& data = brisko::DataManager::Instance();
    const int n = mEnemyGridSize;
    // Counts the enemies actually placed, not the cells, so an empty cell, an unknown id or a
    // failed spawn uses up no birth point.
    int k = 0;
    for (int i = 0; i < n && i < static_cast<int>(mEnemyGrid.size()); ++i) {
        for (int j = 0; j < n && j < static_cast<int>(mEnemyGrid[i].size()); ++j) {
            const int64_t id = mEnemyGrid[i][j];
            if (id <= 0) continue;
            const brisko::EnemyArmyDefine* row = data.GetEnemyArmyByID(id);
            if (!row) continue;  // the lookup logs the unknown id
            // Rows run back along -x and columns along -z. With n = 4 and the anchor at z = 0,
            // column 0 stands at 4 * 0.5 * 1.8 = 3.6 and column 3 at 3.6 - 5.4 = -1.8; row 2 lies
            // 3.6 behind the anchor in x.
            const Vector3 point(anchor.x - kEnemyPitch * i, kSpawnRayY, anchor.z + n * 0.5f * kEnemyPitch - kEnemyPitch * j);
            if (SpawnOneEnemy(point, *row, GetEnemyBornPos(k))) ++k;
        }
    }
    mEnemyIndex.Invalidate();

    // Dismiss lines only for a march-out with birth points: without any there is nowhere to
    // march from, and the enemies simply stand at their formation places.
    const size_t b = mEnemyBornPos.size();
    if (!mStageData || !(mStageData->TeamFightTime > 0.0f) || b == 0) return;
    // Enemies are taken in waves of one per birth point, and each wave shares one line. Three
    // birth points and seven enemies give waves of 3, 3 and 1. This relies on the list being in
    // spawn order, as SpawnOneEnemy appends it.
    for (size_t start = 0; start < mEnemySoldiers.size(); start += b) {
        const size_t end = std::min(start + b, mEnemySoldiers.size());
        // The zeros left by a short wave or an empty entry cannot change the result, since
        // CalculateDismissPosX starts its minimum at 0 anyway: -3.6, -5.4 and 0 give -5.4.
        std::vector<float> xs(b, 0.0f);
        for (size_t i = start; i < end; ++i)
            if (mEnemySoldiers[i]) xs[i - start] = mEnemySoldiers[i]->FormationPos.x;
        const float line = CalculateDismissPosX(xs);
        for (size_t i = start; i < end; ++i)
            if (mEnemySoldiers[i]) mEnemySoldiers[i]->SetDismissPos(line);
    }
}

Vector3 BattleArmy::GetEnemyBornPos(int k) const {
    // A negative k must be stopped before the cast to size_t, which would turn it into a huge
    // index.
    if (mEnemyBornPos.empty() || k < 0) return Vector3::zero();
    return mEnemyBornPos[static_cast<size_t>(k) % mEnemyBornPos.size()];
}

float BattleArmy::CalculateDismissPosX(const std::vector<float>& values) {
    float x = 0.0f;
    for (float v : values) x = std::min(x, v);
    return x;
}

SoldierController* BattleArmy::SpawnOneEnemy(Vector3 point, const brisko::EnemyArmyDefine& row, Vector3 bornPos) {
    engine::RaycastHit hit;
    // The ground is looked for before anything is instantiated, so a place without ground leaves
    // no object behind.
    if (!engine::Physics::Raycast(point, Vector3::down(), hit)) {
        engine::Log::Warning("BattleArmy no ground under enemy {} at {}; it is left out", row.ID, point.ToString());
        return nullptr;
    }
    const std::string path = fmt::format(fmt::runtime(kCharacterPath), row.ModelPrefab);
    auto prefab = engine::Resources::LoadPrefab(path);
    engine::GameObject* go = prefab ? engine::Instantiate(prefab, enemyArmySpawn.get()) : nullptr;
    if (!go) {
        engine::Log::Error("BattleArmy enemy {} has no template at {}; it is left out", row.ID, path);
        return nullptr;
    }
    // The ground height is raised to kMinSpawnY where needed: a hit at y = 0.05 gives 0.2, one at
    // 1.5 stays.
    const Vector3 formation(hit.point.x, std::max(hit.point.y, kMinSpawnY), hit.point.z);
    // An empty birth position means the enemy appears directly at its formation place. Otherwise
    // it starts at the birth point, and InitData still receives the formation place.
    const bool born = !brisko::Utils::IsEmpty(bornPos);
    engine::Transform* t = go->transform();
    t->set_position(born ? bornPos : formation);
    t->set_rotation(engine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    t->set_localScale(Vector3(row.ScaleNum, row.ScaleNum, row.ScaleNum));
    auto* unit = go->GetComponent<SoldierController>();
    if (!unit) {
        engine::Log::Error("BattleArmy template {} has no SoldierController; enemy {} stands as scenery", path, row.ID);
        // The object stays in the scene but joins no list, and the null result keeps k from
        // advancing.
        return nullptr;
    }
    unit->InitData(SoldierData::EnemyArmyData(row, LifeRate(mStageData)), this, born, formation);
    unit->DisableSoldier();
    // Appended directly instead of through AddSoldier, so no BATTLE_INFO goes out for each spawned
    // enemy; the index therefore has to be invalidated here as well.
    mEnemySoldiers.push_back(unit);
    mEnemyIndex.Invalidate();
    return unit;
}

}  // namespace zorby
