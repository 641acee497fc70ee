#pragma once
// Holds the loaded design tables for the whole process and reads the table file.
#include <cstdint>
#include <istream>
#include <memory>
#include <span>
#include <string>

#include "engine/routine/Routine.h"
#include "game/core/Singleton.h"
#include "game/data/TableData.h"

namespace brisko {

class DataManager : public Singleton<DataManager> {
public:
    // The loaded tables; none before loading or after a rejected file.
    std::unique_ptr<TableData> csvData;
    // Start-up download progress, 0..1.
    float downloadProgress = 0.0f;
    // Share of downloadProgress given to the download itself; parsing grants the rest.
    float downloadPercent = 0.9f;

    // Checks the header and parses the body. A header that fails its checks logs
    // "combine file crack!" and gives none; a broken body throws TableFormatError.
    static std::unique_ptr<TableData> Stream2Config(std::span<const uint8_t> bytes);
    static std::unique_ptr<TableData> Stream2Config(std::istream& stream);
    // Parses the named file of the streaming-assets folder; none (logged) when it cannot be read.
    static std::unique_ptr<TableData> LoadDataByFile(const std::string& fileName);
    // Synchronous load of "TableData.bin" into csvData; a broken file is logged and leaves none.
    void InitData();
    // The start-up download: fetches "TableData.bin" from the streaming-assets folder with a
    // web request, one step per frame, and parses it. Progress runs to downloadPercent during
    // the download and to 1 once parsed; a failed download stays at downloadPercent.
    engine::Routine GetTableData();

    // Lookups on csvData: the record, or none (logged) when it or the table set is missing.
    const ArmySkillDefine* GetArmySkillByID(int64_t id) const;
    const BattleStageDefine* GetBattleStageByID(int64_t id) const;
    const BuffDefine* GetBuffByID(int64_t id) const;
    const BulletDefine* GetBulletByID(int64_t id) const;
    const CallMonsterDefine* GetCallMonsterByID(int64_t id) const;
    const EnemyArmyDefine* GetEnemyArmyByID(int64_t id) const;
    const GoldOutputDefine* GetGoldOutputByID(int32_t id) const;
    const KnightArmyDefine* GetKnightArmyByID(int64_t id) const;
    const RandomStageDefine* GetRandomStageByID(int64_t id) const;
    const RewardBoxDefine* GetRewardBoxByID(int32_t id) const;
    const ShopParamDefine* GetShopParamByID(int64_t id) const;
    const StrikeJumpDefine* GetStrikeJumpByID(int64_t id) const;
    const TrapDefine* GetTrapByID(int64_t id) const;

private:
    friend class Singleton<DataManager>;
    DataManager() = default;
};

}  // namespace brisko
