/*
 * Builds the player's square formation grid on the ground, fills it from the saved record and
 * converts between cell indices and world points. Rows run along +x and columns along -z from
 * mGridStartPos, and index = column + mGridSize * row links the cells, the tiles and the record.
 * Awake sets the grid size and hooks up events and drag callbacks; CreateKnightFormationBg then
 * fixes the start position and makes cells and tiles, which the recycle strip and
 * LoadKnightFormation depend on. Later changes arrive mostly as events that rebuild cells or
 * restyle tiles. OnDestroy undoes the hooks.
 */
#include "game/grid/BattleController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/AllyController.h"
#include "game/grid/DragDropController.h"
#include "game/core/Utils.h"
#include "game/data/TableData.h"
#include "game/grid/FormationBgController.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

void BattleController::DeclareFields(engine::FieldTable& t) {
    t.Field("knightSpawn", &BattleController::knightSpawn)
        .Field("knightCellBgTran", &BattleController::knightCellBgTran)
        .Field("enemyArmySpawn", &BattleController::enemyArmySpawn);
}

namespace {

// Every event the controller listens to, with its handler; one list for both directions.
template <class Fn>
void ForEachSubscription(Fn&& fn) {
    // The handlers take different parameters, so fn has to accept the method pointer generically,
    // as the auto lambdas in Awake and OnDestroy do. A handler's parameters need to fit what is
    // broadcast: BUY_SOLDIER, for example, carries a soldier ID and a cell index.
    fn(MsgType::REFRESH_All_KNIGHT_CELL, &BattleController::RefreshKnightCell);
    fn(MsgType::RefreshArmyCellBg, &BattleController::RecoverAllCell);
    fn(MsgType::BUY_SOLDIER, &BattleController::BuySoldier);
    fn(MsgType::SHOW_GUIDE_PANEL, &BattleController::CheckMergeSolider);
    fn(MsgType::CAMP_PANEL_HEIGHT, &BattleController::RecordCampPanelHeight);
    fn(MsgType::CAMP_PANEL_MOVE_DOWN, &BattleController::CloseCamp);
    fn(MsgType::ShowCanMergeEffect, &BattleController::ShowMergeEffect);
    fn(MsgType::ShowCanUnlockGrid, &BattleController::OnShowCanUnlockGrid);
    fn(MsgType::FindNextUnlockGrid, &BattleController::OnFindNextUnlockGrid);
    fn(MsgType::PLAY_UNLOCK_GRID_FX, &BattleController::PlayUnlockGridFx);
    fn(MsgType::BEGIN_BATTLE, &BattleController::BeginBattle);
    fn(MsgType::AFTER_VS_BEGIN_BATTLE, &BattleController::AfterVSBeginBattle);
    fn(MsgType::CAMERA_ARRIVED, &BattleController::Fight);
    fn(MsgType::END_BATTLE, &BattleController::DestroyBattle);
    fn(MsgType::PLAY_KILL_SOUND, &BattleController::PlayKillSound);
}

}  // namespace

// Sets mGridSize before anything else of the grid is used; until then it is 0 and the index
// arithmetic would divide by zero.
void BattleController::Awake() {
    BattleArmy::Awake();
    mGridSize = GlobalConstant::PlayerMaxGird;
    // Permanent, or the purge after this scene's own load would drop the subscriptions.
    ForEachSubscription([this](const std::string& name, auto method) {
        EventBus::MarkPermanent(name);
        EventBus::Subscribe(name, this, method);
    });
    mSubscribed = true;
    // The lambdas hold a raw pointer to this controller, so OnDestroy has to clear them before the
    // object is gone.
    DragDropController::SetEvent([this](Vector3 p) { OnDragStart(p); }, [this](Vector3 p) { OnDraging(p); },
                                 [this](Vector3 d) { OnDeltaDraging(d); }, [this](Vector3 p) { OnDragEnd(p); });
    // These only start background loads, so the templates are not available yet when Awake
    // returns.
    mLoadPromptMerge = engine::Resources::LoadAsync<engine::Prefab>(GlobalConstant::PromptMerge_Knight);
    mLoadLevelUp = engine::Resources::LoadAsync<engine::Prefab>(GlobalConstant::LevelUp_Knight);
    mLoadCreate = engine::Resources::LoadAsync<engine::Prefab>(GlobalConstant::Create_Knight);
    brisko::SoundManager::Instance().PlayMusicByName(GlobalConstant::battle_bgm, true);
}

void BattleController::OnDestroy() {
    BattleArmy::OnDestroy();
    // Skips the cleanup when Awake never subscribed or when it has already run once.
    if (!mSubscribed) return;
    // The events are marked permanent, so a purge will not drop these handlers; without this step
    // they would keep pointing at a destroyed controller.
    ForEachSubscription([this](const std::string& name, auto method) { EventBus::Unsubscribe(name, this, method); });
    DragDropController::ClearAll();
    DestroyAllEffect();
    mSubscribed = false;
}

void BattleController::InitGrid() {
    if (!knightSpawn || !knightCellBgTran) {
        // Without the scene anchors the cells fall back to the scene root and row 0 to x = 0.
        engine::Log::Error("BattleController '{}' is missing knightSpawn or knightCellBgTran", gameObject()->name());
    }
    const float startX = knightCellBgTran ? knightCellBgTran->position().x : 0.0f;
    // Centres the columns on z = 0. With a grid size of 5 and a pitch of 4 this is 10 - 2 = 8, so
    // the column centres lie at z = 8, 4, 0, -4 and -8.
    mGridStartPos = Vector3(startX, mSoldierY, mGridSize * mKnightGridScaleSize * 0.5f - mKnightGridScaleSize * 0.5f);
}

// The ray starts at height 10 and has no layer filter, so it can stop on any collider below that,
// not just on the ground. hit is left unchanged on a miss.
bool BattleController::GroundBelow(float x, float z, Vector3& hit) const {
    engine::RaycastHit h;
    if (!engine::Physics::Raycast({x, mSoldierY, z}, Vector3::down(), h)) return false;
    hit = h.point;
    return true;
}

// The local position is provisional, since InitData moves the cell to its ground point. The
// rotation is reset before the component is added, because AllyController::Awake turns the cell
// relative to what it finds. Without ground the cell ends up at the world origin.
AllyController* BattleController::CreatePlacedCell(int index) {
    engine::GameObject* go = engine::GameObject::Create("AllyCell" + std::to_string(index));
    go->transform()->SetParent(knightSpawn.get(), false);
    go->transform()->set_localPosition(Vector3::zero());
    go->transform()->set_localRotation(engine::Quaternion::identity());
    auto* cell = go->AddComponent<AllyController>();
    cell->InitData(index, -1, GridIndexToPosition(index), this);
    return cell;
}

void BattleController::CreateKnightFormationBg() {
    InitGrid();
    auto& player = brisko::SaveManager::Instance().playerConfig;
    mFormationBgPrefab = engine::Resources::LoadPrefab(kFormationBgPath);
    if (!mFormationBgPrefab) engine::Log::Error("BattleController no tile template at {}; the grid has no tiles", kFormationBgPath);
    // Both lists get their full size at once, so a cell without a tile keeps an empty entry and
    // the indices of the others still match.
    mAllyCells.assign(CellCount(), nullptr);
    mKnightGridBgs.assign(CellCount(), nullptr);
    for (int r = 0; r < mGridSize; ++r) {
        for (int c = 0; c < mGridSize; ++c) {
            // With a grid size of 5, row 2 and column 3 give index 13, whose ray goes down 8 units
            // beyond the start in x and 12 below it in z.
            const int index = c + mGridSize * r;
            // Made before its tile, so the unfiltered ground ray of this cell cannot land on that
            // tile. The cell exists even when the tile is skipped below.
            mAllyCells[index] = CreatePlacedCell(index);
            Vector3 hit;
            if (!mFormationBgPrefab ||
                !GroundBelow(mGridStartPos.x + mKnightGridScaleSize * r, mGridStartPos.z - mKnightGridScaleSize * c, hit))
                continue;
            engine::GameObject* tile = engine::Instantiate(mFormationBgPrefab, knightCellBgTran.get());
            if (!tile) continue;
            tile->transform()->set_position({hit.x, std::max(hit.y, kTileMinY), hit.z});
            // At a side of 3.75 on a pitch of 4, neighbouring tiles are 0.25 apart.
            tile->transform()->set_localScale({kTileSize, 0.1f, kTileSize});
            auto* bg = tile->GetComponent<FormationBgController>();
            if (!bg) {
                engine::Log::Error("BattleController tile template {} has no FormationBgController", kFormationBgPath);
                continue;
            }
            mKnightGridBgs[index] = bg;
            if (player.IsLock(index)) bg->SetMatLock();
        }
    }
}

// Needs the start position from InitGrid. mRecycleArea is set as the last step, so each early
// return leaves it empty and PosInRecycleGrid then answers false.
void BattleController::CreateRecycleArea() {
    mRecycleArea = nullptr;
    Vector3 hit;
    // For a grid size of 5 this is 20 units beyond row 0, one pitch past the last row at 16, and z
    // = 8 - 8 = 0, the middle of the columns.
    if (!GroundBelow(mGridStartPos.x + mGridSize * mKnightGridScaleSize,
                     mGridStartPos.z + (mGridSize - 1) * mKnightGridScaleSize * -0.5f, hit)) {
        engine::Log::Warning("BattleController no ground for the recycle strip; selling is off");
        return;
    }
    auto prefab = engine::Resources::LoadPrefab(kRecycleBgPath);
    engine::GameObject* strip = prefab ? engine::Instantiate(prefab, knightCellBgTran.get()) : nullptr;
    if (!strip) {
        engine::Log::Error("BattleController no recycle strip template at {}; selling is off", kRecycleBgPath);
        return;
    }
    // Adds the minimum height to the ground height, whereas tiles use the larger of the two.
    strip->transform()->set_position({hit.x, hit.y + kTileMinY, hit.z});
    strip->transform()->set_localScale({kTileSize, 0.1f, mGridSize * kTileSize});
    // Hidden until a drag needs it. The drop test looks at its position, not at whether it is
    // visible.
    strip->SetActive(false);
    mRecycleArea = strip;
}

// Adds figures without clearing, so the cells must be empty when it runs.
void BattleController::LoadKnightFormation() {
    const auto& cells = brisko::SaveManager::Instance().playerConfig.armyCells;
    auto& data = brisko::DataManager::Instance();
    // The record and the grid may differ in size; only indices present in both are used.
    const int n = std::min<int>(static_cast<int>(cells.size()), CellCount());
    for (int i = 0; i < n; ++i) {
        if (cells[i].armyID <= 0) continue;
        const brisko::KnightArmyDefine* row = data.GetKnightArmyByID(cells[i].armyID);
        if (!row) {
            // The lookup logs the unknown id; the cell stays empty on screen, the record untouched.
            continue;
        }
        PlaceSoldier(i, *row);
    }
}

// Splits the index back into row and column: 13 on a grid of 5 gives row 2, column 3. A zero
// result cannot be told apart from real ground at the origin.
Vector3 BattleController::GridIndexToPosition(int index) const {
    const int r = index / mGridSize, c = index % mGridSize;
    Vector3 hit;
    if (!GroundBelow(mGridStartPos.x + mKnightGridScaleSize * r, mGridStartPos.z - mKnightGridScaleSize * c, hit))
        return Vector3::zero();
    return hit;
}

// Distances are taken without sign, so a point on the wrong side of the start would be mirrored
// into the grid; check PosInGrid first. On a grid of 5, a point 7.5 beyond the start in x and 11
// below it in z gives 1.875 and 2.75, rounded to row 2 and column 3, index 13.
int BattleController::PositionToGridIndex(Vector3 p) const {
    const float inv = 1.0f / mKnightGridScaleSize;
    return engine::Mathf::RoundToInt(std::fabs(p.x - mGridStartPos.x) * inv) * mGridSize +
           engine::Mathf::RoundToInt(std::fabs(p.z - mGridStartPos.z) * inv);
}

// Reaches half a pitch past the outer cell centres. With a grid size of 5 that is x from start - 2
// to start + 18 and z from -10 to 10.
bool BattleController::PosInGrid(Vector3 p) const {
    const float half = mKnightGridScaleSize * 0.5f, span = mGridSize * mKnightGridScaleSize;
    const float minX = mGridStartPos.x - half, maxZ = mGridStartPos.z + half;
    return p.x >= minX && p.x <= minX + span && p.z >= maxZ - span && p.z <= maxZ;
}

bool BattleController::PosInRecycleGrid(Vector3 p) const {
    if (!mRecycleArea) return false;
    const Vector3 s = mRecycleArea->transform()->position();
    return std::fabs(p.x - s.x) <= kTileSize * 0.5f && std::fabs(p.z - s.z) <= mGridSize * kTileSize * 0.5f;
}

// A point on the far edge is 4.5 pitches from the start on a grid of 5, so its cell hangs on how
// the half is rounded; the range check turns an index past the last cell into -1.
int BattleController::GridIndexAt(Vector3 p) const {
    if (!PosInGrid(p)) return -1;
    const int index = PositionToGridIndex(p);
    return index >= 0 && index < CellCount() ? index : -1;
}

bool BattleController::ScreenToGround(Vector3 screen, Vector3& hit) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::RaycastHit h;
    // Restricting the ray to the ground layer keeps objects on other layers, standing between
    // camera and ground, from catching it.
    const int mask = engine::LayerMask::GetMask({GlobalConstant::LayerName_Ground});
    if (!engine::Physics::Raycast(cam->ScreenPointToRay(screen), h, kPointerRayLength, mask)) return false;
    hit = h.point;
    return true;
}

// Does not empty the cell first. False means no such cell, or a stack for which no figure could be
// made.
bool BattleController::PlaceSoldier(int index, const brisko::KnightArmyDefine& row) {
    AllyController* cell = GetAllyCell(index);
    if (!cell) {
        engine::Log::Error("BattleController PlaceSoldier no cell at index {}", index);
        return false;
    }
    return cell->SetAllyInfo(row);
}

// Accepts any index, so the -1 from GridIndexAt can be passed on directly and yields no cell.
AllyController* BattleController::GetAllyCell(int index) const {
    if (index < 0 || index >= static_cast<int>(mAllyCells.size())) return nullptr;
    return mAllyCells[index].get();
}

Vector3 BattleController::GetAllyCellPosition(int index) const {
    AllyController* cell = GetAllyCell(index);
    return cell ? cell->transform()->position() : Vector3::zero();
}

Vector3 BattleController::GetRecyclePos() const {
    return mRecycleArea ? mRecycleArea->transform()->position() : Vector3::zero();
}

Vector3 BattleController::GetFirstKnightPos() const { return GetAllyCellPosition(0); }

Vector3 BattleController::GetEndKnightPos() const { return GetAllyCellPosition(CellCount() - 1); }

// Order matters: old figures and their hints go first, the record refills the cells, and the hints
// are then worked out from the new stacks. ClearSoldier keeps the cell objects, so the entries of
// mAllyCells stay valid.
void BattleController::RefreshKnightCell() {
    for (auto& cell : mAllyCells)
        if (cell) cell->ClearSoldier();
    DestroyAllEffect();
    LoadKnightFormation();
    ShowMergeEffect(true);
}

void BattleController::RecoverAllCell() {
    const auto& player = brisko::SaveManager::Instance().playerConfig;
    for (size_t i = 0; i < mKnightGridBgs.size(); ++i) {
        FormationBgController* bg = mKnightGridBgs[i].get();
        // Tiles showing an unlock sign or a level keep it; resetting their material here would
        // wipe the hint.
        if (!bg || bg->IsCanUnlock || bg->IsShowUnlockLevel) continue;
        if (player.IsLock(static_cast<int32_t>(i))) bg->SetMatLock();
        else bg->SetMatNormal();
    }
}

// With the list emptied, GetCellBg returns none for each index, so later unlock events find no
// tile to change.
void BattleController::DestroyCellBg() {
    for (auto& bg : mKnightGridBgs)
        if (bg) engine::Object::Destroy(bg->gameObject());
    mKnightGridBgs.clear();
}

FormationBgController* BattleController::GetCellBg(int index) const {
    if (index < 0 || index >= static_cast<int>(mKnightGridBgs.size())) return nullptr;
    return mKnightGridBgs[index].get();
}

void BattleController::OnShowCanUnlockGrid(int index) {
    FormationBgController* bg = GetCellBg(index);
    AllyController* cell = GetAllyCell(index);
    // A cell that already holds a stack is left alone even if it was announced as unlockable.
    if (bg && cell && cell->IsEmpty()) bg->SetCanUnlock();
}

// Walks the stages in table order and stops at the first one that yields a usable tile, so at most
// one level hint is set per call. "First" therefore means first in the table, not the lowest ID.
void BattleController::OnFindNextUnlockGrid() {
    auto& player = brisko::SaveManager::Instance().playerConfig;
    // Cells already waiting to be opened take precedence over a hint about a later level.
    if (player.GetOpenArmyCellCount() > 0) return;
    const auto* tables = brisko::DataManager::Instance().csvData.get();
    if (!tables) return;
    const int level = player.NextLevel();
    for (const auto& stage : tables->BattleStage) {
        if (stage.ID <= level || stage.StageType != kGridUnlockStageType || stage.UnlockItemValue.empty()) continue;
        // Keeps the part before the first '|': "12|13" gives "12". Without a '|', find returns
        // npos and the whole text is taken.
        const std::string first = stage.UnlockItemValue.substr(0, stage.UnlockItemValue.find('|'));
        int index = -1;
        const auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), index);
        // The whole text must be a number. For "12a" the parse stops at the 'a', so end differs
        // from the end of the text and the stage is skipped; from_chars reports errors without
        // throwing.
        if (ec != std::errc() || end != first.data() + first.size()) continue;
        // An index off the grid or without a tile does not end the search; the next stage is
        // tried.
        if (FormationBgController* bg = GetCellBg(index)) {
            bg->SetLevelInfo(static_cast<int>(stage.ID));
            return;
        }
    }
}

void BattleController::PlayUnlockGridFx(int index) {
    if (FormationBgController* bg = GetCellBg(index)) {
        // The tile gets its free look before the next hint is sought. That search also runs after
        // the error branch, so a bad index does not stop later hints.
        bg->SetMatNormal();
        brisko::Utils::PlayEffectWithName(GlobalConstant::PromptMerge_Knight, bg->transform(), 0.0f);
    } else {
        engine::Log::Error("exit erro data:CheckGirdUnLock");
    }
    OnFindNextUnlockGrid();
}

}  // namespace zorby
