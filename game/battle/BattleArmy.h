#pragma once
// The two armies of a battle and everything that acts on them as a whole: the side lists that
// every unit searches for targets, the enemy formation read from its file and spawned, the
// area blows of skills, projectiles and traps, summoned monsters, and the gold of the kills.
// The battle scene's controller derives from it and adds the grid and the flow of a level.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "game/battle/AttackAreaParam.h"
#include "game/battle/SoldierData.h"

namespace engine {
class FieldTable;
class GameObject;
class Transform;
}  // namespace engine

namespace brisko {
struct BattleStageDefine;
struct CallMonsterDefine;
struct EnemyArmyDefine;
}  // namespace brisko

namespace zorby {

class MonsterController;
class SoldierController;

using SoldierList = std::vector<engine::Ref<SoldierController>>;

class BattleArmy : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> enemyArmySpawn;  // parent of the enemies; x and z anchor the formation

    SoldierList mKnightSoldiers, mEnemySoldiers;     // living units of each side, monsters included
    std::vector<std::vector<int64_t>> mEnemyGrid;    // the enemy formation by row; 0 = no unit
    int mEnemyGridSize = 0;
    std::unique_ptr<std::vector<engine::Ref<MonsterController>>> mMonsterSoldiers;  // made at the first summon
    int mAwardGold = 0;                              // gold of the enemies killed in this fight
    bool mBattleStarted = false;                     // the fight is running
    std::vector<engine::Vector3> mEnemyBornPos;      // the stage's birth points at the castle
    const brisko::BattleStageDefine* mStageData = nullptr;  // levels 1-80 only

    // Registers the area and summon handlers (permanent names).
    void Awake() override;
    void OnDestroy() override;

    // ---- the side lists ----
    const SoldierList& GetEnemyArmy() const { return mEnemySoldiers; }
    const SoldierList& GetKnightArmy() const { return mKnightSoldiers; }
    // The opposite side of a unit: the knights for an enemy, the enemies for a knight.
    const SoldierList& GetOtherSideList(bool isEnemy) const { return isEnemy ? mKnightSoldiers : mEnemySoldiers; }
    const SoldierList& GetSelfSideList(bool isEnemy) const { return isEnemy ? mEnemySoldiers : mKnightSoldiers; }
    // Appends to the unit's side and announces the army sizes.
    void AddSoldier(SoldierController* unit);
    // Only for a dead unit: out of its list (once), kill gold for an enemy, its summons die.
    void RemoveSoldier(SoldierController* unit, int killMoney);
    // BATTLE_INFO with (enemies, own units).
    void BattlePowerStatus();

    // Formation places of the first and the last enemy; zero for an empty side.
    engine::Vector3 GetFirstEnemyPos() const;
    engine::Vector3 GetEndEnemyPos() const;
    // The grid's first and last cell (the battle scene's controller knows the grid).
    virtual engine::Vector3 GetFirstKnightPos() const = 0;
    virtual engine::Vector3 GetEndKnightPos() const = 0;
    // Mean position of a side while the fight runs; zero before it or for an empty side.
    engine::Vector3 CalculateEnemyCenterPos() const;
    engine::Vector3 CalculateKnightCenterPos() const;

    // ---- the enemy formation ----
    // Reads "Formation/{name}" of level L's stage into mEnemyGrid (logged and empty on errors).
    void LoadEnemyFormation(int level);
    // Parses a formation text; false (logged) for a bad side length. Exposed for tests.
    bool ParseFormation(const std::string& text);
    void SpawnAllEnemies();
    // A born enemy walks out from birth point k mod B; zero without birth points.
    engine::Vector3 GetEnemyBornPos(int k) const;
    static float CalculateDismissPosX(const std::vector<float>& values);

    // ---- area blows ----
    void AttackEnemyInCircle(engine::Vector3 center, float radius, AttackAreaParam& aap);
    void AttackEnemyInRectangle(engine::Vector3 center, engine::Vector2 polygonParam, AttackAreaParam& aap);
    void AttackEnemyInSector(engine::Vector3 center, engine::Vector2 polygonParam, AttackAreaParam& aap);

    // ---- summoned monsters ----
    void CallMonster(int64_t monsterID, int fatherInstanceID, SoldierData& fatherData, engine::Vector3 masterPos);
    void RemoveMonsterSlave(int64_t fatherID, int fatherInstanceID, SoldierKindType kind);

protected:
    SoldierController* SpawnOneEnemy(engine::Vector3 point, const brisko::EnemyArmyDefine& row,
                                     engine::Vector3 bornPos);
    engine::Vector3 CalculateMonsterPos(const brisko::CallMonsterDefine& row, engine::Vector3 pos,
                                        SoldierKindType kind, bool isEnemy) const;
    void SpawnOneMonster(engine::Vector3 pos, const brisko::CallMonsterDefine& row, const engine::GameObject* prefab,
                         bool isEnemy, int64_t fatherID, int fatherInstanceID);

    bool mArmySubscribed = false;
};

}  // namespace zorby
