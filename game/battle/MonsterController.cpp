/*
 * Runs a summoned unit from MonsterInfo, which starts its life clock and records its first
 * summoner, to SoldierDead. Death comes from OnUpdate when the time is up or from KillByFather
 * when the last summoner is gone. The list of summoners also decides how many projectiles one shot
 * becomes.
 */
#include "game/battle/MonsterController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/battle/BattleArmy.h"
#include "game/battle/SkillManager.h"
#include "game/core/Utils.h"

namespace zorby {

namespace {
float Now() { return engine::Time::realtimeSinceStartup(); }
// How long the disappearing monster stays before its object goes.
constexpr float kDisappearTime = 0.5f;
}  // namespace

void MonsterController::DeclareFields(engine::FieldTable& t) {
    // Declares the inherited designer fields as well.
    SoldierController::DeclareFields(t);
    t.Field("mKulouAnim", &MonsterController::mKulouAnim).Field("arrowSpawner", &MonsterController::arrowSpawner);
}

void MonsterController::MonsterInfo(int64_t fID, int fInstanceID, float liveTime, int callType) {
    mLiveTime = liveTime;
    mFatherID = fID;
    mIsSpecialMonster = callType > 0;
    mLastUpdateTime = mLiveUpdateTime = Now();
    // Without an agent it never walks into reach, so it casts its skill from where it stands.
    if (!mAgent && mSkillMgr && mData.skillID > 0) mSkillMgr->LaunchSkill(mData.skillID);
    AddFatherInstanceID(fInstanceID);
    if (mKulouAnim) {
        mKulouAnim->Play("New State");
        mKulouAnim->Play("appear", 0, 0.5f);
    }
}

bool MonsterController::KillByFather(int64_t fID, int fInstanceID) {
    if (fID != mFatherID) return false;
    // One summoner fewer; the monster lives on while others remain in the list.
    mFatherInstanceIDList.erase(std::remove(mFatherInstanceIDList.begin(), mFatherInstanceIDList.end(), fInstanceID),
                                mFatherInstanceIDList.end());
    if (!mFatherInstanceIDList.empty()) return false;
    mCurHp = 0;
    SoldierDead();
    return true;
}

void MonsterController::AddFatherInstanceID(int id) {
    // Duplicates are kept out because ModifyBulletList counts the entries, and one summoner listed
    // twice would add to its shots.
    if (std::find(mFatherInstanceIDList.begin(), mFatherInstanceIDList.end(), id) == mFatherInstanceIDList.end())
        mFatherInstanceIDList.push_back(id);
}

std::vector<int64_t> MonsterController::ModifyBulletList(const std::vector<int64_t>& list) const {
    if (list.size() != 1) return list;
    const size_t s = mFatherInstanceIDList.size();
    // Up to 3 summoners give 2 projectiles, 4 to 6 give 3, 7 to 9 give 4, and 10 or more give 5.
    // An empty list or one with several entries passes through unchanged.
    const size_t n = s < 4 ? 2 : s <= 6 ? 3 : s <= 9 ? 4 : 5;
    return std::vector<int64_t>(n, list.front());
}

void MonsterController::SoldierDead() {
    // Timeout and summoner's death can both lead here; the flag is set before RemoveSoldier, so
    // the unit and its killMoney are handed over only once.
    if (IsDead) return;
    IsDead = true;
    if (battleMgr) battleMgr->RemoveSoldier(this, mData.killMoney);
    if (mKulouAnim) mKulouAnim->Play("disappear", 0, 0.0f);
    engine::Object::Destroy(gameObject(), kDisappearTime);
}

void MonsterController::OnUpdate() {
    SoldierController::OnUpdate();
    // A life time of 0 or less ends on the first combat update, even one in the summoning frame.
    if (Now() - mLiveUpdateTime > mLiveTime || mLiveTime <= 0.0f) {
        mCurHp = 0;
        SoldierDead();
    }
    if (battleMgr)
        mArmyCenterPos = mData.isEnemy ? battleMgr->CalculateKnightCenterPos() : battleMgr->CalculateEnemyCenterPos();
}

// actionName is not used: every skill plays the same "attack" state, and the three skill events
// are called directly, effect first and attack last.
void MonsterController::PlaySkillAction(const std::string& actionName) {
    if (mKulouAnim) {
        mKulouAnim->Play("New State");
        mKulouAnim->Play("attack", 0, 0.0f);
    }
    // The monster's skill lands at the start of its action, not at a clip event.
    SkillEffectEvt("");
    SkillSoundEvt("");
    SkillAttackEvt(0.0f);
}

engine::Vector3 MonsterController::GetBulletSpawnPos() {
    return arrowSpawner ? arrowSpawner->position() : SoldierController::GetBulletSpawnPos();
}

engine::Vector3 MonsterController::GetTeamSkillBulletPos() {
    // A zero centre counts as not known, and the base class's position is used.
    if (brisko::Utils::IsEmpty(mArmyCenterPos)) return SoldierController::GetTeamSkillBulletPos();
    // Starts 10 units to the lower-x side of the opposing centre, but in line with the monster's
    // own z.
    return engine::Vector3(mArmyCenterPos.x - 10.0f, mArmyCenterPos.y, transform()->position().z);
}

}  // namespace zorby
