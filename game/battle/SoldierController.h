#pragma once
// A unit of a battle: a knight of the player's grid, an enemy of the formation or a summoned
// monster. It owns its combat numbers, walks with its navigation agent, picks a target on the
// other side, hits it, takes damage, dies, and runs an enemy's entrance, team skill and march.
// The battle spawns it and keeps the side lists; everything else the unit decides itself.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "game/battle/SoldierData.h"

namespace engine {
class FieldTable;
class GameObject;
class MeshRenderer;
class NavMeshAgent;
class Prefab;
class ResourceRequest;
class Transform;
class VertexAnimator;
}  // namespace engine

namespace brisko {
struct StrikeJumpDefine;
}

namespace zorby {

class BattleArmy;
class BuffManager;
class Hud;
class SkillManager;
class StrikeJumpManager;

class SoldierController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SoldierController";
    static void DeclareFields(engine::FieldTable& t);

    SoldierController();
    ~SoldierController() override;

    // ---- designer fields ----
    engine::Ref<engine::Transform> effectAttachNode;  // where skill and buff effects attach

    // ---- state ----
    engine::Ref<BattleArmy> battleMgr;  // null outside a battle
    bool IsAttacking = false;           // the target is in reach this frame
    bool IsDead = false;                // set once, when the unit dies
    bool IsUpdate = false;              // the per-frame combat logic runs
    bool IsFinishTeamSkill = false;     // false while a team skill is being cast
    EnemyState State = EnemyState::None;
    engine::Vector3 FormationPos;       // place in the enemy formation (enemies from the castle)
    float CurMoveSpeed = 0.0f;

    BuffManager* buffMgr() const { return mBuffMgr.get(); }
    SkillManager* skillMgr() const { return mSkillMgr.get(); }
    StrikeJumpManager* strikeMgr() const { return mStrikeMgr.get(); }
    const SoldierData& sData() const { return mData; }
    SoldierController* CurTarget() const { return mCurTarget.get(); }
    int CurHp() const { return mCurHp; }
    int CurAtk() const { return mCurAtk; }
    int CurDef() const { return mCurDef; }
    engine::NavMeshAgent* agent() const { return mAgent.get(); }
    engine::VertexAnimator* animator() const { return mAnimator.get(); }
    Hud* hpBar() const { return mHpBar.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    // Turns the HP bar to the camera once the unit has moved and turned for the frame.
    void LateUpdate() override;
    void OnDestroy() override;

    // ---- set-up and the battle flow ----
    // Takes the record and the battle and makes the managers. Knights: not born, fPos zero;
    // enemies entering from the castle: born, fPos their formation place.
    void InitData(const SoldierData& data, BattleArmy* battle, bool isBorn, engine::Vector3 fPos);
    // Combat logic off, agent off, idle.
    void DisableSoldier();
    // In Born: the point in front of the castle the enemy walks to first.
    void SetDismissPos(float XLine);
    // In Born: walks out of the castle towards the dismiss point.
    void WalkingOutCastle();
    void LaunchTeamSkill();
    // In TroopsMarch or ReadyForFight: agent on, combat logic on; a marching unit marches.
    void EnableSoldier();
    void PlayVictoryAction();
    bool IsEnemy() const { return mData.isEnemy; }
    // Not dead and not flying from a knock-back.
    bool IsNormalState() const;
    // No buff holds the unit in place (an ice buff does).
    bool CanMove() const;
    engine::Vector3 GetBulletPos() { return GetBulletSpawnPos(); }

    // ---- called by skills, projectiles, area blows and buffs ----
    // Rounds up and always takes at least 1 point; the HP bar appears on the first damage. An
    // invincible unit takes nothing.
    void ReduceHp(float val);
    // Clamped to [0, maxHp]; the bar is not updated.
    void AddHp(int val);
    // This unit's attack less `defence`, 1 when negative.
    int GetDamage(int defence) const;
    void AddATK(float val);
    void ReduceATK(float val);
    void AddDef(float val);
    void ReduceDef(float val);
    // Only with an enabled agent; returns what was really applied (0 otherwise, e.g. during a
    // knock-back), so a speed buff can take back exactly that, and try again when refused.
    float AddMoveSpeed(float val);
    float ReduceMoveSpeed(float val);
    void AddBodyScale(float val);
    // Back to the record's scale on every axis.
    void ReduceBodyScale();
    void StrikeJumpBegin(engine::Vector3 explosionCenterPos, float explosionRadius,
                         const brisko::StrikeJumpDefine* stikeData, bool checkFallingDown);
    // The unit's knock-back flight ends: target cleared, agent back on.
    void StrikeJumpEnd();
    void SkillStopWalking();
    void SkillResumeWalking(bool playAnim, float speed, bool isTeamSkill);
    // The skill manager reports every finished launch.
    void SkillFinished(int64_t skillID);
    // Refreshes the other side's list and, when needed, the target.
    void OnFindTargetUpdate();
    void PlayRunAction();
    void ModifyEffectNodePos(engine::Vector3 pos);
    void ClearTarget();

    // ---- animation events (named handlers called from the clips) ----
    void SkillEffectEvt(const std::string& name);
    void SkillSoundEvt(const std::string& name);
    void SkillAttackEvt(float value);
    void BaseAttackEvt(float value) {}

    // ---- overridable steps (the unit kinds replace some) ----
    virtual void SoldierDestroy();
    virtual void OnStart() {}
    virtual void SoldierDead();
    virtual void OnUpdate();
    virtual void TeamSkillWalking() {}
    virtual void BaseAttack();
    virtual void HandleLaunchTeamSkill();
    virtual void HandleTeamSkillFinished();
    virtual void PlaySkillAction(const std::string& actionName);
    virtual void ModifyAgentCollisionQuality();
    virtual engine::Vector3 GetBulletSpawnPos();
    virtual SoldierController* FindTarget();
    virtual engine::Vector3 GetTeamSkillBulletPos();
    virtual void CheckArmyArriveEndLine() {}

    // Plays `name` on the vertex animator when it has such a clip.
    void PlayAnim(const std::string& name);
    const std::string& AnimRunName() const { return mAnim_Run; }
    const std::string& AnimAtkName() const { return mAnim_Atk; }
    const std::string& AnimIdleName() const { return mAnim_Idle; }
    const std::string& AnimVictoryName() const { return mAnim_Victory; }

protected:
    // The first unit of the list in order, not dead, not flying, closer than eyeRange.
    SoldierController* SeeEnemy();
    // Handler of ENEMY_TROOPS_MARCH_END: a unit of this kind on this side saw the opponents,
    // so the others of its kind and side that are still marching stop marching.
    void CancelTroopsMarch(SoldierKindType kind, bool isEnemy);
    // Arrived in front of the castle (or can get no closer): stopped, idle, facing the field.
    void StandInLine();
    // Whether the agent has got as near its destination as its path lets it.
    bool ReachedPathEnd() const;
    // Starts an enemy's team skill; a refused launch leaves it ready to fight. Whether it began.
    bool BeginTeamSkill();
    // The agent walks on, unless a buff holds it (then it walks on when the buff lets go).
    void ResumeAgent();
    // The agent stands still of the unit's own accord.
    void StopAgent();
    // Keeps a held unit standing while the buff lasts.
    void HoldWhileFrozen();
    engine::Vector3 GetForwardPos() const;
    engine::Vector3 GetEndLinePos() const;
    void SetTarget(SoldierController* target);

    SoldierData mData;
    int mCurHp = 0, mCurAtk = 0, mCurDef = 0;
    engine::Ref<SoldierController> mCurTarget;
    engine::Ref<engine::Transform> mCurTargetTran;
    engine::Ref<engine::MeshRenderer> mRender;
    engine::Ref<engine::NavMeshAgent> mAgent;
    engine::Ref<engine::VertexAnimator> mAnimator;
    std::unique_ptr<BuffManager> mBuffMgr;
    std::unique_ptr<SkillManager> mSkillMgr;
    std::unique_ptr<StrikeJumpManager> mStrikeMgr;
    std::unique_ptr<Hud> mHpBar;
    std::string mAnim_Run, mAnim_Atk, mAnim_Victory, mAnim_Idle;
    std::shared_ptr<engine::Prefab> mEnemyDeadEffect, mKnightDeadEffect, mBloodEffect;
    std::shared_ptr<engine::ResourceRequest> mLoadEnemyDead, mLoadKnightDead, mLoadBlood;
    float mLastNavUpdate = 0.0f;
    const std::vector<engine::Ref<SoldierController>>* mArmyList = nullptr;
    engine::Vector3 mDismissPos;
    engine::Vector3 mTeamSkillBulletDestPos;
    bool mSubscribed = false;
    bool mHeldByBuff = false;  // stopped only because a buff holds it
};

}  // namespace zorby
