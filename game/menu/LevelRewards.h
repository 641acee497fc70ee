#pragma once
// The rewards of the gold and box levels, paid in the main menu. Every completed reward level
// that has not been paid yet is paid once, however long ago it was won and whether or not the
// menu opened right after it; maxUnlockLvOutBattle marks how far the payments have gone.
#include <cstdint>
#include <functional>
#include <vector>

namespace brisko {
struct BattleStageDefine;
struct PlayerConfig;
}  // namespace brisko

namespace zorby {

struct LevelReward {
    int level = 0;
    int stageType = 0;  // LevelRewards::kGoldStage or kBoxStage
    int64_t gold = 0;   // gold levels only
};

class LevelRewards {
public:
    static constexpr int kGoldStage = 1;
    static constexpr int kBoxStage = 2;

    // A stage's UnlockItemValue read as a whole positive number (a gold amount, a soldier
    // id); 0 for anything else.
    static int64_t ItemValue(const brisko::BattleStageDefine& stage);
    // The gold a gold level pays: its item value, 0 (logged) when that is no amount.
    static int64_t GoldOf(const brisko::BattleStageDefine& stage);
    // The reward levels after `player`'s mark up to the last completed one (80 at most),
    // lowest first.
    static std::vector<LevelReward> Unpaid(const brisko::PlayerConfig& player);
    // Pays them one after the other, the mark moving with each, then moves the mark to the
    // last completed level and saves it all at once. `onBox` runs after each box has been
    // counted. Returns what was paid.
    static std::vector<LevelReward> PayUnpaid(const std::function<void()>& onBox = nullptr);
};

}  // namespace zorby
