#pragma once
// Cavalry: it picks the farthest unit of one group of kinds (ranged first, then foot, then
// cavalry and monsters), and when its skill is accepted as a charge it rides on through its
// target and turns round at the end of the charge.
#include <climits>
#include <vector>

#include "game/battle/SoldierController.h"

namespace zorby {

class HorseSoldierController : public SoldierController {
public:
    static constexpr const char* kTypeName = "HorseSoldierController";

    // The phase of one approach.
    enum class AtkTargetDirect { before = 0, middle = 1, after = 2 };

    static const std::vector<SoldierKindType> mArrowKindFilters;
    static const std::vector<SoldierKindType> mInfantryKindFilters;
    static const std::vector<SoldierKindType> mHorseKindFilters;

    float mRadius = 0.0f;              // how far past the target a charge runs
    engine::Vector3 rushDestPos;       // end point of the current charge
    AtkTargetDirect atkDirect = AtkTargetDirect::before;
    float mAfterCheckUpdate = 0.0f;    // real time of the last phase check
    bool mRush = false;                // the skill was accepted as a charge
    bool hasLaunchSkill = false;       // a charge was asked for in this approach
    engine::Vector3 mTeamSkillTargetPos;  // zero = not chosen
    int mArrowSoldierCount = INT_MAX, mInfantrySoldierCount = INT_MAX, mHorseSoldierCount = INT_MAX;

    void OnStart() override;
    void OnUpdate() override;
    void TeamSkillWalking() override;
    void HandleLaunchTeamSkill() override;
    void HandleTeamSkillFinished() override;
    // High-quality avoidance: cavalry rides through crowds.
    void ModifyAgentCollisionQuality() override;
    SoldierController* FindTarget() override;
    void CheckArmyArriveEndLine() override;

    // The farthest unit on its feet whose kind is in `filters`, the first of equals; `count`
    // becomes the number of living units of those kinds.
    SoldierController* FindFarTargetByKind(const std::vector<SoldierKindType>& filters, int& count);
    // Where a charge from `pos` through `target` ends: mRadius beyond the target, drawn back
    // towards it until the point lies on the field.
    engine::Vector3 ChargeEnd(engine::Vector3 pos, engine::Vector3 target) const;
};

}  // namespace zorby
