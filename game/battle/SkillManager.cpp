/*
 * Turns a skill request into a timed series of casts for one unit. LaunchSkill picks the record
 * and, at once or after a delay, queues a SkillObject; OnUpdate then takes it from the queue,
 * starts the action and counts one shared timer down through the cast and the pause after it. The
 * action's events come back through SkillEffect and SkillAttack, which read the same current
 * record. EndCast asks NextCasts whether to repeat, chain to a follow-up record or stop, and
 * FinishLaunch resets the state before telling the owner. Without OnUpdate a queued launch does
 * not start.
 */
#include "game/battle/SkillManager.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "fmt/format.h"
#include "game/battle/AttackAreaParam.h"
#include "game/battle/BuffManager.h"
#include "game/battle/MonsterController.h"
#include "game/battle/SkillBullet.h"
#include "game/battle/SoldierController.h"
#include "game/battle/StrikeJumpManager.h"
#include "game/battle/TrapController.h"
#include "game/core/EventBus.h"
#include "game/core/GameCoroutine.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::ArmySkillDefine;
using brisko::EventBus;
using engine::Vector3;

namespace {

// A cast of this type has no length of its own: OnUpdate gives it FLT_MAX on the timer, and it
// lasts until StopSkill.
bool IsStopType(const ArmySkillDefine& s) { return s.StopSkillType >= 1; }

// The template roots of skill projectiles and effects live in their prefab; holding the
// prefab keeps a template alive for a shot that is still waiting for its delay.
std::shared_ptr<engine::Prefab> LoadTemplate(const std::string& format, const std::string& name) {
    // The format arrives as a run-time string, so fmt::runtime is needed to get past fmt's
    // compile-time format check.
    return engine::Resources::LoadPrefab(fmt::format(fmt::runtime(format), name));
}

}  // namespace

// ---- SkillObject ----

SkillObject::SkillObject(const ArmySkillDefine& data)
    : mData(&data), mCurLanuchNum(data.LaunchNumber <= 0 ? INT_MAX : data.LaunchNumber) {}

// The count drops before the test, so the cast just played is included. With LaunchNumber 3 the
// calls leave 2, 1 and 0: the first two return this object, the third moves on to the follow-up,
// which makes three casts in all.
std::shared_ptr<SkillObject> SkillObject::GetNextSkill(const ArmySkillDefine& skillData) {
    // shared_from_this works only on an object already held by a shared_ptr, as those in the queue
    // are.
    if (--mCurLanuchNum >= 1) return shared_from_this();
    if (skillData.NextSkillID <= 0) return nullptr;
    // The follow-up comes once this record's casts are done and brings its own record.
    const ArmySkillDefine* next = brisko::DataManager::Instance().GetArmySkillByID(skillData.NextSkillID);
    return next ? std::make_shared<SkillObject>(*next) : nullptr;
}

// Uses none of the launcher's own fields, and the delayed call captures values rather than this,
// so the shot does not depend on the SkillObject living until it leaves.
void SkillObject::EmiteBullet(int64_t bulletID, int atk, Vector3 spawnPos, bool isEnemy, SoldierController* target,
                              Vector3 destPos, Vector3 offset) {
    const brisko::BulletDefine* data = brisko::DataManager::Instance().GetBulletByID(bulletID);
    if (!data) return;
    float delay = data->RandomDelayTime > 0.0f ? engine::Random::Range(0.0f, data->RandomDelayTime) : 0.0f;
    // The raw pointer could dangle during the delay; the Ref can be tested again when the shot
    // leaves.
    engine::Ref<SoldierController> aim(target);
    brisko::GameCoroutine::DelayedCall(
        [data, atk, spawnPos, isEnemy, aim, destPos, offset] {
            // DamageRate is a percentage of the attack, rounded up: attack 15 at rate 50 gives
            // 7.5, so 8.
            int damage = static_cast<int>(std::ceil(static_cast<float>(atk * data->DamageRate) * 0.01f));
            auto prefab = LoadTemplate("Prefabs/Model/{0}", data->BulletPrefab);
            std::shared_ptr<engine::Prefab> hit;
            if (!data->HitEffect.empty()) hit = LoadTemplate("Prefabs/Effects/{0}", data->HitEffect);
            if (!prefab || !prefab->root()) return;
            engine::GameObject* go = engine::Instantiate(prefab, spawnPos, engine::Quaternion::identity());
            if (!go) return;
            auto* bullet = go->GetComponent<SkillBullet>();
            if (!bullet) {
                // A model that cannot fly would stand where it was fired for the rest of the battle.
                engine::Log::Error("bullet {} model {} has no SkillBullet", data->ID, data->BulletPrefab);
                engine::Object::Destroy(go);
                return;
            }
            // Homing or flying to a point is decided when the shot leaves, not when it was
            // ordered, so a target lost during the delay turns it into a shot at destPos.
            if (aim) bullet->FlyToTarget(aim.get(), *data, damage, atk, hit, isEnemy, offset);
            else bullet->FlyToPoint(destPos, *data, damage, atk, hit, isEnemy, offset);
        },
        delay);
}

// ---- SkillManager ----

SkillManager::SkillManager(SoldierController* owner) : mSoldier(owner) {}

// Effects standing free in the scene would outlive the unit that cast them.
SkillManager::~SkillManager() {
    // At shutdown the engine may be gone before this manager, and then there is nothing left to
    // destroy the effects with.
    if (engine::Engine::TryCurrent()) ClearSkillEffect();
}

// True means the launch was accepted, not that a cast has begun: the cast starts in a later
// OnUpdate, after the record's delay and whatever cool time the previous launch left on the timer.
bool SkillManager::LaunchSkill(int64_t skillID) {
    if (skillID <= 0 || !mSoldier || mSoldier->IsDead) return false;
    if (mSoldier->strikeMgr() && mSoldier->strikeMgr()->IsStrikJump()) return false;
    // Refused before the lookup: a unit in reach asks every frame, and a refused request
    // must leave the launch under way with its own record.
    if (mBeginSkill) return false;
    const ArmySkillDefine* data = brisko::DataManager::Instance().GetArmySkillByID(skillID);
    if (!data) return false;
    mSkillData = data;
    if (data->EffectAttachPos.size() == 3)
        mSoldier->ModifyEffectNodePos(Vector3(data->EffectAttachPos[0], data->EffectAttachPos[1], data->EffectAttachPos[2]));
    mLaunchSkillID = data->ID;
    // Decided here by comparing IDs and kept for the whole launch, because mSkillData moves on to
    // other records when the skill chains.
    mIsTeamLaunch = mSoldier->sData().teamSkillID > 0 && data->ID == mSoldier->sData().teamSkillID;
    mChainedSkills.assign(1, data->ID);
    if (data->DelayTime > 0.0f) {
        // Set before the wait so that requests made during the delay are refused; otherwise they
        // would replace mSkillData under the pending call.
        mBeginSkill = true;
        float delay = data->DelayTime;
        if (data->skillType == 0)
            delay += engine::Random::Range(GlobalConstant::MinSkillDelayOffset, GlobalConstant::MaxSkillDelayOffset);
        // The callback holds a bare this, so it must first see that the manager's token and the
        // owner still exist.
        std::weak_ptr<bool> alive = mAlive;
        engine::Ref<SoldierController> owner = mSoldier;
        brisko::GameCoroutine::DelayedCall(
            [this, alive, owner] {
                if (alive.expired() || !owner) return;
                LaunchSkillImmediately();
            },
            delay);
    } else {
        LaunchSkillImmediately();
    }
    return true;
}

// Needs mSkillData to be set by LaunchSkill. It only queues the casts and halts the unit; OnUpdate
// plays them.
void SkillManager::LaunchSkillImmediately() {
    if (!mSoldier || !mSkillData) return;
    mBeginSkill = true;
    mSkillQueue.push_back(Casts(*mSkillData));
    mSkillUpdate = true;
    mSoldier->SkillStopWalking();
}

std::shared_ptr<SkillObject> SkillManager::Casts(const ArmySkillDefine& data) const {
    // An endless team skill would keep its caster out of the fight for good: it casts once.
    if (mIsTeamLaunch && data.LaunchNumber <= 0) return std::make_shared<SkillObject>(data, 1);
    return std::make_shared<SkillObject>(data);
}

// One timer serves two purposes: the length of the cast while one plays, and the cool time between
// casts. When it runs below zero, a queued cast is started if there is one, otherwise the cast
// that was playing is closed.
void SkillManager::OnUpdate() {
    if (!mSkillUpdate || !mSoldier || mSoldier->IsDead || !mSkillData) return;
    const float dt = engine::Time::deltaTime();
    // Limits a team skill that waits for StopSkill. StopSkill zeroes the timer, so the subtraction
    // below takes it under zero and the cast closes in this same update.
    if (mCurSkill && !mStopingSkill && mIsTeamLaunch && IsStopType(*mSkillData)) {
        mCastTime += dt;
        if (mCastTime >= teamSkillMaxCastTime) StopSkill();
    }
    mSkillCoolTimeDelta -= dt;
    if (mSkillCoolTimeDelta >= 0.0f) return;

    if (!mSkillQueue.empty()) {
        mCurSkill = mSkillQueue.front();
        mSkillQueue.pop_front();
        mCastTime = 0.0f;
        mSoldier->PlaySkillAction(mSkillData->SkillAction);
        // The action may have ended the battle for this unit (a monster hits at once).
        if (!mSoldier || !mSkillData) return;
        // Subtracting a frame's time from FLT_MAX leaves it unchanged in float, so a cast of the
        // stop type does not run out by itself.
        mSkillCoolTimeDelta = IsStopType(*mSkillData) ? FLT_MAX : mSkillData->SkillDuring;
        // The unit walks while casting; playAnim is false so that the run clip does not replace
        // the skill action just started.
        if (mSkillData->Movable > 0)
            mSoldier->SkillResumeWalking(false, mSkillData->MoveSpeed, mSkillData->skillType > 0);
        return;
    }
    EndCast();
}

void SkillManager::EndCast() {
    if (mSkillData->Movable > 0) mSoldier->SkillStopWalking();
    // A persistent effect belongs to the cast that showed it.
    ClearSkillEffect();
    // After StopSkill nothing follows, whatever casts remain in the record.
    std::shared_ptr<SkillObject> next;
    if (mCurSkill && !mStopingSkill) next = NextCasts();
    mCurSkill = nullptr;
    if (!next) return FinishLaunch();
    mSkillQueue.push_back(next);
    // The pause comes from the record just played, so it has to be read before mSkillData switches
    // to the next one. While it lasts mCurSkill is null, IsLaunchingSkill is false and the owner
    // fights normally.
    mSkillCoolTimeDelta = mSkillData->CoolTime;
    mSkillData = &next->Data();
    mIsLaunchSkillEffect = false;
}

std::shared_ptr<SkillObject> SkillManager::NextCasts() {
    std::shared_ptr<SkillObject> next = mCurSkill->GetNextSkill(*mSkillData);
    if (!next || next == mCurSkill) return next;
    // A follow-up already played in this launch would chain round for ever.
    const int64_t id = next->Data().ID;
    // LaunchSkill put the first record in the list, so a chain from A to B and back to A ends
    // after B.
    if (std::find(mChainedSkills.begin(), mChainedSkills.end(), id) != mChainedSkills.end()) return nullptr;
    mChainedSkills.push_back(id);
    // GetNextSkill built an object with the record's own count; Casts replaces it so that the
    // single-cast limit on endless team skills holds for follow-ups too.
    return Casts(next->Data());
}

void SkillManager::FinishLaunch() {
    // OnUpdate does not count this down while no launch is running, so it is served at the start
    // of the next one: with a CoolTime of 2, the next launch waits 2 seconds before its first
    // cast.
    mSkillCoolTimeDelta = IsStopType(*mSkillData) ? horseSkillCoolTime : mSkillData->CoolTime;
    mSkillUpdate = false;
    mBeginSkill = false;
    mStopingSkill = false;
    mIsLaunchSkillEffect = false;
    mCurSkill = nullptr;
    mSkillQueue.clear();
    // Reported last: the owner may ask for its next launch at once.
    if (mSoldier) mSoldier->SkillFinished(mLaunchSkillID);
}

void SkillManager::StopSkill() {
    // A cast waiting for StopSkill holds FLT_MAX and passes this test. A pause between casts
    // starts at CoolTime and only falls, so a stop asked for then is ignored.
    if (!mSkillData || mSkillCoolTimeDelta <= mSkillData->CoolTime) return;
    mSkillCoolTimeDelta = 0.0f;
    // With a cast still queued, OnUpdate would start it instead of reaching EndCast, and the
    // launch would go on.
    mSkillQueue.clear();
    ClearSkillEffect();
    mStopingSkill = true;
}

// False during the launch delay and the pauses between casts, unlike IsBeginSkill, which covers
// the launch from acceptance to finish.
bool SkillManager::IsLaunchingSkill() const { return mCurSkill != nullptr && mSkillUpdate; }

void SkillManager::GameEnd() {
    ClearSkillEffect();
    // With no owner the update, the action's events and a delayed launch still pending return
    // early.
    mSoldier = nullptr;
}

void SkillManager::ClearSkillEffect() {
    // Effects under the unit go with it; the unit may be in its own teardown already.
    for (auto& fx : mSkillEffects)
        if (fx && !fx->isDestroying()) engine::Object::Destroy(fx.get());
    mSkillEffects.clear();
}

// ---- the action's events ----

void SkillManager::SkillEffect() {
    // The flag is cleared when a cast ends, so an action that raises the event several times shows
    // the effect once per cast.
    if (!mSoldier || !mSkillData || mSkillData->SkillEffect.empty() || mIsLaunchSkillEffect) return;
    mIsLaunchSkillEffect = true;
    const ArmySkillDefine& s = *mSkillData;
    // Only the first effect is shown. A missing attach entry means a free-standing effect, and a
    // missing duration counts as 0, which is a timed effect rather than a persistent one.
    PlayAttackEffect(s.SkillEffect[0], s.EffectAttach.empty() ? std::string() : s.EffectAttach[0],
                     s.EffectDuring.empty() ? 0.0f : s.EffectDuring[0]);
}

Vector3 SkillManager::EffectPos() const {
    return mSoldier->effectAttachNode ? mSoldier->effectAttachNode->position() : mSoldier->transform()->position();
}

// A duration of 0 or more hands the effect to Utils with its time; a negative one makes it
// persistent, and it is then kept in mSkillEffects until the cast ends or is stopped.
void SkillManager::PlayAttackEffect(const std::string& name, const std::string& attach, float duration) {
    const std::string path = fmt::format("Prefabs/Effects/{0}", name);
    engine::Transform* node = mSoldier->effectAttachNode ? mSoldier->effectAttachNode.get() : mSoldier->transform();
    engine::Quaternion rotation = mSoldier->transform()->localRotation();
    if (mSoldier->IsEnemy()) rotation = rotation * engine::Quaternion::Euler(0.0f, 90.0f, 0.0f);
    if (duration >= 0.0f) {
        if (!attach.empty()) brisko::Utils::PlayEffectWithName(path, node, duration);
        else brisko::Utils::PlayEffectWithName(path, EffectPos(), rotation, duration);
        return;
    }
    auto prefab = engine::Resources::LoadPrefab(path);
    if (!prefab || !prefab->root()) return;
    engine::GameObject* fx = nullptr;
    if (attach.empty()) {
        fx = brisko::Utils::PlayEffectNoDestroy(prefab->root(), nullptr);
        if (fx) {
            fx->transform()->set_position(EffectPos());
            fx->transform()->set_rotation(rotation);
        }
    } else {
        fx = brisko::Utils::PlayEffectNoDestroy(prefab->root(), node);
    }
    if (fx) mSkillEffects.emplace_back(fx);
}

void SkillManager::SkillAttack() {
    if (!mSoldier || !mSkillData) return;
    const ArmySkillDefine& s = *mSkillData;
    if (!s.SkillSound.empty()) brisko::SoundManager::Instance().PlaySoundByName(s.SkillSound[0], false);
    SendSkillAttackMsg();
    // Handlers of the attack message may have ended the battle for this unit, which empties
    // mSoldier.
    if (!mSoldier) return;
    // Gives a unit without a target the chance to pick one now, since a targeted shot is dropped
    // when there is none.
    if (!s.BulletIDs.empty() && mSoldier->State == EnemyState::ReadyForFight) mSoldier->OnFindTargetUpdate();
    const Vector3 spawn = mSoldier->GetBulletSpawnPos();
    if (mCurSkill) {
        EmiteSkillBullets(*mCurSkill, spawn);
    } else {
        // Stands in when no cast is current. It is not owned by a shared_ptr, so only EmiteBullet
        // may be called on it, not GetNextSkill.
        SkillObject launcher(s);
        EmiteSkillBullets(launcher, spawn);
    }
    TrapController::AddTrap(s.TrapID, spawn, mSoldier->CurAtk(), mSoldier->IsEnemy());
    if (s.CallID > 0) {
        SoldierData father = mSoldier->sData();
        EventBus::Broadcast(MsgType::CALL_MONSTER, s.CallID, mSoldier->gameObject()->GetInstanceID(), father,
                            mSoldier->transform()->position());
    }
}

void SkillManager::EmiteSkillBullets(SkillObject& launcher, Vector3 spawn) {
    const ArmySkillDefine& s = *mSkillData;
    SoldierController& owner = *mSoldier;
    std::vector<int64_t> bullets = s.BulletIDs;
    std::vector<Vector3> offsets;
    if (auto* monster = dynamic_cast<MonsterController*>(&owner); monster && monster->IsSpecialMonster()) {
        // A monster shared by many summoners fires more projectiles, spread evenly across the
        // drop width and centred on its lane.
        bullets = monster->ModifyBulletList(bullets);
        const float width = GlobalConstant::DropPointMaxWidth;
        const size_t n = bullets.size();
        // The width is cut into n + 1 equal parts and the shots take the inner marks. Width 8 with
        // 3 shots gives -2, 0 and 2; a single shot gets 0.
        for (size_t i = 1; i <= n; ++i)
            offsets.emplace_back(0.0f, 0.0f, -width * 0.5f + static_cast<float>(i) * width / static_cast<float>(n + 1));
    }
    for (size_t i = 0; i < bullets.size(); ++i) {
        if (bullets[i] <= 0) continue;
        if (s.skillType == 0) {
            SoldierController* target = owner.CurTarget();
            // A targeted shot is not fired at a unit that is missing, dead or in flight.
            if (!target || !target->IsNormalState()) continue;
            // Where the target stands now: the shot's destination should the target be gone
            // by the time the shot leaves.
            launcher.EmiteBullet(bullets[i], owner.CurAtk(), spawn, owner.IsEnemy(), target,
                                 target->transform()->position(), Vector3::zero());
        } else {
            // The sizes match only when the spread above was computed; other casters get no
            // offset.
            Vector3 offset = offsets.size() == bullets.size() ? offsets[i] : Vector3::zero();
            launcher.EmiteBullet(bullets[i], owner.CurAtk(), spawn, owner.IsEnemy(), nullptr,
                                 owner.GetTeamSkillBulletPos(), offset);
        }
    }
}

void SkillManager::SendSkillAttackMsg() {
    const ArmySkillDefine& s = *mSkillData;
    SoldierController& owner = *mSoldier;
    // The same percentage rule as for projectiles, rounded up: attack 33 at rate 10 gives 3.3, so
    // 4.
    int damage = static_cast<int>(std::ceil(static_cast<float>(owner.CurAtk() * s.DamageRate) * 0.01f));
    AttackAreaParam aap(damage, s.StrikeID, owner.transform()->eulerAngles().y, s.BuffIDs, owner.CurAtk(),
                        s.SkillTargetType, owner.IsEnemy());
    const Vector3 pos = owner.transform()->position();
    switch (static_cast<AttackAreaType>(s.AreaType)) {
        case AttackAreaType::None:
            // Without an area there is no message to send; the record's buffs go straight to the
            // caster, provided SkillTargetType is at least 1.
            if (s.SkillTargetType >= 1 && !owner.IsDead && owner.buffMgr()) owner.buffMgr()->AddMoreBuff(s.BuffIDs, owner.CurAtk());
            break;
        case AttackAreaType::Circle:
            EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_CIRCLE, pos, s.AreaParam1, aap);
            break;
        case AttackAreaType::Sector:
            EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_SECTOR, pos, engine::Vector2(s.AreaParam1, s.AreaParam2), aap);
            break;
        case AttackAreaType::Rectangle:
            EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_RECTANGLE, pos, engine::Vector2(s.AreaParam1, s.AreaParam2),
                                aap);
            break;
        default:
            break;
    }
}

}  // namespace zorby
