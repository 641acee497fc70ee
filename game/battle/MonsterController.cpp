#include "game/battle/MonsterController.h"

#include "engine/anim/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/Transform.h"

namespace zorby {

void MonsterController::DeclareFields(engine::FieldTable& t) {
    SoldierController::DeclareFields(t);
    t.Field("mKulouAnim", &MonsterController::mKulouAnim).Field("arrowSpawner", &MonsterController::arrowSpawner);
}

void MonsterController::MonsterInfo(int64_t fID, int fInstanceID, float liveTime, int callType) {}
bool MonsterController::KillByFather(int64_t fID, int fInstanceID) { return false; }
void MonsterController::AddFatherInstanceID(int id) {}
std::vector<int64_t> MonsterController::ModifyBulletList(const std::vector<int64_t>& list) const { return list; }
void MonsterController::SoldierDead() { SoldierController::SoldierDead(); }
void MonsterController::OnUpdate() { SoldierController::OnUpdate(); }
void MonsterController::PlaySkillAction(const std::string& actionName) {}
engine::Vector3 MonsterController::GetBulletSpawnPos() { return SoldierController::GetBulletSpawnPos(); }
engine::Vector3 MonsterController::GetTeamSkillBulletPos() { return SoldierController::GetTeamSkillBulletPos(); }

}  // namespace zorby
