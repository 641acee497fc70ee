#include "game/battle/SkillManager.h"

#include "engine/core/GameObject.h"
#include "game/battle/SoldierController.h"
#include "game/data/TableRecords.h"

namespace zorby {

SkillObject::SkillObject(const brisko::ArmySkillDefine& data) : mCurLanuchNum(data.LaunchNumber) {}
std::shared_ptr<SkillObject> SkillObject::GetNextSkill(const brisko::ArmySkillDefine& skillData) { return nullptr; }
void SkillObject::EmiteBullet(int64_t bulletID, int atk, engine::Vector3 spawnPos, bool isEnemy,
                              SoldierController* target, engine::Vector3 destPos, engine::Vector3 offset) {}

SkillManager::SkillManager(SoldierController* owner) : mSoldier(owner) {}
SkillManager::~SkillManager() = default;
bool SkillManager::LaunchSkill(int64_t skillID) { return false; }
void SkillManager::LaunchSkillImmediately() {}
void SkillManager::OnUpdate() {}
void SkillManager::SkillEffect() {}
void SkillManager::SkillAttack() {}
void SkillManager::StopSkill() {}
bool SkillManager::IsLaunchingSkill() const { return mCurSkill != nullptr && mSkillUpdate; }
void SkillManager::GameEnd() { mSoldier = nullptr; }
void SkillManager::ClearSkillEffect() {}
void SkillManager::SendSkillAttackMsg() {}
void SkillManager::PlayAttackEffect(const std::string& name, const std::string& attach, float duration) {}

}  // namespace zorby
