#pragma once
// A monster summoned by a skill: it lives for a while, belongs to its summoners (it dies with
// the last of them) and plays a state-machine animator of its own.
#include <cstdint>
#include <vector>

#include "game/battle/SoldierController.h"

namespace engine {
class Animator;
}

namespace zorby {

class MonsterController : public SoldierController {
public:
    static constexpr const char* kTypeName = "MonsterController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Animator> mKulouAnim;      // states "New State", "appear", "attack", "disappear"
    engine::Ref<engine::Transform> arrowSpawner;   // where its projectiles start

    int64_t FatherID() const { return mFatherID; }
    bool IsSpecialMonster() const { return mIsSpecialMonster; }
    const std::vector<int>& FatherInstanceIDs() const { return mFatherInstanceIDList; }

    void MonsterInfo(int64_t fID, int fInstanceID, float liveTime, int callType);
    // True when this monster died because its last summoner did.
    bool KillByFather(int64_t fID, int fInstanceID);
    void AddFatherInstanceID(int id);
    // A single projectile becomes 2-5 of them, by the number of summoners sharing the monster.
    std::vector<int64_t> ModifyBulletList(const std::vector<int64_t>& list) const;

    void SoldierDead() override;
    void OnUpdate() override;
    void PlaySkillAction(const std::string& actionName) override;
    engine::Vector3 GetBulletSpawnPos() override;
    engine::Vector3 GetTeamSkillBulletPos() override;

private:
    float mLiveTime = 0.0f;
    int64_t mFatherID = 0;
    float mLastUpdateTime = 0.0f;
    float mLiveUpdateTime = 0.0f;
    engine::Vector3 mArmyCenterPos;
    std::vector<int> mFatherInstanceIDList;
    bool mIsSpecialMonster = false;
};

}  // namespace zorby
