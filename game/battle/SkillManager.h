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
class SkillObject : public std::enable_shared_from_this<SkillObject> {
public:
    // Endless (the largest count) when the record's LaunchNumber is <= 0.
    explicit SkillObject(const brisko::ArmySkillDefine& data);
    SkillObject(const brisko::ArmySkillDefine& data, int launchNum) : mData(&data), mCurLanuchNum(launchNum) {}
    // Counts one cast of `skillData` off: this object while casts remain; once they are used
    // up, a fresh object of the record's follow-up (NextSkillID), or none.
    std::shared_ptr<SkillObject> GetNextSkill(const brisko::ArmySkillDefine& skillData);
    void ClearLanuchNum() { mCurLanuchNum = 0; }
    int CurLanuchNum() const { return mCurLanuchNum; }
    // The record whose casts this object counts.
    const brisko::ArmySkillDefine& Data() const { return *mData; }
    // Fires one projectile after the record's random delay: at `target` while it lives, at
    // `destPos` otherwise.
    void EmiteBullet(int64_t bulletID, int atk, engine::Vector3 spawnPos, bool isEnemy, SoldierController* target,
                     engine::Vector3 destPos, engine::Vector3 offset);

private:
    const brisko::ArmySkillDefine* mData;
    int mCurLanuchNum = 0;
};

class SkillManager {
public:
    static constexpr float horseSkillCoolTime = 5.0f;
    // A team skill whose cast waits for StopSkill ends on its own after this long, so an
    // enemy that never reaches its line still joins the fight.
    static constexpr float teamSkillMaxCastTime = 10.0f;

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
    // The persistent effects of the cast being played.
    size_t SkillEffectCount() const { return mSkillEffects.size(); }
    // The battle is over: the owner is forgotten.
    void GameEnd();
    void DestroyAll() { ClearSkillEffect(); }
    void ClearSkillEffect();

private:
    void SendSkillAttackMsg();
    void PlayAttackEffect(const std::string& name, const std::string& attach, float duration);
    void EmiteSkillBullets(SkillObject& launcher, engine::Vector3 spawn);
    // The casts of one record in this launch.
    std::shared_ptr<SkillObject> Casts(const brisko::ArmySkillDefine& data) const;
    // What follows the cast just played: more of its record, its follow-up, or none.
    std::shared_ptr<SkillObject> NextCasts();
    // The cast's time is over: the next cast is queued, or the launch ends.
    void EndCast();
    void FinishLaunch();
    // Where a persistent or unattached effect stands: the effect node, or the unit itself.
    engine::Vector3 EffectPos() const;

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

    int64_t mLaunchSkillID = 0;          // reported when the launch finishes, whatever it chained to
    bool mIsTeamLaunch = false;          // the owner's team skill, which must end on its own
    float mCastTime = 0.0f;              // game seconds the current cast has played
    std::vector<int64_t> mChainedSkills; // records played in this launch; a follow-up plays once
    // Pending delayed launches hold a weak copy: the manager may be gone when they come due.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace zorby
