/*
 * Steers one rider through repeated passes at a target. FindTarget works through three groups of
 * kinds and returns the farthest standing unit of the current group; OnUpdate then runs the phases
 * held in atkDirect: close in, strike while in reach and, for a charge, ride out to rushDestPos
 * before closing in again. Obstacle avoidance is switched off for a charge or a cavalry team
 * skill, and ModifyAgentCollisionQuality brings it back when the pass or the skill ends. During a
 * team skill the rider heads for one fixed end point and stops the skill there.
 */
#include "game/battle/HorseSoldierController.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/SkillManager.h"
#include "game/core/Utils.h"

namespace zorby {

using engine::Vector3;

namespace {
float Now() { return engine::Time::realtimeSinceStartup(); }
// A charge (or a lost target) is given up after this long.
constexpr float kGiveUpTime = 1.0f;
constexpr float kArriveDistance = 0.5f;
// How close to the field a charge's end must lie to count as on it, and the step by which an
// end beyond the field is drawn back towards the target.
constexpr float kOnFieldDistance = 0.5f;
constexpr float kChargeStepBack = 1.0f;
}  // namespace

const std::vector<SoldierKindType> HorseSoldierController::mArrowKindFilters = {
    SoldierKindType::Archer, SoldierKindType::Catapult, SoldierKindType::Mage};
const std::vector<SoldierKindType> HorseSoldierController::mInfantryKindFilters = {
    SoldierKindType::Infantry, SoldierKindType::HeavyInfantry, SoldierKindType::Spearman};
const std::vector<SoldierKindType> HorseSoldierController::mHorseKindFilters = {SoldierKindType::Cavalry,
                                                                               SoldierKindType::None};

void HorseSoldierController::OnStart() {
    SoldierController::OnStart();
    // Rolled once per rider, so riders side by side overshoot by different distances between 10
    // and 15.
    mRadius = engine::Random::Range(10.0f, 15.0f);
}

// The counts start at INT_MAX, so the first call searches the ranged group. A search that finds
// nobody alive sets its count to 0 and returns null, and the next call moves on to the foot group.
// The last group needs no such check, as nothing follows it.
SoldierController* HorseSoldierController::FindTarget() {
    // Must come before the searches: FindFarTargetByKind sets the count to 0 even without a list,
    // which would strike the group off for good.
    if (!mArmyList) return nullptr;
    // Only the group searched is recounted: once a group is gone it is not looked for again.
    if (mArrowSoldierCount > 0) return FindFarTargetByKind(mArrowKindFilters, mArrowSoldierCount);
    if (mInfantrySoldierCount > 0) return FindFarTargetByKind(mInfantryKindFilters, mInfantrySoldierCount);
    return FindFarTargetByKind(mHorseKindFilters, mHorseSoldierCount);
}

SoldierController* HorseSoldierController::FindFarTargetByKind(const std::vector<SoldierKindType>& filters,
                                                               int& count) {
    count = 0;
    if (!mArmyList) return nullptr;
    const Vector3 pos = transform()->position();
    SoldierController* best = nullptr;
    float bestDist = 0.0f;
    for (const auto& ref : *mArmyList) {
        SoldierController* u = ref.get();
        if (!u || u->IsDead || std::find(filters.begin(), filters.end(), u->sData().kind) == filters.end()) continue;
        // A unit in the air still counts, or a group caught by one blast would be forgotten.
        ++count;
        // Counted but not chosen, so the result can be null while count is above 0; the same group
        // is then searched again on the next call.
        if (!u->IsNormalState()) continue;
        const float d = Vector3::Distance(u->transform()->position(), pos);
        // With bestDist starting at 0, a unit exactly on the rider's own position is never picked.
        if (d > bestDist) {
            best = u;
            bestDist = d;
        }
    }
    return best;
}

void HorseSoldierController::OnUpdate() {
    SoldierController* target = CurTarget();
    if (!target || !mCurTargetTran || !mSkillMgr || !mAgent || !mAgent->enabled() ||
        State != EnemyState::ReadyForFight) {
        // A lost target or a changed State restarts the phases, so the next approach begins with
        // closing in.
        atkDirect = AtkTargetDirect::before;
        return;
    }
    const Vector3 pos = transform()->position();
    const Vector3 tp = mCurTargetTran->position();
    const float d = Vector3::Distance(tp, pos);
    const float r = mAgent->stoppingDistance;
    const float now = Now();
    switch (atkDirect) {
        case AtkTargetDirect::before:
            ResumeAgent();
            if (d > r) {
                // Asked for once per approach, and only from beyond the stopping distance r. The
                // flag is cleared when a plain strike lands or when a charge has ended.
                if (!hasLaunchSkill) {
                    mRush = mSkillMgr->LaunchSkill(mData.skillID);
                    hasLaunchSkill = true;
                    if (mRush) mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::None;
                }
                mAgent->SetDestination(tp);
                return;
            }
            // The end is fixed here and not recomputed while riding, so a target that steps aside
            // does not bend the charge.
            if (mRush) {
                rushDestPos = ChargeEnd(pos, tp);
            } else {
                rushDestPos = tp;
            }
            mAgent->SetDestination(rushDestPos);
            transform()->LookAt(rushDestPos);
            atkDirect = AtkTargetDirect::middle;
            return;
        case AtkTargetDirect::middle:
            if (d <= r) {
                // The damage is a rate per second: at 50, a frame of 0.02 s takes off 1.
                target->ReduceHp(engine::Time::deltaTime() * static_cast<float>(GetDamage(target->CurDef())));
                if (mRush) return;  // the charge rides on through
                mAgent->SetDestination(tp);
                transform()->LookAt(tp);
                PlayAnim(mAnim_Atk);
                mSkillMgr->StopSkill();
                ModifyAgentCollisionQuality();
                hasLaunchSkill = false;
                // Renewed in every frame of a plain strike, so the wait below runs from the last
                // contact.
                mAfterCheckUpdate = now;
                return;
            }
            if (!mRush) {
                // A target that slips out of reach for up to a second is kept; after that it is
                // dropped and the approach starts over.
                if (!(now - mAfterCheckUpdate > kGiveUpTime)) return;
                atkDirect = AtkTargetDirect::before;
                mAfterCheckUpdate = now;
                PlayRunAction();
                ClearTarget();
                return;
            }
            // Being out of reach again is taken as having passed the target. The clock starts here
            // and limits the ride to rushDestPos.
            atkDirect = AtkTargetDirect::after;
            mAfterCheckUpdate = now;
            return;
        case AtkTargetDirect::after:
            if (Vector3::Distance(rushDestPos, pos) <= r) {
                // Arriving keeps the target, while the timeout below drops it. Using the rider's
                // own height keeps the look level.
                transform()->LookAt(Vector3(tp.x, pos.y, tp.z));
            } else {
                if (!(now - mAfterCheckUpdate > kGiveUpTime)) return;
                mAfterCheckUpdate = now;
                ClearTarget();
            }
            mSkillMgr->StopSkill();
            ModifyAgentCollisionQuality();
            atkDirect = AtkTargetDirect::before;
            hasLaunchSkill = false;
            return;
    }
}

// With mRadius at 12.5 the reaches tried are 12.5, 11.5 and so on down to 0.5. If none of them
// lies on the field, the charge ends at the target itself.
Vector3 HorseSoldierController::ChargeEnd(Vector3 pos, Vector3 target) const {
    // A charge along the edge of the field would end off it, where no path leads, and the
    // rider would stop at its target instead of riding through.
    for (float reach = mRadius; reach > 0.0f; reach -= kChargeStepBack) {
        Vector3 end = brisko::Utils::GetPosOutLine(pos, target, reach);
        end.y = pos.y;
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(end, hit, kOnFieldDistance)) continue;
        return Vector3(hit.position.x, pos.y, hit.position.z);
    }
    return target;
}

void HorseSoldierController::ModifyAgentCollisionQuality() {
    if (mAgent) mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::High;
}

void HorseSoldierController::HandleLaunchTeamSkill() {
    if (!mSkillMgr) return;
    // A charging team skill rides through the crowd.
    if (mData.teamSkillID > 0 && mData.kind == SoldierKindType::Cavalry && mAgent)
        mAgent->obstacleAvoidanceType = engine::ObstacleAvoidanceType::None;
    BeginTeamSkill();
}

void HorseSoldierController::TeamSkillWalking() {
    // Chosen once and then kept, so CheckArmyArriveEndLine measures against the same point the
    // agent walks to.
    if (brisko::Utils::IsEmpty(mTeamSkillTargetPos)) mTeamSkillTargetPos = GetEndLinePos();
    if (!mAgent || !mAgent->enabled()) return;
    ResumeAgent();
    mAgent->SetDestination(mTeamSkillTargetPos);
}

void HorseSoldierController::CheckArmyArriveEndLine() {
    // An unchosen point is zero; without this check a rider near the world origin would count as
    // arrived.
    if (State != EnemyState::LaunchTeamSkill || !mSkillMgr || brisko::Utils::IsEmpty(mTeamSkillTargetPos)) return;
    if (Vector3::Distance(transform()->position(), mTeamSkillTargetPos) <= kArriveDistance) mSkillMgr->StopSkill();
}

void HorseSoldierController::HandleTeamSkillFinished() {
    State = EnemyState::ReadyForFight;
    IsFinishTeamSkill = true;
    ModifyAgentCollisionQuality();
}

}  // namespace zorby
