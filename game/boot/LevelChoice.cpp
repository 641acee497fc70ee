/*
 * Turns the save's next level into a stage: the campaign row if there is one, otherwise a random
 * draw. GameGlobal::randomStageID is left telling which of the two happened, and both failures for
 * want of data are logged before null is returned.
 */
#include "game/boot/LevelChoice.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/boot/GameGlobal.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/save/SaveManager.h"

namespace brisko {

const BattleStageDefine* CampaignStage(int level) {
    const DataManager& data = DataManager::Instance();
    if (!data.csvData || level < 1 || level > zorby::GlobalConstant::MaxStageNum) return nullptr;
    return data.csvData->Find<BattleStageDefine>(level);
}

const BattleStageDefine* ChooseNextStage() {
    DataManager& data = DataManager::Instance();
    if (!data.csvData) {
        engine::Log::Error("no design tables: the level scene cannot be chosen");
        return nullptr;
    }
    SaveManager& save = SaveManager::Instance();
    int level = save.playerConfig.NextLevel();
    if (const BattleStageDefine* stage = CampaignStage(level)) {
        // Clears the ID of an earlier draw, which would otherwise mark this campaign level as
        // random.
        GameGlobal::randomStageID = 0;
        // Repeats on every call while level 1 is still next, and saves each time.
        if (level == 1) {
            save.playerConfig.UnlockArmyCells(stage->UnlockGridIndex);
            save.SavePlayerCfg();
        }
        return stage;
    }
    // The designed levels may end before the campaign's last: the player goes on with the
    // random pool instead of standing on a level nobody made.
    if (level <= zorby::GlobalConstant::MaxStageNum)
        engine::Log::Warning("level {} has no stage of its own; it plays a stage of the random pool", level);
    const auto& pool = data.csvData->RandomStage;
    // Both checks are needed: front() requires a row, and the draw below requires at least one
    // stage in it.
    if (pool.empty() || pool.front().Stages.empty()) {
        engine::Log::Error("no random stages for level {}", level);
        return nullptr;
    }
    const auto& stages = pool.front().Stages;
    int id = stages[engine::Random::Range(0, static_cast<int>(stages.size()))];
    GameGlobal::randomStageID = id;
    return data.GetBattleStageByID(id);
}

}  // namespace brisko
