#pragma once
// Which stage the player's next level is, and its scene: levels of the designed campaign come
// from the stage table, later ones are drawn from the first random-stage row.
#include <string>

namespace brisko {

struct BattleStageDefine;

// The designed stage of campaign level `level` (1 to MaxStageNum), or none, quietly, when the
// tables stop short of it or the level lies beyond the campaign. A level without one plays a
// stage drawn from the random pool, as the levels beyond the campaign do.
const BattleStageDefine* CampaignStage(int level);

// The stage of the next level (none, logged, without a table set or stage); sets
// GameGlobal::randomStageID. A brand-new player's first stage unlocks its grid cells (saved).
const BattleStageDefine* ChooseNextStage();

}  // namespace brisko
