#include "game/menu/LevelRewards.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "game/boot/LevelChoice.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableRecords.h"
#include "game/save/SaveManager.h"

namespace zorby {

int64_t LevelRewards::ItemValue(const brisko::BattleStageDefine& stage) {
    const std::string& text = stage.UnlockItemValue;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return 0;
    return value;
}

int64_t LevelRewards::GoldOf(const brisko::BattleStageDefine& stage) {
    const int64_t gold = ItemValue(stage);
    if (gold <= 0)
        engine::Log::Error("level {} pays gold '{}', which is no amount; nothing is paid", stage.ID,
                           stage.UnlockItemValue);
    return gold;
}

std::vector<LevelReward> LevelRewards::Unpaid(const brisko::PlayerConfig& player) {
    std::vector<LevelReward> out;
    const int last = std::min<int>(player.curLevelID, GlobalConstant::MaxStageNum);
    for (int level = std::max(player.maxUnlockLvOutBattle, 0) + 1; level <= last; ++level) {
        const brisko::BattleStageDefine* stage = brisko::CampaignStage(level);
        if (!stage) continue;
        if (stage->StageType == kGoldStage)
            out.push_back({level, kGoldStage, GoldOf(*stage)});
        else if (stage->StageType == kBoxStage)
            out.push_back({level, kBoxStage, 0});
    }
    return out;
}

std::vector<LevelReward> LevelRewards::PayUnpaid(const std::function<void()>& onBox) {
    brisko::SaveManager& save = brisko::SaveManager::Instance();
    brisko::PlayerConfig& player = save.playerConfig;
    const std::vector<LevelReward> rewards = Unpaid(player);
    const int32_t markBefore = player.maxUnlockLvOutBattle;
    for (const LevelReward& r : rewards) {
        if (r.stageType == kGoldStage)
            player.gold += r.gold;
        else
            player.boxCount += 1;
        // The mark moves with each payment, so that whoever saves the record meanwhile (the
        // box button does) saves it paid up to its mark and not beyond.
        player.maxUnlockLvOutBattle = r.level;
        // The box button starts its countdown when the first waiting box arrives, so it has
        // to hear of each box as it is counted.
        if (r.stageType == kBoxStage && onBox) onBox();
    }
    const int last = std::min<int>(player.curLevelID, GlobalConstant::MaxStageNum);
    player.maxUnlockLvOutBattle = std::max(player.maxUnlockLvOutBattle, last);
    if (player.maxUnlockLvOutBattle != markBefore) save.SavePlayerCfg();
    return rewards;
}

}  // namespace zorby
