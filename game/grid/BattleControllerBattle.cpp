// The battle side of the battle controller: the fight button, the enemies' march out of their
// castle and their team skills, the camera approach, the fight, the end and its result.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/battle/SoldierController.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableRecords.h"
#include "game/grid/BattleController.h"
#include "game/grid/DragDropController.h"
#include "game/meta/AlertTipsController.h"
#include "game/save/SaveManager.h"
#include "game/services/GMS.h"
#include "game/services/GMSExt.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;

namespace {

brisko::PlayerConfig& Player() { return brisko::SaveManager::Instance().playerConfig; }
brisko::SoundManager& Sound() { return brisko::SoundManager::Instance(); }

// A side is beaten once none of its entries is a living unit: a unit whose object went
// without being taken out of the list would otherwise keep the fight going for ever.
bool Beaten(const SoldierList& side) {
    for (const auto& unit : side)
        if (unit && !unit->IsDead) return false;
    return true;
}

// Each living unit of a side, from a copy: what a unit does may change the lists.
template <class Fn>
void ForEachUnit(const SoldierList& side, Fn&& fn) {
    const SoldierList units = side;
    for (const auto& unit : units)
        if (unit && !unit->IsDead) fn(*unit);
}

}  // namespace

void BattleController::Update() {
    TakeEffectTemplates();
    CheckEnemyStand();
    CheckBattleEnd();
    AnnounceResult();
}

// ---- begin ----

void BattleController::BeginBattle() {
    if (mBattleBegun) return;
    if (Beaten(mKnightSoldiers)) {
        AlertTipsController::ShowTips(kNoSoldierTip);
        EventBus::Broadcast(MsgType::RECYCLE_HIDE);
        return;
    }
    mBattleBegun = true;
    DragDropController::IsActivated = false;
    DestroyCellBg();
    knightCellBgTran = nullptr;
    mAwardGold = 0;
    EventBus::Broadcast(MsgType::AFTER_VS_BEGIN_BATTLE, true);
    Sound().PlaySoundByName(GlobalConstant::battle_start, false);
    GMSExt::LogMiddleBattleBegin(GMS::Instance(), Player().NextLevel());
}

bool BattleController::MarchesOut() const {
    // Without birth points there is no castle to leave, and the groups of the walk-out would
    // be groups of none.
    return mStageData && mStageData->TeamFightTime > 0.0f && !mEnemyBornPos.empty();
}

void BattleController::AfterVSBeginBattle(bool show) {
    if (!show || !mBattleBegun || mBattleOver) return;
    if (!MarchesOut()) {
        EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
        return;
    }
    mWalkedOut = 0;
    mMarchDeadline = -1.0f;
    CheckEnemyReady = true;
    mWalkOutRoutine = StartCoroutine(WalkingOutOneByOne());
    EventBus::Broadcast(MsgType::ENEMY_WALKING_OUT_CASTLE);
    Sound().PlaySoundByName(GlobalConstant::walkInLine, true);
}

engine::Routine BattleController::WalkingOutOneByOne() {
    const int groupSize = static_cast<int>(mEnemyBornPos.size());
    for (int i = 0; i < static_cast<int>(mEnemySoldiers.size()); ++i) {
        if (i > 0 && i % groupSize == 0) co_await engine::WaitForSeconds(kWalkOutGroupGap);
        if (i >= static_cast<int>(mEnemySoldiers.size())) break;
        if (SoldierController* enemy = mEnemySoldiers[i].get()) enemy->WalkingOutCastle();
        mWalkedOut = i + 1;
    }
    mMarchDeadline = engine::Time::time() + kMarchTimeLimit;
}

void BattleController::CheckEnemyStand() {
    if (!CheckEnemyReady) return;
    IsAllEnemyStand = true;
    int marching = 0;
    for (const auto& enemy : mEnemySoldiers)
        if (enemy && !enemy->IsDead && enemy->State != EnemyState::StandInLine) ++marching;
    IsAllEnemyStand = marching == 0;
    if (!IsAllEnemyStand) {
        if (mMarchDeadline < 0.0f || engine::Time::time() < mMarchDeadline) return;
        engine::Log::Warning("BattleController: {} enemies not in line {} s after the last left the castle; "
                             "the team skills start without waiting for them",
                             marching, kMarchTimeLimit);
    }
    CheckEnemyReady = false;
    Sound().Stop(GlobalConstant::walkInLine_off);
    ForEachUnit(mEnemySoldiers, [](SoldierController& enemy) { enemy.LaunchTeamSkill(); });
    const float wait = mStageData ? mStageData->TeamFightTime : 0.0f;
    if (wait > 0.0f)
        mCameraRoutine = StartCoroutine(CameraAfter(wait));
    else
        EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
}

// Owned by this controller rather than the process-wide scheduler: a level left during the
// team skills must not start the next level's camera.
engine::Routine BattleController::CameraAfter(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
}

// ---- the fight ----

void BattleController::Fight() {
    // The camera reports every arrival at the battle view; only the first after the
    // fight button starts a fight.
    if (!mBattleBegun || mBattleOver || mBattleStarted) return;
    DragDropController::IsActivated = true;
    closeMergeTouch = true;
    ForEachUnit(mEnemySoldiers, [](SoldierController& unit) { unit.EnableSoldier(); });
    ForEachUnit(mKnightSoldiers, [](SoldierController& unit) { unit.EnableSoldier(); });
    mBattleStarted = true;
}

void BattleController::PlayKillSound() {
    if (IsPlayKillSound) return;
    IsPlayKillSound = true;
    Sound().PlaySoundByName(GlobalConstant::battle_kill, true);
}

void BattleController::CheckBattleEnd() {
    if (!mBattleStarted) return;
    // The own side first: when both fall in the same frame the fight is lost.
    if (Beaten(mKnightSoldiers)) {
        ForEachUnit(mEnemySoldiers, [](SoldierController& unit) { unit.PlayVictoryAction(); });
        EndGame(false);
    } else if (Beaten(mEnemySoldiers)) {
        ForEachUnit(mKnightSoldiers, [](SoldierController& unit) { unit.PlayVictoryAction(); });
        EndGame(true);
    }
}

void BattleController::EndGame(bool win) {
    if (mBattleOver) return;
    mBattleOver = true;
    EventBus::Broadcast(MsgType::AFTER_VS_BEGIN_BATTLE, false);
    closeMergeTouch = false;
    DragDropController::IsActivated = false;
    mBattleStarted = false;
    mCheckEndGameTime = engine::Time::realtimeSinceStartup();
    Sound().Stop(GlobalConstant::battle_kill_off);
    Sound().Stop(GlobalConstant::battle_bgm_off);
    auto& player = Player();
    if (win) {
        Sound().PlaySoundByName(GlobalConstant::battle_win, false);
        mEndFlag = BattleEnd::Win;
        GMSExt::LogLevelEnd(GMS::Instance(), player.NextLevel(), true, "");
        player.IncreaseLevel();
        brisko::SaveManager::Instance().SavePlayerCfg();
        GMSExt::LogLevel(GMS::Instance(), player.curLevelID);
    } else {
        GMSExt::LogLevelEnd(GMS::Instance(), player.NextLevel(), false, "BattleFail");
        Sound().PlaySoundByName(GlobalConstant::battle_lose, false);
        mEndFlag = BattleEnd::Lost;
    }
}

// Real time, so a frozen game clock never holds the result up.
void BattleController::AnnounceResult() {
    if (mEndFlag == BattleEnd::None) return;
    if (engine::Time::realtimeSinceStartup() - mCheckEndGameTime <= GlobalConstant::VictoryTime) return;
    const BattleEnd result = mEndFlag;
    mCheckEndGameTime = 0.0f;
    mEndFlag = BattleEnd::None;
    EventBus::Broadcast(result == BattleEnd::Win ? MsgType::BATTLE_WIN : MsgType::BATTLE_LOSE, mAwardGold);
    EventBus::Broadcast(MsgType::BATTLE_END_AD, static_cast<int>(Player().curLevelID));
}

}  // namespace zorby
