#pragma once
// Which stage the player's next level is, and its scene: levels of the designed campaign come
// from the stage table, later ones are drawn from the first random-stage row.
#include <string>

namespace brisko {

struct BattleStageDefine;

// The stage of the next level (none, logged, without a table set or stage); sets
// GameGlobal::randomStageID. A brand-new player's first stage unlocks its grid cells (saved).
const BattleStageDefine* ChooseNextStage();

}  // namespace brisko
