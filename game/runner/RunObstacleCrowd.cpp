// The crowd side of the course: its members and their lattice places, the gates, the losses
// one by one, the failure and the restart, friends joining, and the finish with the hand-off
// of the survivors to the formation grid.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/core/EventBus.h"
#include "game/core/GameCoroutine.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/BattleController.h"
#include "game/runner/ArmyNumberController.h"
#include "game/runner/PlayerCollisions.h"
#include "game/runner/RunObstacleController.h"
#include "game/save/SaveManager.h"
#include "game/services/GMS.h"
#include "game/services/GMSExt.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;
using R = RunObstacleController;

namespace {

brisko::SoundManager& Sound() { return brisko::SoundManager::Instance(); }

// The member component of a crowd template's copy: on the first child of its root.
PlayerCollisions* MemberOf(engine::GameObject* root) {
    if (!root) return nullptr;
    engine::Transform* t = root->transform();
    if (t->childCount() > 0)
        if (auto* m = t->GetChild(0)->gameObject()->GetComponent<PlayerCollisions>()) return m;
    auto* m = root->GetComponentInChildren<PlayerCollisions>();
    if (!m) {
        engine::Log::Error("RunObstacleController: the crowd member {} has no PlayerCollisions", GlobalConstant::RunnerPlayerPrefab);
        engine::Object::Destroy(root);
    }
    return m;
}

}  // namespace

int R::Apply(OperationType operation, int count, int number) {
    const int64_t n = count, v = number;
    int64_t m = n;
    switch (operation) {
        case OperationType::addition: m = n + v; break;
        case OperationType::difference: m = n - v; break;
        case OperationType::multiplication: m = n * v; break;
        // Gates are design data: a divisor of zero is a mistake that must not stop the game.
        case OperationType::division: m = v == 0 ? n : n / v; break;
    }
    return static_cast<int>(std::clamp<int64_t>(m, 0, std::numeric_limits<int>::max()));
}

// ---- the lattice ----

void R::InsertObjectPoint(Vector3 p) {
    lattice.InsertObjectPoint(p);
    CaculateMaxLimit();
}

void R::RemoveObjectPoint(Vector3 p) {
    lattice.RemoveObjectPoint(p);
    CaculateMaxLimit();
}

void R::CaculateMaxLimit() {
    const float leftMin = lattice.leftMin(), rightMax = lattice.rightMax();
    touchDragLeftWidth = leftMin < 0.0f ? std::min(0.0f, -maxLeftMoveWidth - leftMin) : -maxLeftMoveWidth;
    touchDragRightWidth = rightMax > 0.0f ? std::max(0.0f, maxRightMoveWidth - rightMax) : maxRightMoveWidth;
}

// ---- members ----

void R::CreateFirstPlayer() {
    if (!mPlayerPrefab || !playerParent) return;
    PlayerCollisions* member = MemberOf(brisko::Utils::CreateGameObject(mPlayerPrefab->root(), playerParent.get()));
    if (!member) return;
    playerList.Add(member);
    InsertObjectPoint(Vector3::zero());
}

PlayerCollisions* R::CreatePlayer() {
    if (!mPlayerPrefab || !playerParent) return nullptr;
    engine::GameObject* root = brisko::Utils::CreateGameObject(mPlayerPrefab->root(), playerParent.get());
    PlayerCollisions* member = MemberOf(root);
    if (!member) return nullptr;
    const Vector3 p = GetEmptyPoint();
    root->transform()->set_localPosition(p);
    if (playerLocalHeigh > 0.0f) {
        // The crowd is in the air: the newcomer joins it there.
        Vector3 local = member->transform()->localPosition();
        local.y = playerLocalHeigh;
        member->transform()->set_localPosition(local);
    }
    member->PlayRun();
    playerList.Add(member);
    InsertObjectPoint(p);
    Sound().PlaySoundByName(GlobalConstant::CollectChess, false);
    return member;
}

PlayerCollisions* R::TakeOut(int instanceID) {
    PlayerCollisions* member = playerList.Find(instanceID);
    playerList.Remove(instanceID);
    if (member) RemoveObjectPoint(member->Root()->transform()->localPosition());
    return member;
}

void R::KillAll() {
    std::vector<PlayerCollisions*> members = playerList.InOrder();
    for (auto it = members.rbegin(); it != members.rend(); ++it) (*it)->Killed();
    playerList.Clear();
}

// ---- gates ----

void R::OnUpdatePlayerNumber(OperationParam param) {
    if (!IsRuning || passGroup.count(param.group)) return;
    passGroup.insert(param.group);
    if (param.operation == OperationType::division && param.number == 0) {
        engine::Log::Warning("RunObstacleController: a gate of group {} divides by 0; the crowd passes unchanged", param.group);
        return;
    }
    const int n = memberCount();
    const int m = Apply(param.operation, n, param.number);
    if (m == 0) {
        KillAll();
        GameOver();
        return;
    }
    const int d = m - n;
    if (d <= 0) {
        // The oldest go first.
        std::vector<PlayerCollisions*> members = playerList.InOrder();
        const int k = std::min<int>(-d, static_cast<int>(members.size()));
        for (int i = k - 1; i >= 0; --i) {
            PlayerCollisions* member = members[i];
            TakeOut(member->GetInstanceID());
            member->Killed();
        }
        return;
    }
    playerList.ForEach([](PlayerCollisions* member) { member->AnimRunReset(); });
    for (int i = 0; i < d; ++i) CreatePlayer();
}

// ---- losses, failure and restart ----

// A member seized by a catcher may die on a saw on its way, and one that fell off may still
// touch something deadly: an id the crowd no longer holds changes nothing.
void R::OnKillPlayer(int instanceID) {
    if (!IsRuning) return;
    PlayerCollisions* member = TakeOut(instanceID);
    if (!member) return;
    member->Killed();
    if (playerList.empty()) GameOver();
}

void R::OnRemovePlayer(int instanceID) {
    if (!IsRuning) return;
    if (!TakeOut(instanceID)) return;
    if (playerList.empty()) GameOver();
}

void R::GameOver() {
    IsRuning = false;
    mFailed = true;
    const int seconds = engine::Mathf::RoundToInt(engine::Time::time() - beginTime);
    GMSExt::LogLevelEnd(GMS::Instance(), Level(), false, std::to_string(seconds));
    EventBus::Broadcast(MsgType::GameFail);
    Sound().PlaySoundByName(GlobalConstant::LoseRunning, false);
    Sound().Stop(GlobalConstant::RunningClipName);
}

void R::OnGameReset() {
    // Only a lost crowd is given another try; after the finish the survivors belong to the grid.
    if (!mFailed) return;
    mFailed = false;
    mZoomIn.Kill();
    mJumpUp.Kill();
    mJumpZero.Kill();
    isJumpUp = isJumpZero = false;
    lattice.Clear();
    playerList.Clear();
    passGroup.clear();
    IsRuning = false;
    IsResetCamera = true;
    CreateFirstPlayer();
    engine::Transform* start = playerPoint ? playerPoint.get() : transform();
    if (playerParent) playerParent->SetPositionAndRotation(start->position(), start->rotation());
    if (armyNum) armyNum->ShowArmyNum(true);
    jumpOffset = Vector3::zero();
    playerLocalHeigh = 0.0f;
    if (cameraBeginPoint) cameraOffset = cameraBeginPoint->position() - start->position();
}

// ---- a friend joins ----

void R::OnCreateFriend(FriendsController::FriendInfo info, engine::Transform* player) {
    // A friend joins a running crowd only.
    if (!IsRuning || !player || !mPlayerPrefab || !playerParent) return;
    Sound().PlaySoundByName(GlobalConstant::CollectChess, false);
    engine::GameObject* root = engine::Instantiate(mPlayerPrefab, info.curPos, engine::Quaternion::Euler(0, 90, 0));
    PlayerCollisions* member = MemberOf(root);
    if (!member) return;
    engine::Transform* t = root->transform();
    t->set_localScale(Vector3::one());
    member->PlayRun();

    // Where the friend stood, seen from the touching member, decides which side it joins on.
    const Vector3 d = info.curPos - player->position();
    const Vector3 offset(Vector3::Dot(d, player->right().normalized()), 0.0f, Vector3::Dot(d, player->forward().normalized()));

    // The turn and the run to the touching member end at once: the newcomer arrives this frame.
    t->set_localRotation(engine::Quaternion::Euler(0, -90, 0));
    t->set_position(player->position());
    t->SetParent(playerParent.get(), true);
    const Vector3 local = t->localPosition();
    const Vector3 p = GetNearEmptyPoint(Vector3(local.x + offset.x, 0.0f, local.z + offset.z));
    t->set_localPosition(p);
    member->transform()->set_localPosition(Vector3(0.0f, local.y, 0.0f));
    playerList.Add(member);
    InsertObjectPoint(p);
}

// ---- the finish ----

void R::OnGameFinish() {
    if (!IsRuning) return;
    IsRuning = false;
    mFinished = true;
    Sound().Stop(GlobalConstant::RunningClipName);
    Sound().PlaySoundByName(GlobalConstant::WinRunning, false);
    GMSExt::LogRunnerFinish(GMS::Instance(), Level(), memberCount());
    RunToAllyCell();
    EventBus::Broadcast(MsgType::ShowBuyBtn, leftArmyNum);
    cor = brisko::GameCoroutine::DelayedCall([this] { StartFinishGlide(); }, cameraFinishDelayTime);
}

void R::RunToAllyCell() {
    goToCellArmyNum = 0;
    const std::vector<PlayerCollisions*> members = playerList.InOrder();
    const auto& player = brisko::SaveManager::Instance().playerConfig;
    size_t next = 0;
    // The lowest free unlocked cells take the oldest members.
    if (battleCtrl) {
        for (size_t i = 0; i < player.armyCells.size() && next < members.size(); ++i) {
            const auto& cell = player.armyCells[i];
            if (cell.armyID > 0 || cell.isLock) continue;
            const int index = static_cast<int>(i);
            members[next++]->GoToAllyCell(battleCtrl->GetAllyCellPosition(index), index, moveToCellSpeed);
        }
    }
    const Vector3 collection = player.GetUnlockArmyCellCount() > kCellsOfSmallGrid ? GlobalConstant::finalPos_Base
                                                                                    : GlobalConstant::finalPos_Grid9;
    for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if ((*it)->destCellID >= 0) continue;
        (*it)->GoToRecycleCell(collection, moveToRecycleSpeed);
        ++leftArmyNum;
    }
    goToCellArmyNum = static_cast<int>(members.size()) - leftArmyNum;
    playerList.Clear();
}

}  // namespace zorby
