#pragma once
// Runs one unit's skills from the skill table: its own skill, asked for again and again while
// the unit is in reach, and an enemy's team skill cast once before the fight. A launch plays
// the skill action one or more times; the action's events show the effect, play the sound
// and perform the attack (an area blow or a self-buff, projectiles, a trap, a summon).
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class GameObject;
}

namespace brisko {
struct ArmySkillDefine;
}

namespace zorby {

class SoldierController;

// The casts still to play in one launch, and the launcher of its projectiles.
class SkillObject {
public:
    explicit SkillObject(const brisko::ArmySkillDefine& data);
    // This object while casts remain, a fresh one of the follow-up record, or none.
    std::shared_ptr<SkillObject> GetNextSkill(const brisko::ArmySkillDefine& skillData);
    void ClearLanuchNum() { mCurLanuchNum = 0; }
    int CurLanuchNum() const { return mCurLanuchNum; }
    void EmiteBullet(int64_t bulletID, int atk, engine::Vector3 spawnPos, bool isEnemy, SoldierController* target,
                     engine::Vector3 destPos, engine::Vector3 offset);

private:
    int mCurLanuchNum = 0;
};

class SkillManager {
public:
    static constexpr float horseSkillCoolTime = 5.0f;

    explicit SkillManager(SoldierController* owner);
    ~SkillManager();

    // Asks for a launch; false when refused (no such skill, owner unfit, one under way).
    bool LaunchSkill(int64_t skillID);
    void LaunchSkillImmediately();
    // Called by the owner every frame, before its combat logic.
    void OnUpdate();
    // The action's events.
    void SkillEffect();
    void SkillAttack();
    // Ends the current launch early.
    void StopSkill();
    bool IsLaunchingSkill() const;
    // A launch was accepted and has not finished.
    bool IsBeginSkill() const { return mBeginSkill; }
    const brisko::ArmySkillDefine* SkillData() const { return mSkillData; }
    // The battle is over: the owner is forgotten.
    void GameEnd();
    void DestroyAll() { ClearSkillEffect(); }
    void ClearSkillEffect();

private:
    void SendSkillAttackMsg();
    void PlayAttackEffect(const std::string& name, const std::string& attach, float duration);

    engine::Ref<SoldierController> mSoldier;
    std::deque<std::shared_ptr<SkillObject>> mSkillQueue;
    std::vector<engine::Ref<engine::GameObject>> mSkillEffects;
    bool mSkillUpdate = false;
    float mSkillCoolTimeDelta = 0.0f;
    std::shared_ptr<SkillObject> mCurSkill;
    const brisko::ArmySkillDefine* mSkillData = nullptr;
    bool mIsLaunchSkillEffect = false;
    bool mBeginSkill = false;
    bool mStopingSkill = false;
};

}  // namespace zorby
