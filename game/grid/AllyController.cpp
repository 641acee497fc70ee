/*
 * Keeps one stack of soldier figures as children of its own transform and turns a drop on it into
 * a merge, a swap or a placement. InitData has to come first: the sign of its index separates grid
 * cells from drag cells, and its battle pointer is what figures are registered with. SetAllyInfo
 * then builds the figures, JoinBattle enters their units, and Clear or ClearSoldier takes both
 * away again. ExchangeAlly picks between MergeInto and SwapWith, which change the cells on screen
 * and the player's record side by side. The record is shared live state, so each path that edits
 * it ends in a save.
 */
#include "game/grid/AllyController.h"

#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/battle/SoldierController.h"
#include "game/battle/SoldierData.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/TableRecords.h"
#include "game/grid/BattleController.h"
#include "game/save/SaveManager.h"
#include "game/services/GMS.h"
#include "game/services/GMSExt.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

namespace {

// Returns a reference, so callers edit the live record; nothing reaches the disk until
// SavePlayerCfg is called.
brisko::PlayerConfig& Player() { return brisko::SaveManager::Instance().playerConfig; }

const brisko::KnightArmyDefine* Row(int64_t id) { return brisko::DataManager::Instance().GetKnightArmyByID(id); }

// Explicitly signed because plain char may be unsigned on some platforms, which would turn -1 into
// 255.
struct Slot {
    signed char x, z;
};

// Figure layouts by stack size (index = count - 1); x and z are in cell space.
const std::vector<Slot> kLayouts[AllyController::kMaxFigures] = {
    {{0, 0}},
    {{-1, 0}, {1, 0}},
    {{-1, 1}, {0, -1}, {1, 1}},
    {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
    {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}},
    {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}},
    {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {0, 0}},
    {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}},
    {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, 0}},
};

}  // namespace

// Row count - 1 of the table holds exactly count entries, so the bounds check covers both
// subscripts. For count 3 and i 1 it reads kLayouts[2][1] and gives x 0, z -1. On false, x and z
// keep their old values.
bool AllyController::FormationSlot(int count, int i, float& x, float& z) {
    if (count < 1 || count > kMaxFigures || i < 0 || i >= count) return false;
    x = kLayouts[count - 1][i].x;
    z = kLayouts[count - 1][i].z;
    return true;
}

void AllyController::Awake() {
    // The turn is multiplied onto the rotation found here, so the cell's base rotation has to be
    // set before Awake; assigning one later would wipe the turn out.
    transform()->set_localRotation(transform()->localRotation() * engine::Quaternion::Euler({0.0f, -90.0f, 0.0f}));
}

void AllyController::InitData(int grid3dIndex, int gridIndex, Vector3 pos, BattleController* battle) {
    mGrid3dIndex = grid3dIndex;
    mGridIndex = gridIndex;
    mOriginalPos = pos;
    mBattle = battle;
    transform()->set_position(pos);
}

// Copies what merging and selling need out of the row, then makes the figures. The stack fields
// are set first, so IsEmpty() can be false even when no figure could be made and the result is
// false. Callers filling a used cell must clear it beforehand, since mTmpGoArray is overwritten
// here.
bool AllyController::SetAllyInfo(const brisko::KnightArmyDefine& row) {
    mCanMerge = row.LevelUpId > 0;
    mSoldierID = row.ID;
    mArmyNum = row.ArmyNum;
    mRecycleGold = row.RecycleMoney;
    mQualityLv = row.QualityLv;

    mSoldierPrefab = engine::Resources::LoadPrefab(fmt::format("Prefabs/Character/{0}", row.ModelPrefab));
    // Sized up front with empty slots, so a figure that fails to appear does not shift the
    // formation places of the others. A negative ArmyNum counts as 0.
    mTmpGoArray.assign(mArmyNum > 0 ? mArmyNum : 0, nullptr);
    bool placed = false;
    for (auto& slot : mTmpGoArray) {
        // A missing template is logged by the helper; the slot stays empty.
        engine::GameObject* go =
            brisko::Utils::CreateGameObject(mSoldierPrefab ? mSoldierPrefab->root() : nullptr, transform());
        if (!go) continue;
        // Provisional place at the cell centre; SetAllyFormation below spreads the figures out,
        // and for a count above kMaxFigures they stay here.
        go->transform()->set_localPosition(mSoldierPos);
        go->transform()->set_localScale({row.ScaleNum, row.ScaleNum, row.ScaleNum});
        slot = go;
        placed = true;
        JoinBattle(go, row);
    }
    SetAllyFormation();
    return placed;
}

// A figure without a SoldierController is display only and is skipped. The unit is switched off
// right after its setup, so it stands idle in the formation.
void AllyController::JoinBattle(engine::GameObject* figure, const brisko::KnightArmyDefine& row) {
    auto* unit = figure->GetComponent<SoldierController>();
    if (!unit || !mBattle) return;
    unit->InitData(SoldierData::PlayerArmyData(row), mBattle.get(), false, Vector3::zero());
    unit->DisableSoldier();
    // A figure carried by the finger is no soldier yet: only grid cells field units.
    if (!IsTempCell()) mBattle->AddSoldier(unit);
}

// Needs mBattle to be still set to reach the lists; without it the unit is only marked dead. Call
// it before the figure is destroyed.
void AllyController::LeaveBattle(engine::GameObject* figure) {
    auto* unit = figure->GetComponent<SoldierController>();
    if (!unit) return;
    unit->IsDead = true;
    if (mBattle) mBattle->RemoveSoldier(unit, 0);
}

void AllyController::SetAllyFormation() {
    const int count = static_cast<int>(mTmpGoArray.size());
    float x = 0, z = 0;
    // Slot 0 exists for each count from 1 to 9, so this one probe validates the count for the
    // whole loop. An empty stack ends here as well.
    if (!FormationSlot(count, 0, x, z)) {
        engine::Log::Error("allyController SetAllyFormation go Array index is error switch default");
        return;
    }
    for (int i = 0; i < count; ++i) {
        // A missing figure leaves a gap; the others keep the places of the full count.
        if (!mTmpGoArray[i]) continue;
        FormationSlot(count, i, x, z);
        mTmpGoArray[i]->transform()->set_localPosition({x, mHeightY, z});
    }
}

void AllyController::ResetStack() {
    mSoldierID = 0;
    mArmyNum = 0;
    mCanMerge = false;
    mRecycleGold = 0;
    mQualityLv = 0;
}

// Walks mTmpGoArray rather than the children, so anything else attached to the cell survives, and
// a drag cell is emptied without being destroyed. Clear differs on both points.
void AllyController::ClearSoldier() {
    for (auto& go : mTmpGoArray) {
        if (!go) continue;
        LeaveBattle(go.get());
        engine::Object::Destroy(go.get());
    }
    mTmpGoArray.clear();
    ResetStack();
}

void AllyController::Clear() {
    // A drag cell's units were never added to the battle lists by JoinBattle, so the object can go
    // without LeaveBattle. Callers must not use the cell afterwards.
    if (mGrid3dIndex < 0) {
        engine::Object::Destroy(gameObject());
        return;
    }
    // HideDragAlly may have switched the cell off; without this, the next stack placed here would
    // be invisible.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    ResetStack();
    // Counts down so that the indices still to be visited stay valid even if a destroyed child
    // drops out of the list at once.
    for (int i = transform()->childCount() - 1; i >= 0; --i) {
        engine::GameObject* child = transform()->GetChild(i)->gameObject();
        LeaveBattle(child);
        engine::Object::Destroy(child);
    }
    mTmpGoArray.clear();
}

// Skips LeaveBattle, so units are not taken off the battle lists; use it only when the battle is
// going away too.
void AllyController::AllyDestroy() {
    mSoldierPrefab.reset();
    mBattle = nullptr;
    for (auto& go : mTmpGoArray)
        if (go) engine::Object::Destroy(go.get());
    mTmpGoArray.clear();
    engine::Object::Destroy(gameObject());
}

// ---- drag side ----

void AllyController::SelectedAlly() { transform()->set_position(mOriginalPos + Vector3(0.0f, mOffsetY, 0.0f)); }

void AllyController::RecoverAlly() {
    if (IsTempCell()) {
        engine::Object::Destroy(gameObject());
        return;
    }
    transform()->set_position(mOriginalPos);
}

// Within this class only Clear switches the object on again.
void AllyController::HideDragAlly() {
    transform()->set_position(mOriginalPos);
    gameObject()->SetActive(false);
}

// The height is absolute here, while SelectedAlly adds the lift to the rest height: a cell resting
// at 0.5 rises to 2.5 and then travels at 2.0. The y of pos is ignored.
void AllyController::Moving(Vector3 pos) { transform()->set_position({pos.x, mOffsetY, pos.z}); }

// Two empty cells share ID 0 but do not match, because ResetStack clears mCanMerge. A cell
// compared with itself would match, so callers must rule that out.
bool AllyController::CheckMerge(const AllyController* other) const {
    return other && other->soldierID() == mSoldierID && mCanMerge;
}

bool AllyController::ExchangeAlly(AllyController* drag, bool withCamp) {
    if (!drag) return true;
    if (CheckMerge(drag)) {
        const brisko::KnightArmyDefine* row = Row(mSoldierID);
        // mCanMerge only says that LevelUpId is positive; the row it points to may still be absent
        // from the table, so it is looked up before anything is cleared.
        const brisko::KnightArmyDefine* next = row && row->LevelUpId > 0 ? Row(row->LevelUpId) : nullptr;
        if (next) {
            MergeInto(drag, *next, withCamp);
            return false;
        }
        // A next level that is not in the table: swapping two equal stacks loses nothing.
        engine::Log::Error("allyController merge of {} has no next level row", mSoldierID);
    }
    SwapWith(drag, withCamp);
    return true;
}

void AllyController::MergeInto(AllyController* drag, const brisko::KnightArmyDefine& next, bool withCamp) {
    auto& player = Player();
    // Read before Clear, which destroys a drag cell.
    const int dragIndex = drag->Grid3dIndex();
    // Both stacks go before SetAllyInfo, which would otherwise add the new figures beside the old
    // ones.
    drag->Clear();
    Clear();
    if (dragIndex >= 0) player.ClearArmy(dragIndex);
    player.ClearArmy(mGrid3dIndex);
    SetAllyInfo(next);
    player.AddArmy(mGrid3dIndex, next.ID, next.ArmyNum);
    // One save after both record edits, so the disk never holds the state in which the two old
    // stacks are gone and the merged one is not yet entered.
    brisko::SaveManager::Instance().SavePlayerCfg();
    if (withCamp) EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);

    GMSExt::LogArmyMerge(GMS::Instance(), next.SoldierKind, next.QualityLv);
    // Sent after the new stack is in place, because the hints are worked out from what the cells
    // hold now.
    EventBus::Broadcast(MsgType::ShowCanMergeEffect, true);
    if (player.IsMergedArmyID(next.ID)) {
        if (mBattle && mBattle->CheckMergeGuide()) EventBus::Broadcast(MsgType::SHOW_GUIDE_PANEL);
        else EventBus::Broadcast(MsgType::ShowBuyGuide);
    } else {
        EventBus::Broadcast(MsgType::MergeArmy, static_cast<int64_t>(next.ID));
    }
    auto& settings = brisko::SaveManager::Instance().globalConfig;
    // The flag lives in the global settings and is stored by its own save, which runs only the
    // first time a merge reaches the top level.
    if (next.QualityLv == BattleController::kTopQualityLv && !settings.showMergeGuide) {
        settings.showMergeGuide = true;
        brisko::SaveManager::Instance().SaveGloableCfg();
    }
}

// Three cases. Grid to grid trades both stacks: with A in cell 3 dropped on B in cell 7, both are
// cleared, cell 3 is refilled with B, cell 7 with A, and the records are exchanged; if cell 7 was
// empty, cell 3 just stays empty. A drag cell on a used cell replaces its stack. A drag cell on an
// empty cell hands the placement on by event.
void AllyController::SwapWith(AllyController* drag, bool withCamp) {
    auto& player = Player();
    // The row, the old ID and the index are all fetched before the clears below, which reset or
    // destroy their sources.
    const brisko::KnightArmyDefine* moved = Row(drag->soldierID());
    const int64_t old = mSoldierID;
    const bool dragIsGrid = !drag->IsTempCell();
    const int dragIndex = drag->Grid3dIndex();
    if (!moved) {
        // Only a stack shown from a row can be dragged; keep everything where it is.
        engine::Log::Error("allyController dragged stack {} has no row", drag->soldierID());
        return;
    }
    drag->Clear();
    if (old > 0) {
        Clear();
        if (dragIsGrid) {
            if (const brisko::KnightArmyDefine* back = Row(old)) drag->SetAllyInfo(*back);
        }
    }
    if (dragIsGrid) {
        SetAllyInfo(*moved);
        player.ExchangeArmy(dragIndex, mGrid3dIndex);
        brisko::SaveManager::Instance().SavePlayerCfg();
        return;
    }
    if (old > 0) {
        // Hands the displaced soldier's ID to the camp, so the old stack takes over the entry the
        // dragged one came from.
        if (withCamp) EventBus::Broadcast(MsgType::CAMP_REPLACE_SOLDIER, old);
        SetAllyInfo(*moved);
        player.AddArmy(mGrid3dIndex, moved->ID, moved->ArmyNum);
        brisko::SaveManager::Instance().SavePlayerCfg();
    } else if (withCamp) {
        // The buy handler places the stack (with its puff); the camp lets go of its entry.
        EventBus::Broadcast(MsgType::BUY_SOLDIER, static_cast<int64_t>(moved->ID), mGrid3dIndex);
        EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);
    }
}

// The row is looked up before Clear, so an unknown ID leaves figures and record as they were.
void AllyController::ExchangeAllyWithUI(int64_t soldierID) {
    if (IsEmpty()) return;
    const brisko::KnightArmyDefine* row = Row(soldierID);
    if (!row) return;  // the lookup logs the unknown id; the stack stays
    Clear();
    SetAllyInfo(*row);
    Player().AddArmy(mGrid3dIndex, row->ID, row->ArmyNum);
    brisko::SaveManager::Instance().SavePlayerCfg();
}

void AllyController::RecycleAlly() {
    auto& save = brisko::SaveManager::Instance();
    // The emptied cell and the gold go to disk together.
    if (IsTempCell()) EventBus::Broadcast(MsgType::CAMP_DELETE_SOLDIER);
    else save.playerConfig.ClearArmy(mGrid3dIndex);
    // Must precede Clear, which resets mRecycleGold to 0.
    save.playerConfig.gold += mRecycleGold;
    save.SavePlayerCfg();
    EventBus::Broadcast(MsgType::REFRESH_GOLD);
    // Remembered before Clear, since a drag cell destroys itself there and its transform must not
    // be touched afterwards.
    const bool grid = !IsTempCell();
    Clear();
    if (grid) transform()->set_position(mOriginalPos);
}

}  // namespace zorby
