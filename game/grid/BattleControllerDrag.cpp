// The drag side of the battle controller: picking stacks up, following the finger, the drop
// outcomes, placing bought soldiers, the merge hints and guide, and the camera pan in a fight.
#include <algorithm>
#include <map>

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/boot/LevelChoice.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/sound/SoundManager.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/grid/FormationBgController.h"
#include "game/save/SaveManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

namespace {

// Carries one stack from touch to drop through the shared mDragAlly: OnDragStart sets it,
// OnDraging moves it, and OnDragEnd or a hand-over to the camp panel clears it. closeMergeTouch
// decides what a gesture means: while it is false stacks can be moved, and while it is true
// OnDeltaDraging pans the camera instead. The recycle strip doubles as the sign that a stack is
// lifted, so each way out of a drag has to hide it. Merge hints live in mMergeEffects, at most one
// per cell index, and are rebuilt from what the cells hold. Soldier draws read the stage's drop
// lists and return 0 when nothing can be drawn.
brisko::PlayerConfig& Player() { return brisko::SaveManager::Instance().playerConfig; }

void PlaySound(const std::string& path) { brisko::SoundManager::Instance().PlaySoundByName(path, false); }

// Takes the template out of a finished background load; the request is dropped then.
void TakeLoaded(std::shared_ptr<engine::ResourceRequest>& request, std::shared_ptr<engine::Prefab>& out,
                const std::string& path) {
    // Update polls this each frame. A null request means nothing is pending, so a load that has
    // been taken is not taken again.
    if (!request || !request->isDone()) return;
    out = request->As<engine::Prefab>();
    if (!out) engine::Log::Error("BattleController effect template {} did not load; that effect is skipped", path);
    // Dropped after a failed load too, so the error is logged once and not on each frame.
    request.reset();
}

// The drop row of the stage being prepared: the level's own, else that of the last designed
// level before it (beyond the campaign, or where the tables stop short).
const brisko::BattleStageDefine* DropStage() {
    for (int level = std::min(Player().NextLevel(), GlobalConstant::MaxStageNum); level >= 1; --level)
        if (const auto* stage = brisko::CampaignStage(level)) return stage;
    engine::Log::Error("BattleController: no designed stage to draw soldiers from");
    return nullptr;
}

}  // namespace

// Until a load finishes its template stays null, which is why the code that plays these effects
// tests the template first.
void BattleController::TakeEffectTemplates() {
    TakeLoaded(mLoadPromptMerge, mPrefabEffect_PromptMerge, GlobalConstant::PromptMerge_Knight);
    TakeLoaded(mLoadLevelUp, mPrefabEffect_LevelUp, GlobalConstant::LevelUp_Knight);
    TakeLoaded(mLoadCreate, mPrefabEffect_Create, GlobalConstant::Create_Knight);
}

bool BattleController::PointerOverUI(Vector3 screen) {
    return !engine::EventSystem::current().RaycastAll({screen.x, screen.y}).empty();
}

// ---- picking up ----

void BattleController::OnDragStart(Vector3 screen) {
    // Fight sets this flag and EndGame clears it, so no stack can be picked up while the fight
    // runs.
    if (closeMergeTouch) return;
    // This drag starts on the field and not in the camp panel; DropOnGrid passes the flag on to
    // ExchangeAlly.
    IsDragUIFromBegin = false;
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    // A press on the screen's widgets is theirs; a camp entry is picked up by the camp panel.
    if (PointerOverUI(screen)) return;
    Vector3 hit;
    if (!ScreenToGround(screen, hit)) return;
    const int index = GridIndexAt(hit);
    AllyController* cell = GetAllyCell(index);
    if (!cell) return;
    if (cell->IsEmpty()) {
        // An empty cell has nothing to lift, so the press can only offer the unlock panel, and
        // only where the tile allows it.
        const FormationBgController* bg = GetCellBg(index);
        if (bg && bg->IsCanUnlock) EventBus::Broadcast(MsgType::SHOW_UNLOCK_GRID_PANEL, false);
        mDragAlly = nullptr;
        return;
    }
    mDragAlly = cell;
    // A strip that is already up means a stack is on display, so nothing is lifted a second time.
    // The null test also covers PickUp, which uses mRecycleArea without checking it.
    if (mRecycleArea && !mRecycleArea->activeSelf()) PickUp(cell);
}

void BattleController::PickUp(AllyController* cell) {
    cell->SelectedAlly();
    mRecycleArea->SetActive(true);
    EventBus::Broadcast(MsgType::RECYCLE_INIT, GetRecyclePos());
    EventBus::Broadcast(MsgType::SHOW_STAR_INFO, cell->transform(), cell->GetQualityLv());
    // The stack's own index goes along so that its cell gets no new hint as its own partner.
    ShowCanMergeCell(cell->soldierID(), cell->Grid3dIndex());
}

// ---- dragging ----

void BattleController::OnDraging(Vector3 screen) {
    if (closeMergeTouch) return;
    AllyController* drag = mDragAlly.get();
    if (!drag) return;
    // The hand-over ends the field drag: with mDragAlly null, OnDragEnd returns early, so the star
    // info, the strip and the cell marks must be cleared here. The broadcast comes first because
    // it still reads the ids and indexes from the stack.
    if (OverCampPanel(screen)) {
        // The camp panel shows the stack as one of its entries while the finger is over it.
        EventBus::Broadcast(MsgType::CAMP_SHOW_TEMP_CELL, drag->soldierID(), engine::Vector2(screen.x, screen.y),
                            drag->Grid3dIndex(), drag->GridIndex());
        drag->HideDragAlly();
        mDragAlly = nullptr;
        EventBus::Broadcast(MsgType::HIDE_STAR_INFO);
        HideRecycleStrip();
        EventBus::Broadcast(MsgType::RECYCLE_HIDE);
        RecoverAllCell();
        return;
    }
    Vector3 hit;
    if (!ScreenToGround(screen, hit)) return;
    if (!drag->gameObject()->activeSelf()) drag->gameObject()->SetActive(true);
    drag->Moving(hit);
    // The strip is tested before the cells: over it the player sees the gold for the stack, and
    // the merge state is left alone.
    if (PosInRecycleGrid(hit)) {
        EventBus::Broadcast(MsgType::RECYCLE_GOLD, drag->RecycleGold());
        return;
    }
    if (AllyController* over = GetAllyCell(GridIndexAt(hit))) {
        // A stack hovering over its own cell is no merge with itself, so it is treated like an
        // empty cell.
        if (over->IsEmpty() || over == drag)
            EventBus::Broadcast(MsgType::HIDE_MERGE_STATE);
        else
            EventBus::Broadcast(MsgType::SHOW_MERGE_STATE, over->CheckMerge(drag));
    }
    EventBus::Broadcast(MsgType::RECYCLE_INFO);
}

// The gate is the reverse of the other drag methods: this one works only while closeMergeTouch is
// set. Screen movement is turned onto the ground axes and the height stays fixed. With a drag
// speed of 0.01, a delta of (100, 50) moves the camera by +0.5 in x and -1 in z.
void BattleController::OnDeltaDraging(Vector3 delta) {
    if (!closeMergeTouch) return;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const Vector3 p = cam->transform()->position();
    const Vector3 moved(p.x + mDragSpeed * delta.y, p.y, p.z - mDragSpeed * delta.x);
    cam->transform()->set_position(moved);
    EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, moved);
}

// ---- dropping ----

void BattleController::OnDragEnd(Vector3 screen) {
    if (closeMergeTouch) return;
    AllyController* drag = mDragAlly.get();
    if (!drag) return;
    // Every drop ends the drag display. A drop on a screen widget too: left up, the strip
    // would keep the next stack from being lifted and the buy and fight buttons stay hidden.
    EventBus::Broadcast(MsgType::HIDE_STAR_INFO);
    HideRecycleStrip();
    EventBus::Broadcast(MsgType::RECYCLE_HIDE);
    RecoverAllCell();
    // A widget wins over whatever lies on the ground beneath it, so the stack goes back without a
    // grid or strip test.
    if (PointerOverUI(screen)) {
        drag->RecoverAlly();
        mDragAlly = nullptr;
        return;
    }
    Vector3 hit;
    const bool ground = ScreenToGround(screen, hit);
    if (ground && PosInGrid(hit)) {
        DropOnGrid(drag, PositionToGridIndex(hit));
        // Runs whether the drop was refused or accepted, since mDragAlly must be cleared either
        // way.
        ReturnDragAlly();
    } else if (ground && PosInRecycleGrid(hit)) {
        DropOnRecycle(drag);
    } else {
        ReturnDragAlly();
    }
}

void BattleController::DropOnGrid(AllyController* drag, int index) {
    // The index comes from a position, so it is checked against the cell range before the lock and
    // cell lookups use it.
    if (index < 0 || index >= CellCount()) return;
    if (drag->IsMyself(index) || Player().IsLock(index)) return;  // a locked cell never takes a stack
    AllyController* target = GetAllyCell(index);
    // A true result from ExchangeAlly ends the drop here; only false goes on to the level-up
    // effect and the merge sound.
    if (!target || target->ExchangeAlly(drag, IsDragUIFromBegin)) return;
    if (mPrefabEffect_LevelUp)
        brisko::Utils::PlayEffect(mPrefabEffect_LevelUp->root(), CellEffectPos(index), engine::Quaternion::identity(), 0.0f);
    PlaySound(GlobalConstant::merge_soldier);
}

void BattleController::DropOnRecycle(AllyController* drag) {
    PlaySound(GlobalConstant::recycel_soldier);
    // The effect takes its position from the stack, so it is played before RecycleAlly.
    brisko::Utils::PlayEffectWithName(GlobalConstant::SoldierDead_Knight, drag->transform()->position(),
                                      engine::Quaternion::identity(), 0.0f);
    drag->RecycleAlly();
    mDragAlly = nullptr;
    EventBus::Broadcast(MsgType::ShowCanMergeEffect, true);
}

// Tolerates an empty mDragAlly: the two broadcasts go out even when there is no stack to put back.
void BattleController::ReturnDragAlly() {
    if (AllyController* drag = mDragAlly.get()) drag->RecoverAlly();
    mDragAlly = nullptr;
    EventBus::Broadcast(MsgType::CAMP_RECOVER_DRAG_SOLDIER);
    EventBus::Broadcast(MsgType::ShowCanMergeEffect, true);
}

void BattleController::HideRecycleStrip() {
    if (mRecycleArea) mRecycleArea->SetActive(false);
}

// ---- placing ----

void BattleController::BuySoldier(int64_t soldierID, int cellIndex) {
    PlaySound(GlobalConstant::set_soldier);
    const brisko::KnightArmyDefine* row = brisko::DataManager::Instance().GetKnightArmyByID(soldierID);
    if (!row) return;  // the lookup logs the unknown id
    if (mPrefabEffect_Create && GetCellBg(cellIndex))
        brisko::Utils::PlayEffect(mPrefabEffect_Create->root(), CellEffectPos(cellIndex), engine::Quaternion::identity(), 0.0f);
    // The player's record is changed and saved only after the soldier stands on the field, so a
    // refused placement leaves the save as it was.
    if (!PlaceSoldier(cellIndex, *row)) return;
    Player().AddArmy(cellIndex, row->ID, row->ArmyNum);
    brisko::SaveManager::Instance().SavePlayerCfg();
}

// Weighted draw: each id owns a stretch of the range as long as its rate. With ids 101, 102, 103
// and rates 50, 0, 30 the sum is 80; r = 49 gives 101, while r = 50 passes it, skips 102 and gives
// 103 because 80 > 50.
int64_t BattleController::TakeOutSoldierID() {
    const brisko::BattleStageDefine* stage = DropStage();
    if (!stage) return 0;
    const auto& ids = stage->DropKnightIDs;
    const auto& rates = stage->DropKnightRates;
    // Ids and rates are paired by position, so lists of different length cannot be matched.
    if (ids.size() != rates.size()) return 0;
    int64_t sum = 0;
    // Negative rates count as zero, in step with the loop below that skips them. The 64-bit sum
    // leaves room to detect a total too large for the int that Range takes.
    for (int32_t r : rates) sum += std::max(r, 0);
    if (sum <= 0 || sum > INT32_MAX) return 0;
    const int64_t r = engine::Random::Range(0, static_cast<int>(sum));
    int64_t running = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (rates[i] <= 0) continue;
        running += rates[i];
        if (running > r) return ids[i];
    }
    return 0;
}

// Even draw that ignores the rates. The empty test matters because an empty list has no valid
// index.
int64_t BattleController::RandomSoldierID() {
    const brisko::BattleStageDefine* stage = DropStage();
    if (!stage || stage->DropKnightIDs.empty()) return 0;
    return stage->DropKnightIDs[engine::Random::Range(0, static_cast<int>(stage->DropKnightIDs.size()))];
}

// ---- merge hints and guide ----

Vector3 BattleController::CellEffectPos(int index) const {
    // Falls back to the cell's own position when it has no tile, as after BeginBattle has
    // destroyed the tiles.
    const FormationBgController* bg = GetCellBg(index);
    return bg ? bg->transform()->position() : GetAllyCellPosition(index);
}

void BattleController::MakeMergeHint(int index) {
    if (!mPrefabEffect_PromptMerge) return;
    // A live hint is kept, so repeated calls do not pile up effects on one cell. An entry whose
    // object is gone counts as missing and is replaced.
    if (auto it = mMergeEffects.find(index); it != mMergeEffects.end() && it->second) return;
    // This effect does not end by itself; it stays until RemoveMergeHint or DestroyAllEffect
    // destroys it through the map.
    engine::GameObject* hint = brisko::Utils::PlayEffectNoDestroy(mPrefabEffect_PromptMerge->root(), nullptr);
    if (!hint) return;
    hint->transform()->set_position(CellEffectPos(index));
    mMergeEffects[index] = hint;
}

void BattleController::RemoveMergeHint(int index) {
    auto it = mMergeEffects.find(index);
    if (it == mMergeEffects.end()) return;
    // The object may already be gone; the entry is erased regardless.
    if (it->second) engine::Object::Destroy(it->second.get());
    mMergeEffects.erase(it);
}

void BattleController::DestroyAllEffect() {
    for (auto& [index, hint] : mMergeEffects)
        if (hint) engine::Object::Destroy(hint.get());
    mMergeEffects.clear();
}

// Returns the first match in index order. The given index is left out because that cell would
// always match itself.
AllyController* BattleController::FindSameAllyInCell(int64_t soldierID, int index) const {
    for (int i = 0; i < static_cast<int>(mAllyCells.size()); ++i) {
        AllyController* c = mAllyCells[i].get();
        if (i != index && c && !c->IsEmpty() && c->soldierID() == soldierID) return c;
    }
    return nullptr;
}

// Brings the hints in line with the cells, so it can be called again after any change. If cells 0,
// 1 and 2 hold 101, 102 and 101, all mergeable, cells 0 and 2 are marked and cell 1 loses its
// hint.
void BattleController::ShowMergeEffect(bool show) {
    if (!show) {
        DestroyAllEffect();
        return;
    }
    if (mKnightGridBgs.empty()) return;  // the tiles are gone once the battle begins
    for (int i = 0; i < static_cast<int>(mAllyCells.size()); ++i) {
        AllyController* c = mAllyCells[i].get();
        if (!c || c->IsEmpty() || !c->CanMerge()) {
            RemoveMergeHint(i);
            continue;
        }
        if (!mPrefabEffect_PromptMerge) continue;
        if (FindSameAllyInCell(c->soldierID(), i)) MakeMergeHint(i);
        else RemoveMergeHint(i);
    }
}

// Narrows the hints to partners of the lifted stack: cells with another id, or that cannot merge,
// lose theirs.
void BattleController::ShowCanMergeCell(int64_t soldierID, int dragIndex) {
    const auto& player = Player();
    for (int i = 0; i < static_cast<int>(mAllyCells.size()); ++i) {
        AllyController* c = mAllyCells[i].get();
        if (!c || c->IsEmpty() || c->soldierID() != soldierID || !c->CanMerge()) {
            RemoveMergeHint(i);
            continue;
        }
        // A locked cell shows the lock material in place of a new hint, since DropOnGrid would
        // refuse the stack there.
        if (player.IsLock(i)) {
            if (FormationBgController* bg = GetCellBg(i)) bg->SetMatLock();
            continue;
        }
        if (i != dragIndex) MakeMergeHint(i);
    }
}

// Reports the pair that completes first, not the one that starts first. With ids 101, 102, 102,
// 101 the scan stops at the third cell and sends the positions of the second and third.
void BattleController::CheckMergeSolider() {
    std::map<int64_t, Vector3> firstSeen;
    for (const auto& ref : mAllyCells) {
        AllyController* c = ref.get();
        if (!c || c->IsEmpty() || c->GetQualityLv() == kTopQualityLv) continue;
        const Vector3 pos = c->transform()->position();
        // emplace leaves an existing entry untouched, so a failed insert means the id was seen
        // before and the iterator holds the earlier cell's position.
        auto [it, fresh] = firstSeen.emplace(c->soldierID(), pos);
        if (!fresh) {
            EventBus::Broadcast(MsgType::SHOW_MERGE_SOLDIER, it->second, pos);
            return;
        }
    }
}

// Looks for any stack with a twin in another cell and stops at the first one, without changing
// hints or sending events.
bool BattleController::CheckMergeGuide() const {
    for (int i = 0; i < static_cast<int>(mAllyCells.size()); ++i) {
        const AllyController* c = mAllyCells[i].get();
        if (c && !c->IsEmpty() && c->GetQualityLv() <= kTopQualityLv && FindSameAllyInCell(c->soldierID(), i))
            return true;
    }
    return false;
}

}  // namespace zorby
