#pragma once
// Every design table: thirteen lists of records in file order, an index per list from ID to
// record, and the lookups the game uses. Filled once by the loader, read-only afterwards.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "game/data/TableReader.h"
#include "game/data/TableRecords.h"
#include "game/data/TableSchema.h"

namespace brisko {

// Where the table set writes its lines; a set without targets stays silent.
class TableLogSink {
public:
    using Target = std::function<void(engine::LogLevel, const std::string&)>;
    void AddTarget(Target target) { mTargets.push_back(std::move(target)); }
    void Error(const std::string& line) const;
    size_t targetCount() const { return mTargets.size(); }

private:
    std::vector<Target> mTargets;
};

class TableData {
public:
    TableLogSink TableLogger;

    std::vector<ArmySkillDefine> ArmySkill;
    std::vector<BattleStageDefine> BattleStage;
    std::vector<BuffDefine> Buff;
    std::vector<BulletDefine> Bullet;
    std::vector<CallMonsterDefine> CallMonster;
    std::vector<EnemyArmyDefine> EnemyArmy;
    std::vector<GoldOutputDefine> GoldOutput;
    std::vector<KnightArmyDefine> KnightArmy;
    std::vector<RandomStageDefine> RandomStage;
    std::vector<RewardBoxDefine> RewardBox;
    std::vector<ShopParamDefine> ShopParam;
    std::vector<StrikeJumpDefine> StrikeJump;
    std::vector<TrapDefine> Trap;

    // Index of each list: record ID -> position in the list.
    std::unordered_map<int64_t, size_t> ArmySkillIndex;
    std::unordered_map<int64_t, size_t> BattleStageIndex;
    std::unordered_map<int64_t, size_t> BuffIndex;
    std::unordered_map<int64_t, size_t> BulletIndex;
    std::unordered_map<int64_t, size_t> CallMonsterIndex;
    std::unordered_map<int64_t, size_t> EnemyArmyIndex;
    std::unordered_map<int32_t, size_t> GoldOutputIndex;
    std::unordered_map<int64_t, size_t> KnightArmyIndex;
    std::unordered_map<int64_t, size_t> RandomStageIndex;
    std::unordered_map<int32_t, size_t> RewardBoxIndex;
    std::unordered_map<int64_t, size_t> ShopParamIndex;
    std::unordered_map<int64_t, size_t> StrikeJumpIndex;
    std::unordered_map<int64_t, size_t> TrapIndex;

    // The build id a table file must carry.
    static std::string GetBuildID() { return "d41d8cd98f00b204e9800998ecf8427e"; }

    // Empties every list and index.
    void Clear();
    // Reads row entries up to the end of the reader's scope, then builds the indexes.
    void Deserialize(TableReader& reader);
    // Rebuilds every index from the lists; a repeated ID within a table throws TableFormatError.
    void BuildIndexes();

    // Lookups by ID: the record, else `fallback` when given, else none after logging the miss.
    const ArmySkillDefine* GetArmySkillByID(int64_t id,
                                            const ArmySkillDefine* fallback = nullptr) const;
    const BattleStageDefine* GetBattleStageByID(int64_t id,
                                                const BattleStageDefine* fallback = nullptr) const;
    const BuffDefine* GetBuffByID(int64_t id, const BuffDefine* fallback = nullptr) const;
    const BulletDefine* GetBulletByID(int64_t id, const BulletDefine* fallback = nullptr) const;
    const CallMonsterDefine* GetCallMonsterByID(int64_t id,
                                                const CallMonsterDefine* fallback = nullptr) const;
    const EnemyArmyDefine* GetEnemyArmyByID(int64_t id,
                                            const EnemyArmyDefine* fallback = nullptr) const;
    const GoldOutputDefine* GetGoldOutputByID(int32_t id,
                                              const GoldOutputDefine* fallback = nullptr) const;
    const KnightArmyDefine* GetKnightArmyByID(int64_t id,
                                              const KnightArmyDefine* fallback = nullptr) const;
    const RandomStageDefine* GetRandomStageByID(int64_t id,
                                                const RandomStageDefine* fallback = nullptr) const;
    const RewardBoxDefine* GetRewardBoxByID(int32_t id,
                                            const RewardBoxDefine* fallback = nullptr) const;
    const ShopParamDefine* GetShopParamByID(int64_t id,
                                            const ShopParamDefine* fallback = nullptr) const;
    const StrikeJumpDefine* GetStrikeJumpByID(int64_t id,
                                              const StrikeJumpDefine* fallback = nullptr) const;
    const TrapDefine* GetTrapByID(int64_t id, const TrapDefine* fallback = nullptr) const;

    // The list and index of record type R.
    template <class R>
    std::vector<R>& List();
    template <class R>
    const std::vector<R>& List() const {
        return const_cast<TableData*>(this)->List<R>();
    }
    template <class R>
    auto& Index();
    template <class R>
    const auto& Index() const {
        return const_cast<TableData*>(this)->Index<R>();
    }

    // The record of type R under `id`, or none; never logs.
    template <class R>
    const R* Find(decltype(R::ID) id) const {
        const auto& index = Index<R>();
        auto it = index.find(id);
        return it == index.end() ? nullptr : &List<R>()[it->second];
    }

private:
    template <class R>
    const R* Lookup(decltype(R::ID) id, const R* fallback, const char* operation) const;
};

#define BRISKO_TABLE_SLOT(Type, Name, Key)              \
    template <>                                         \
    inline std::vector<Type>& TableData::List<Type>() { \
        return Name;                                    \
    }                                                   \
    template <>                                         \
    inline auto& TableData::Index<Type>() {             \
        return Name##Index;                             \
    }
BRISKO_FOR_EACH_TABLE(BRISKO_TABLE_SLOT)
#undef BRISKO_TABLE_SLOT

}  // namespace brisko
