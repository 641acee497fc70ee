/*
 * Drives one battle unit through its states, from taking its place in the line to the fight and
 * its death. A newly born enemy normally goes through Born, WalkingOut, Dismiss, StandInLine,
 * LaunchTeamSkill, TroopsMarch and ReadyForFight, while a knight starts at ReadyForFight. Update
 * runs the buff, skill and strike managers first, then the walk to the line, and the combat step
 * only while IsUpdate is set. Skills, buffs and combat share one navigation agent, so its stops
 * and restarts go through StopAgent, ResumeAgent and HoldWhileFrozen. Awake must come before
 * InitData, which uses the components it finds.
 */
#include "game/battle/SoldierController.h"

#include <cmath>

#include "engine/anim/VertexAnimator.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "fmt/format.h"
#include "game/battle/BattleArmy.h"
#include "game/battle/BuffManager.h"
#include "game/battle/Hud.h"
#include "game/battle/SkillManager.h"
#include "game/battle/StrikeJumpManager.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

namespace {
// Real time, used to space out path updates; damage uses the frame's deltaTime instead.
float Now() { return engine::Time::realtimeSinceStartup(); }
float Distance(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }
// Null until the request is done, so Update simply asks again each frame until it gets the prefab.
std::shared_ptr<engine::Prefab> Loaded(const std::shared_ptr<engine::ResourceRequest>& r) {
    return r && r->isDone() ? r->As<engine::Prefab>() : nullptr;
}
// How close a walking-out or dismissing enemy must come to its point.
constexpr float kArriveDistance = 0.5f;

// Extra life of an enemy from level 81 on: ceil((A e)^2 + B e + C), e levels past the campaign.
int LateLevelBonus(int nextLevel) {
    // Levels up to MaxStageNum get nothing, so e below is at least 1.
    if (nextLevel <= GlobalConstant::MaxStageNum) return 0;
    const auto* tables = brisko::DataManager::Instance().csvData.get();
    if (!tables || tables->RandomStage.empty()) {
        engine::Log::Error("no RandomStageDefine row for the life bonus of level {}; enemies keep their life", nextLevel);
        return 0;
    }
    const brisko::RandomStageDefine& r = tables->RandomStage.front();
    const float e = static_cast<float>(nextLevel - GlobalConstant::MaxStageNum);
    const float ae = r.ParamA * e;
    // With A 0.5, B 1.2 and C 3, three levels past the limit give 2.25 + 3.6 + 3 = 8.85, rounded
    // up to 9 extra life.
    return static_cast<int>(std::ceil(ae * ae + r.ParamB * e + r.ParamC));
}
}  // namespace

// Binds members to string names. Whatever finds them by name depends on these exact spellings, so
// a string must not change on its own.
void SoldierController::DeclareFields(engine::FieldTable& t) {
    t.Field("effectAttachNode", &SoldierController::effectAttachNode)
        .Method("SkillEffectEvt", &SoldierController::SkillEffectEvt)
        .Method("SkillSoundEvt", &SoldierController::SkillSoundEvt)
        .Method("SkillAttackEvt", &SoldierController::SkillAttackEvt)
        .Method("BaseAttackEvt", &SoldierController::BaseAttackEvt);
}

SoldierController::SoldierController() = default;
// Defined here, where the managers and the Hud are complete types, because unique_ptr needs the
// full type to delete them.
SoldierController::~SoldierController() = default;

void SoldierController::Awake() {
    mRender = GetComponent<engine::MeshRenderer>();
    mAgent = GetComponent<engine::NavMeshAgent>();
    mAnimator = GetComponent<engine::VertexAnimator>();
    IsDead = false;
    IsFinishTeamSkill = false;
    State = EnemyState::None;
    // Loaded in the background so that a spawn does not wait; a unit that dies before they arrive
    // dies without these effects.
    mLoadEnemyDead = engine::Resources::LoadAsync<engine::Prefab>(GlobalConstant::SoldierDead_Enemy);
    mLoadKnightDead = engine::Resources::LoadAsync<engine::Prefab>(GlobalConstant::SoldierDead_Knight);
    mLoadBlood = engine::Resources::LoadAsync<engine::Prefab>(GlobalConstant::BloodExplosion);
    EventBus::MarkPermanent(MsgType::ENEMY_TROOPS_MARCH_END);
    EventBus::Subscribe(MsgType::ENEMY_TROOPS_MARCH_END, this, &SoldierController::CancelTroopsMarch);
    // Remembers that OnDestroy has a subscription to undo; a handler left behind would be called
    // on a destroyed unit.
    mSubscribed = true;
}

void SoldierController::Start() { OnStart(); }

void SoldierController::Update() {
    if (!mEnemyDeadEffect) mEnemyDeadEffect = Loaded(mLoadEnemyDead);
    if (!mKnightDeadEffect) mKnightDeadEffect = Loaded(mLoadKnightDead);
    if (!mBloodEffect) mBloodEffect = Loaded(mLoadBlood);

    // The managers run ahead of the IsUpdate gate, because a team skill is cast while the unit is
    // not yet in the fight.
    if (mBuffMgr) mBuffMgr->OnUpdate();
    if (mSkillMgr) mSkillMgr->OnUpdate();
    if (mStrikeMgr) mStrikeMgr->OnUpdate();
    // Comes after the managers, since a buff may have started or ended and a skill may have
    // restarted the agent in this frame.
    HoldWhileFrozen();

    if (mAgent && mAgent->enabled()) {
        Vector3 pos = transform()->position();
        // The walk has two legs, first to mDismissPos and then to FormationPos. Either leg also
        // ends where the path ends, so a blocked enemy does not stay in a walking state.
        if (State == EnemyState::WalkingOut &&
            (Distance(pos, mDismissPos) <= kArriveDistance || ReachedPathEnd())) {
            State = EnemyState::Dismiss;
            if (!mAgent->SetDestination(FormationPos)) StandInLine();
        } else if (State == EnemyState::Dismiss &&
                   (Distance(pos, FormationPos) <= kArriveDistance || ReachedPathEnd())) {
            StandInLine();
        }
    }
    CheckArmyArriveEndLine();

    if (!IsUpdate || !battleMgr || IsDead) return;
    // ReduceHp only lowers the number. Running out of life is noticed here, in the unit's own
    // update and while it takes part in the fight.
    if (mCurHp <= 0) SoldierDead();
    OnFindTargetUpdate();
    OnUpdate();
}

// After the frame's updates: a unit that turns to its target (or is turned) in its update
// would otherwise carry its bar askew until the next frame, and a turning crowd's bars would
// tilt all the time.
void SoldierController::LateUpdate() {
    // The bar is hidden during a flight, so there is nothing to turn.
    const bool flying = mStrikeMgr && mStrikeMgr->IsStrikJump();
    if (!mHpBar || flying || IsDead) return;
    if (auto* cam = engine::Camera::main())
        if (auto* bar = mHpBar->transform()) bar->LookAt(cam->transform()->position());
}

void SoldierController::OnDestroy() {
    if (mSubscribed) {
        EventBus::Unsubscribe(MsgType::ENEMY_TROOPS_MARCH_END, this, &SoldierController::CancelTroopsMarch);
        mSubscribed = false;
    }
    SoldierDestroy();
}

// Needs the components from Awake. The data is copied, and the current values that buffs change
// start from it while mData keeps the base values.
void SoldierController::InitData(const SoldierData& data, BattleArmy* battle, bool isBorn, Vector3 fPos) {
    battleMgr = battle;
    mData = data;
    mCurHp = data.maxHp;
    mCurAtk = data.atk;
    mCurDef = data.def;
    CurMoveSpeed = data.moveSpeed;
    mAnim_Run = fmt::format(fmt::runtime(GlobalConstant::AnimRun), data.nameAlise);
    mAnim_Atk = fmt::format(fmt::runtime(GlobalConstant::AnimAtk), data.nameAlise);
    mAnim_Victory = fmt::format(fmt::runtime(GlobalConstant::AnimVictory), data.nameAlise);
    mAnim_Idle = fmt::format(fmt::runtime(GlobalConstant::AnimIdle), data.nameAlise);
    if (mAgent) {
        mAgent->speed = data.moveSpeed;
        // The stopping distance doubles as the reach: OnUpdate attacks once the target is within
        // it.
        mAgent->stoppingDistance = data.attackRange;
    }
    mBuffMgr = std::make_unique<BuffManager>(this);
    // If called again, this drops the old skill manager, and a delayed launch still pending there
    // lapses with it.
    mSkillMgr = std::make_unique<SkillManager>(this);
    mStrikeMgr = std::make_unique<StrikeJumpManager>(this);
    if (data.isEnemy) {
        // A born enemy first walks to its formation place and casts its team skill. Any other
        // enemy fights from where it stands, with the team skill marked as finished so that its
        // own skill is allowed.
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
        // Only the current life grows: the bar of such a unit starts above full.
        mCurHp += LateLevelBonus(brisko::SaveManager::Instance().playerConfig.NextLevel());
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

// Has to be called before WalkingOutCastle, which walks to this point and moves the unit out of
// Born. With XLine 10 and a DismissDistance of 3 the point lies at x 7, at the unit's own height
// and depth.
void SoldierController::SetDismissPos(float XLine) {
    if (State != EnemyState::Born) return;
    Vector3 p = transform()->position();
    mDismissPos = Vector3(XLine - GlobalConstant::DismissDistance, p.y, p.z);
}

void SoldierController::WalkingOutCastle() {
    if (State != EnemyState::Born) return;
    // Keeps the combat step off during the walk; EnableSoldier turns it on again.
    IsUpdate = false;
    // An enemy that cannot march stands where it is, so the march-out does not wait for it.
    if (!mAgent) {
        StandInLine();
        return;
    }
    mAgent->set_enabled(true);
    PlayAnim(mAnim_Run);
    State = EnemyState::WalkingOut;
    mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::None;
    // InitData set this to the attack range, which would stop the unit that far short of its
    // point. EnableSoldier puts the attack range back.
    mAgent->stoppingDistance = 0.0f;
    mAgent->speed = GlobalConstant::WalkingOutSpeed;
    if (!mAgent->SetDestination(mDismissPos)) StandInLine();
}

// Expects an agent; Update checks for one first. The remaining distance counts only once the path
// is no longer pending.
bool SoldierController::ReachedPathEnd() const {
    // A path that failed, ends short of the point, or ends on the nearest mesh spot to a point
    // off the mesh leaves the agent at rest short of it; that is as far as it gets.
    return !mAgent->isOnNavMesh() || (!mAgent->pathPending() && mAgent->remainingDistance() <= kArriveDistance);
}

void SoldierController::StandInLine() {
    if (mAgent && mAgent->enabled()) {
        StopAgent();
        // Replaces the walking-out speed with the current speed, which includes changes made by
        // buffs in the meantime.
        mAgent->speed = CurMoveSpeed;
        // Otherwise the agent could turn the unit away from the facing set below. EnableSoldier
        // gives rotation back to it.
        mAgent->updateRotation = false;
    }
    State = EnemyState::StandInLine;
    PlayAnim(mAnim_Idle);
    transform()->set_eulerAngles(Vector3(0.0f, 90.0f, 0.0f));
}

void SoldierController::LaunchTeamSkill() { HandleLaunchTeamSkill(); }

void SoldierController::EnableSoldier() {
    // Ignores a unit still walking, standing in line or casting its team skill; SkillFinished
    // calls this again once the cast is over.
    if (State != EnemyState::TroopsMarch && State != EnemyState::ReadyForFight) return;
    if (mAgent) {
        mAgent->set_enabled(true);
        mAgent->stoppingDistance = mData.attackRange;
    }
    ModifyAgentCollisionQuality();
    if (mAgent) mAgent->updateRotation = true;
    // Set before PlayRunAction, which reads it to choose between running and idling.
    IsUpdate = true;
    PlayRunAction();
    // The skill left the agent stopped, so a marching unit has to be released and given a way
    // forward. A unit ready to fight gets its destination from OnUpdate once it has a target.
    if (State == EnemyState::TroopsMarch && mAgent) {
        ResumeAgent();
        mAgent->SetDestination(GetForwardPos());
    }
}

void SoldierController::PlayVictoryAction() {
    if (mAgent && mAgent->enabled()) StopAgent();
    // After this the managers have let go of the unit, so no skill interrupts the victory clip.
    if (mSkillMgr) mSkillMgr->GameEnd();
    if (mBuffMgr) mBuffMgr->GameEnd();
    PlayAnim(mAnim_Victory);
}

bool SoldierController::IsNormalState() const { return !IsDead && !(mStrikeMgr && mStrikeMgr->IsStrikJump()); }

bool SoldierController::CanMove() const { return !mBuffMgr || mBuffMgr->IsAllowMove(); }

// Asks for movement, but a buff that forbids it wins: the agent stays stopped and mHeldByBuff
// records that it should go on afterwards.
void SoldierController::ResumeAgent() {
    if (!mAgent || !mAgent->enabled()) return;
    if (CanMove()) {
        mAgent->isStopped = false;
    } else {
        mAgent->isStopped = true;
        mHeldByBuff = true;
    }
}

// A stop made for the unit's own reasons. Clearing mHeldByBuff keeps the end of a freeze from
// setting it walking again.
void SoldierController::StopAgent() {
    if (!mAgent || !mAgent->enabled()) return;
    mAgent->isStopped = true;
    mHeldByBuff = false;
}

// A walking unit that is frozen gets the flag and moves on when the buff ends. One that had
// already stopped to attack does not get the flag, so it stays where it is.
void SoldierController::HoldWhileFrozen() {
    if (!mAgent || !mAgent->enabled()) return;
    if (!CanMove()) {
        if (!mAgent->isStopped) mHeldByBuff = true;
        mAgent->isStopped = true;
    } else if (mHeldByBuff) {
        mHeldByBuff = false;
        mAgent->isStopped = false;
    }
}

void SoldierController::ReduceHp(float val) {
    if (mBuffMgr && mBuffMgr->IsInvincible()) return;
    // Rounded up with a floor of 1, so 0.2 costs 1 and 3.1 costs 4; no hit on a unit that is not
    // invincible is free.
    int dmg = static_cast<int>(std::ceil(std::max(val, 1.0f)));
    mCurHp -= dmg;
    float fraction = mData.maxHp > 0 ? static_cast<float>(mCurHp) / static_cast<float>(mData.maxHp) : 0.0f;
    bool flying = mStrikeMgr && mStrikeMgr->IsStrikJump();
    if (mHpBar) {
        // Shown only on the ground; a hit in flight updates the bar without revealing it.
        if (mStrikeMgr && !flying) mHpBar->ShowHp();
        mHpBar->UpdateHud(fraction);
    } else {
        // The bar is created by the first damage, so an unhurt unit has none, and other code has
        // to test mHpBar.
        mHpBar = std::make_unique<Hud>(fraction, transform(), mData.hpBarHeight, mData.isEnemy);
        if (flying) mHpBar->HideHp();
    }
}

void SoldierController::AddHp(int val) { mCurHp = std::clamp(mCurHp + val, 0, mData.maxHp); }

// A defence above the attack still gives 1. Equal values give 0, which ReduceHp then raises to 1.
int SoldierController::GetDamage(int defence) const {
    int d = mCurAtk - defence;
    return d < 0 ? 1 : d;
}

// Add and reduce round the same way, so undoing a change with the same value restores the number
// exactly: 2.3 adds 3 and later takes 3 away.
void SoldierController::AddATK(float val) { mCurAtk += static_cast<int>(std::ceil(val)); }
void SoldierController::ReduceATK(float val) { mCurAtk -= static_cast<int>(std::ceil(val)); }
void SoldierController::AddDef(float val) { mCurDef += static_cast<int>(std::ceil(val)); }
void SoldierController::ReduceDef(float val) { mCurDef -= static_cast<int>(std::ceil(val)); }

// Returns the amount that took effect, 0 while the agent is missing or disabled, so a caller can
// undo just what was applied.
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
    // Picks the clip anew, because a speed of 0 or less means idling rather than running.
    PlayRunAction();
    return val;
}

void SoldierController::AddBodyScale(float val) {
    transform()->set_localScale(transform()->localScale() + Vector3(val, val, val));
}

// Goes straight back to originScale instead of subtracting, so it drops all added scale together.
void SoldierController::ReduceBodyScale() {
    float s = mData.originScale;
    transform()->set_localScale(Vector3(s, s, s));
}

void SoldierController::StrikeJumpBegin(Vector3 explosionCenterPos, float explosionRadius,
                                        const brisko::StrikeJumpDefine* stikeData, bool checkFallingDown) {
    // A second strike during a flight is ignored, as is one on a dead unit.
    if (!stikeData || !mStrikeMgr || mStrikeMgr->IsStrikJump() || IsDead) return;
    // The agent is off for the flight so that it does not pull the unit back to the mesh;
    // StrikeJumpEnd turns it on again.
    if (mAgent) mAgent->set_enabled(false);
    PlayAnim(mAnim_Idle);
    if (mHpBar) mHpBar->HideHp();
    mStrikeMgr->StrikeJump(explosionCenterPos, explosionRadius, *stikeData, checkFallingDown);
    // The flight moves the unit during its own update, not in the navigation step.
    if (battleMgr) battleMgr->UnitMovedOutOfTurn();
}

void SoldierController::StrikeJumpEnd() {
    // The unit may land far from its old target, so it chooses again from where it stands.
    ClearTarget();
    if (mAgent) mAgent->set_enabled(true);
    if (battleMgr) battleMgr->UnitMovedOutOfTurn();
}

void SoldierController::SkillStopWalking() { StopAgent(); }

// Called while a cast lets the unit move. A speed of 0 means the unit's base speed. Cavalry on a
// team skill has its own way of moving; the others follow their target, looking for one first if
// they have none.
void SoldierController::SkillResumeWalking(bool playAnim, float speed, bool isTeamSkill) {
    if (speed == 0.0f) speed = mData.moveSpeed;
    if (isTeamSkill && mData.kind == SoldierKindType::Cavalry) {
        if (mAgent) mAgent->speed = speed;
        TeamSkillWalking();
        if (playAnim) PlayRunAction();
        return;
    }
    if (!mCurTarget) SetTarget(FindTarget());
    if (mCurTarget) {
        if (mAgent && mAgent->enabled()) {
            mAgent->speed = speed;
            ResumeAgent();
            mAgent->SetDestination(mCurTarget->transform()->position());
        }
        if (playAnim) PlayRunAction();
    } else {
        PlayAnim(mAnim_Idle);
    }
}

void SoldierController::SkillFinished(int64_t skillID) {
    // Skills that finish during the fight need nothing more; only the end of the team skill
    // changes the state.
    if (IsDead || State != EnemyState::LaunchTeamSkill) return;
    // Moves the state to TroopsMarch first, since EnableSoldier refuses a unit still in
    // LaunchTeamSkill.
    if (skillID == mData.teamSkillID) HandleTeamSkillFinished();
    EnableSoldier();
}

// A unit ready to fight takes the nearest opponent, but only when it has no target, so it does not
// switch in mid-fight. A marching unit looks for one within eyeRange and starts fighting when it
// sees it.
void SoldierController::OnFindTargetUpdate() {
    if (battleMgr) mArmyList = &battleMgr->GetOtherSideList(mData.isEnemy);
    if (State == EnemyState::ReadyForFight && !mCurTarget && mArmyList && !mArmyList->empty()) {
        mLastNavUpdate = Now();
        SetTarget(FindTarget());
        mArmyList = nullptr;
    } else if (State == EnemyState::TroopsMarch) {
        if (SoldierController* seen = SeeEnemy()) {
            SetTarget(seen);
            State = EnemyState::ReadyForFight;
            // Ends the march for units of the same kind and side through CancelTroopsMarch. This
            // unit has already left TroopsMarch, so its own handler does nothing.
            EventBus::Broadcast(MsgType::ENEMY_TROOPS_MARCH_END, mData.kind, mData.isEnemy);
        }
    }
}

void SoldierController::PlayRunAction() {
    // A unit outside the fight's logic may still be on its way (a rider's charge to the line,
    // sped up by the team skill's buff): it runs while its agent takes it somewhere.
    const bool walking = mAgent && mAgent->enabled() && !mAgent->isStopped && (mAgent->hasPath() || mAgent->pathPending());
    if (mAgent && mAgent->speed > 0.0f && (IsUpdate || walking)) PlayAnim(mAnim_Run);
    else PlayAnim(mAnim_Idle);
}

void SoldierController::ModifyEffectNodePos(Vector3 pos) {
    if (effectAttachNode) effectAttachNode->set_localPosition(pos);
}

void SoldierController::ClearTarget() {
    mCurTarget = nullptr;
    mCurTargetTran = nullptr;
}

// The target and its transform change together, because OnUpdate needs both before it chases or
// attacks.
void SoldierController::SetTarget(SoldierController* target) {
    mCurTarget = target;
    mCurTargetTran = target ? target->transform() : nullptr;
}

namespace {
// Skill events count only while a skill is being cast by a unit on its feet.
bool SkillEventsLive(const SoldierController& s) {
    // Also makes it safe for the handlers below to use the skill manager without testing it again.
    return s.IsNormalState() && s.skillMgr() && s.skillMgr()->IsLaunchingSkill();
}
}  // namespace

void SoldierController::SkillEffectEvt(const std::string& name) {
    if (SkillEventsLive(*this)) mSkillMgr->SkillEffect();
}

void SoldierController::SkillSoundEvt(const std::string& name) {
    if (SkillEventsLive(*this) && !name.empty()) brisko::SoundManager::Instance().PlaySoundByName(name, false);
}

void SoldierController::SkillAttackEvt(float value) {
    if (SkillEventsLive(*this)) mSkillMgr->SkillAttack();
}

// Drops the links to the battle and ends the bar, whose object is destroyed here explicitly. The
// skill manager stays, and its destructor removes its own effects.
void SoldierController::SoldierDestroy() {
    ClearTarget();
    mAgent = nullptr;
    mAnimator = nullptr;
    battleMgr = nullptr;
    mArmyList = nullptr;
    mEnemyDeadEffect = mKnightDeadEffect = mBloodEffect = nullptr;
    if (mHpBar) {
        if (auto* go = mHpBar->gameObject()) engine::Object::Destroy(go);
        mHpBar->Clear();
    }
    if (mBuffMgr) mBuffMgr->DestroyAll();
}

void SoldierController::SoldierDead() {
    // Death can be reported twice in a frame (its own update, a life time, a summoner's end).
    if (IsDead) return;
    // Set before the battle and the listeners are told, so a second report coming out of those
    // calls returns at once.
    IsDead = true;
    if (battleMgr) battleMgr->RemoveSoldier(this, mData.killMoney);
    Vector3 pos = transform()->position();
    const engine::GameObject* dead = nullptr;
    if (mData.isEnemy) {
        EventBus::Broadcast(MsgType::KILL_ENEMY_GOLD, pos, mData.killMoney);
        if (mEnemyDeadEffect) dead = mEnemyDeadEffect->root();
    } else if (mKnightDeadEffect) {
        dead = mKnightDeadEffect->root();
    }
    if (dead) brisko::Utils::PlayEffectUsePool(dead, pos, 0.0f);
    if (mBloodEffect) brisko::Utils::PlayEffectUsePool(mBloodEffect->root(), Vector3(pos.x, 1.0f, pos.z), 0.0f);
    engine::Object::Destroy(gameObject());
}

void SoldierController::OnUpdate() {
    // A cast suspends both the chase and the normal attack. In the pauses between casts
    // IsLaunchingSkill is false and they go on.
    if (!mCurTarget || !mCurTargetTran || !mAgent || !mSkillMgr || mSkillMgr->IsLaunchingSkill()) {
        IsAttacking = false;
        return;
    }
    float now = Now();
    // The target moves, so the path is renewed, but only about twice a second rather than on each
    // frame.
    if (now - mLastNavUpdate > 0.5f) {
        mLastNavUpdate = now;
        if (mAgent->enabled()) {
            ResumeAgent();
            mAgent->SetDestination(mCurTargetTran->position());
        }
    }
    Vector3 pos = transform()->position();
    Vector3 tp = mCurTargetTran->position();
    if (Distance(tp, pos) <= mAgent->stoppingDistance) {
        IsAttacking = true;
        StopAgent();
        // Looks at the target at the unit's own height, so it turns without tilting up or down.
        transform()->LookAt(Vector3(tp.x, pos.y, tp.z));
        PlayAnim(mAnim_Atk);
        EventBus::Broadcast(MsgType::PLAY_KILL_SOUND);
        int g = mCurAtk - mCurTarget->CurDef();
        if (g < 0) g = 1;
        mCurTarget->ReduceHp(engine::Time::deltaTime() * static_cast<float>(g));
        // Asked on each frame in reach; LaunchSkill refuses while a launch is under way. The
        // unit's own skill has to wait until the team skill is finished.
        if (mData.skillID > 0 && IsFinishTeamSkill) mSkillMgr->LaunchSkill(mData.skillID);
        return;
    }
    // Restarts the run only when another clip is playing, such as the attack clip after the target
    // moved out of reach.
    if (mAnimator && mAnimator->playingClipName().find(mAnim_Run) == std::string::npos) {
        IsAttacking = false;
        PlayRunAction();
    } else {
        IsAttacking = false;
    }
}

void SoldierController::BaseAttack() {
    if (mCurTarget) mCurTarget->ReduceHp(static_cast<float>(GetDamage(mCurTarget->CurDef())));
}

bool SoldierController::BeginTeamSkill() {
    // Without a team skill the unit counts as finished and is ready to fight, a state
    // EnableSoldier accepts.
    if (mData.teamSkillID <= 0) {
        IsFinishTeamSkill = true;
        State = EnemyState::ReadyForFight;
        return false;
    }
    IsFinishTeamSkill = false;
    // SkillFinished reacts only in this state, so it has to be set for the end of the skill to be
    // noticed.
    State = EnemyState::LaunchTeamSkill;
    if (mSkillMgr->LaunchSkill(mData.teamSkillID)) return true;
    // Refused: no SkillFinished will come, so the unit goes straight to the fight.
    engine::Log::Warning("{} team skill {} was refused; it fights without it", gameObject()->name(),
                         mData.teamSkillID);
    IsFinishTeamSkill = true;
    State = EnemyState::ReadyForFight;
    return false;
}

void SoldierController::HandleLaunchTeamSkill() {
    if (!mSkillMgr) return;
    BeginTeamSkill();
}

void SoldierController::HandleTeamSkillFinished() {
    State = EnemyState::TroopsMarch;
    IsFinishTeamSkill = true;
}

void SoldierController::PlaySkillAction(const std::string& actionName) {
    // An empty action leaves the current clip playing while the cast still runs its time.
    if (actionName.empty()) return;
    PlayAnim(fmt::format("{0}{1}", mData.nameAlise, actionName));
}

void SoldierController::ModifyAgentCollisionQuality() {
    if (mAgent) mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::Medium;
}

Vector3 SoldierController::GetBulletSpawnPos() { return transform()->position(); }

SoldierController* SoldierController::FindTarget() {
    // The list serves only as a sign that OnFindTargetUpdate has supplied the other side; the
    // search itself goes through the battle.
    if (!mArmyList || !battleMgr) return nullptr;
    return battleMgr->FindNearest(!mData.isEnemy, transform()->position());
}

// The other side's first position is looked up once and kept, so later shots go to the same x and
// y. The z is the unit's own, which keeps each shot in its lane.
Vector3 SoldierController::GetTeamSkillBulletPos() {
    if (brisko::Utils::IsEmpty(mTeamSkillBulletDestPos) && battleMgr)
        mTeamSkillBulletDestPos = mData.isEnemy ? battleMgr->GetFirstKnightPos() : battleMgr->GetFirstEnemyPos();
    return Vector3(mTeamSkillBulletDestPos.x, mTeamSkillBulletDestPos.y, transform()->position().z);
}

void SoldierController::PlayAnim(const std::string& name) {
    // A name without a matching clip is ignored and the current clip goes on.
    if (mAnimator && !name.empty() && mAnimator->HasClip(name)) mAnimator->Play(name);
}

SoldierController* SoldierController::SeeEnemy() {
    if (!mArmyList || !battleMgr) return nullptr;
    return battleMgr->FindFirstWithin(!mData.isEnemy, transform()->position(), mData.eyeRange);
}

void SoldierController::CancelTroopsMarch(SoldierKindType kind, bool isEnemy) {
    if (kind == mData.kind && isEnemy == mData.isEnemy && State == EnemyState::TroopsMarch)
        State = EnemyState::ReadyForFight;
}

// Changes only x, so the unit marches along its own lane; without a battle x is 0.
Vector3 SoldierController::GetForwardPos() const {
    Vector3 p = transform()->position();
    float x = 0.0f;
    if (battleMgr) x = mData.isEnemy ? battleMgr->GetFirstKnightPos().x : -battleMgr->GetFirstEnemyPos().x;
    return Vector3(x, p.y, p.z);
}

Vector3 SoldierController::GetEndLinePos() const {
    Vector3 p = transform()->position();
    float x = 0.0f;
    if (battleMgr) x = mData.isEnemy ? battleMgr->GetEndKnightPos().x : -battleMgr->GetEndEnemyPos().x;
    return Vector3(x, p.y, p.z);
}

}  // namespace zorby
