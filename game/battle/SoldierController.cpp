#include "game/battle/SoldierController.h"

#include <cmath>

#include "engine/anim/VertexAnimator.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "fmt/format.h"
#include "game/battle/BattleArmy.h"
#include "game/battle/BuffManager.h"
#include "game/battle/Hud.h"
#include "game/battle/SkillManager.h"
#include "game/battle/StrikeJumpManager.h"
#include "game/data/GlobalConstant.h"

namespace zorby {

using engine::Vector3;

void SoldierController::DeclareFields(engine::FieldTable& t) {
    t.Field("effectAttachNode", &SoldierController::effectAttachNode);
}

SoldierController::SoldierController() = default;
SoldierController::~SoldierController() = default;

void SoldierController::Awake() {
    mRender = GetComponent<engine::MeshRenderer>();
    mAgent = GetComponent<engine::NavMeshAgent>();
    mAnimator = GetComponent<engine::VertexAnimator>();
}

void SoldierController::Start() { OnStart(); }

void SoldierController::Update() {}

void SoldierController::OnDestroy() { SoldierDestroy(); }

void SoldierController::InitData(const SoldierData& data, BattleArmy* battle, bool isBorn, Vector3 fPos) {
    battleMgr = battle;
    mData = data;
    mCurHp = data.maxHp;
    mCurAtk = data.atk;
    mCurDef = data.def;
    CurMoveSpeed = data.moveSpeed;
    mAnim_Run = fmt::format(fmt::runtime("{}run"), data.nameAlise);
    mAnim_Atk = fmt::format(fmt::runtime("{}attack"), data.nameAlise);
    mAnim_Victory = fmt::format(fmt::runtime("{}victory"), data.nameAlise);
    mAnim_Idle = fmt::format(fmt::runtime("{}idle"), data.nameAlise);
    if (mAgent) {
        mAgent->speed = data.moveSpeed;
        mAgent->stoppingDistance = data.attackRange;
    }
    mBuffMgr = std::make_unique<BuffManager>(this);
    mSkillMgr = std::make_unique<SkillManager>(this);
    mStrikeMgr = std::make_unique<StrikeJumpManager>(this);
    if (data.isEnemy) {
        if (isBorn) {
            State = EnemyState::Born;
            IsFinishTeamSkill = false;
            FormationPos = fPos;
        } else {
            FormationPos = transform()->position();
            IsFinishTeamSkill = true;
            State = EnemyState::ReadyForFight;
        }
        gameObject()->set_tag(GlobalConstant::EnemyTag);
    } else {
        State = EnemyState::ReadyForFight;
        IsFinishTeamSkill = true;
        gameObject()->set_tag(GlobalConstant::KnightTag);
    }
    if (mRender) {
        // material() is the unit's own copy, so the parameters do not reach other units.
        if (auto m = mRender->material()) {
            m->SetFloat("_Center", data.modelCenter);
            m->SetFloat("_R", data.modelR);
        }
    }
}

void SoldierController::DisableSoldier() {
    IsUpdate = false;
    if (mAgent) mAgent->set_enabled(false);
    PlayAnim(mAnim_Idle);
}

void SoldierController::SetDismissPos(float XLine) {}
void SoldierController::WalkingOutCastle() {}
void SoldierController::LaunchTeamSkill() { HandleLaunchTeamSkill(); }
void SoldierController::EnableSoldier() {}
void SoldierController::PlayVictoryAction() {}

bool SoldierController::IsNormalState() const { return !IsDead && !(mStrikeMgr && mStrikeMgr->IsStrikJump()); }

void SoldierController::ReduceHp(float val) {
    int dmg = static_cast<int>(std::ceil(std::max(val, 1.0f)));
    mCurHp -= dmg;
}

void SoldierController::AddHp(int val) { mCurHp = std::clamp(mCurHp + val, 0, mData.maxHp); }

int SoldierController::GetDamage(int defence) const {
    int d = mCurAtk - defence;
    return d < 0 ? 1 : d;
}

void SoldierController::AddATK(float val) { mCurAtk += static_cast<int>(std::ceil(val)); }
void SoldierController::ReduceATK(float val) { mCurAtk -= static_cast<int>(std::ceil(val)); }
void SoldierController::AddDef(float val) { mCurDef += static_cast<int>(std::ceil(val)); }
void SoldierController::ReduceDef(float val) { mCurDef -= static_cast<int>(std::ceil(val)); }

float SoldierController::AddMoveSpeed(float val) {
    if (!mAgent || !mAgent->enabled()) return 0.0f;
    CurMoveSpeed += val;
    mAgent->speed = CurMoveSpeed;
    PlayRunAction();
    return val;
}

float SoldierController::ReduceMoveSpeed(float val) {
    if (!mAgent || !mAgent->enabled()) return 0.0f;
    CurMoveSpeed -= val;
    mAgent->speed = CurMoveSpeed;
    PlayRunAction();
    return val;
}

void SoldierController::AddBodyScale(float val) {
    transform()->set_localScale(transform()->localScale() + Vector3(val, val, val));
}

void SoldierController::ReduceBodyScale() {
    float s = mData.originScale;
    transform()->set_localScale(Vector3(s, s, s));
}

void SoldierController::StrikeJumpBegin(Vector3 explosionCenterPos, float explosionRadius,
                                        const brisko::StrikeJumpDefine* stikeData, bool checkFallingDown) {}
void SoldierController::StrikeJumpEnd() {}

void SoldierController::SkillStopWalking() {
    if (mAgent && mAgent->enabled()) mAgent->isStopped = true;
}

void SoldierController::SkillResumeWalking(bool playAnim, float speed, bool isTeamSkill) {}
void SoldierController::SkillFinished(int64_t skillID) {}
void SoldierController::OnFindTargetUpdate() {}

void SoldierController::PlayRunAction() {
    if (mAgent && mAgent->speed > 0.0f && IsUpdate) PlayAnim(mAnim_Run);
    else PlayAnim(mAnim_Idle);
}

void SoldierController::ModifyEffectNodePos(Vector3 pos) {
    if (effectAttachNode) effectAttachNode->set_localPosition(pos);
}

void SoldierController::ClearTarget() {
    mCurTarget = nullptr;
    mCurTargetTran = nullptr;
}

void SoldierController::SetTarget(SoldierController* target) {
    mCurTarget = target;
    mCurTargetTran = target ? target->transform() : nullptr;
}

void SoldierController::SkillEffectEvt(const std::string& name) {}
void SoldierController::SkillSoundEvt(const std::string& name) {}
void SoldierController::SkillAttackEvt(float value) {}

void SoldierController::SoldierDestroy() {}
void SoldierController::SoldierDead() { IsDead = true; }
void SoldierController::OnUpdate() {}
void SoldierController::BaseAttack() {}
void SoldierController::HandleLaunchTeamSkill() {}
void SoldierController::HandleTeamSkillFinished() {}

void SoldierController::PlaySkillAction(const std::string& actionName) {
    if (actionName.empty()) return;
    PlayAnim(mData.nameAlise + actionName);
}

void SoldierController::ModifyAgentCollisionQuality() {
    if (mAgent) mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::Medium;
}

Vector3 SoldierController::GetBulletSpawnPos() { return transform()->position(); }
SoldierController* SoldierController::FindTarget() { return nullptr; }
Vector3 SoldierController::GetTeamSkillBulletPos() { return Vector3(); }

void SoldierController::PlayAnim(const std::string& name) {
    if (mAnimator && !name.empty() && mAnimator->HasClip(name)) mAnimator->Play(name);
}

SoldierController* SoldierController::SeeEnemy() { return nullptr; }
void SoldierController::CancelTroopsMarch(SoldierKindType kind) {}
Vector3 SoldierController::GetForwardPos() const { return Vector3(); }
Vector3 SoldierController::GetEndLinePos() const { return Vector3(); }

}  // namespace zorby
