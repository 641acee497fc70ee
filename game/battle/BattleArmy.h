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
#include "game/battle/ArmyIndex.h"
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
struct StrikeJumpDefine;
}  // namespace brisko

namespace zorby {

class MonsterController;
class SoldierController;

class BattleArmy : public engine::Behaviour {
public:
    static constexpr float kEnemyPitch = 1.8f;     // spacing of the enemy formation
    static constexpr float kSpawnRayY = 10.0f;     // height the downward spawn rays start at
    static constexpr float kMinSpawnY = 0.2f;      // enemies never stand lower than this
    static constexpr int kMaxFormationSize = 64;   // a larger side length is a broken file
    static constexpr const char* kFormationPath = "Formation/{0}";
    static constexpr const char* kCharacterPath = "Prefabs/Character/{0}";
    static constexpr const char* kMonsterPath = "Prefabs/Monster/{0}";
    static constexpr const char* kEffectPath = "Prefabs/Effects/{0}";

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
    // Unregisters them.
    void OnDestroy() override;

    // ---- the side lists ----
    const SoldierList& GetEnemyArmy() const { return mEnemySoldiers; }
    const SoldierList& GetKnightArmy() const { return mKnightSoldiers; }
    // The opposite side of a unit: the knights for an enemy, the enemies for a knight.
    const SoldierList& GetOtherSideList(bool isEnemy) const { return isEnemy ? mKnightSoldiers : mEnemySoldiers; }
    const SoldierList& GetSelfSideList(bool isEnemy) const { return isEnemy ? mEnemySoldiers : mKnightSoldiers; }
    // Appends to the unit's side and announces the army sizes.
    void AddSoldier(SoldierController* unit);
    // Only for a dead unit: out of its list and the monsters (by reference, so only once; the
    // kill gold is paid with the list removal), and its summons die.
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

    // ---- searches of the units (through each side's index) ----
    // The nearest unit of a side not dead and not flying, the earlier in the list among equals.
    SoldierController* FindNearest(bool enemySide, engine::Vector3 from);
    // The earliest unit of a side, in list order, not dead, not flying and closer than `range`.
    SoldierController* FindFirstWithin(bool enemySide, engine::Vector3 from, float range);
    // A unit moved outside the navigation step (a knock-back began or ended, a spawn was
    // placed): the next search looks at the lists again.
    void UnitMovedOutOfTurn();

    // ---- the enemy formation ----
    // Reads "Formation/{name}" of level L's stage into mEnemyGrid (logged and empty on errors).
    void LoadEnemyFormation(int level);
    // Parses a formation text into mEnemyGrid; false (logged, no formation) for a text without
    // lines or a side length that is not a number from 1 to kMaxFormationSize. Fields beyond
    // the side length, lines beyond it and missing lines leave no trace.
    bool ParseFormation(const std::string& text);
    // Every enemy of the formation, row 0 first; then the dismiss lines of a march-out stage.
    void SpawnAllEnemies();
    // A born enemy walks out from birth point k mod B; zero without birth points.
    engine::Vector3 GetEnemyBornPos(int k) const;
    // The smallest of 0 and the values.
    static float CalculateDismissPosX(const std::vector<float>& values);

    // ---- area blows ----
    // Whether a knock-back may drop its unit off a cliff: a strike on a stage that has them.
    bool FallingDownFor(int64_t strikeID) const;
    void AttackEnemyInCircle(engine::Vector3 center, float radius, AttackAreaParam& aap);
    void AttackEnemyInRectangle(engine::Vector3 center, engine::Vector2 polygonParam, AttackAreaParam& aap);
    void AttackEnemyInSector(engine::Vector3 center, engine::Vector2 polygonParam, AttackAreaParam& aap);

    // ---- summoned monsters ----
    // Summons monster `monsterID` for a unit; an unknown id is logged and nothing appears.
    void CallMonster(int64_t monsterID, int fatherInstanceID, SoldierData& fatherData, engine::Vector3 masterPos);
    // Monsters whose last summoner this was die and leave mMonsterSoldiers.
    void RemoveMonsterSlave(int64_t fatherID, int fatherInstanceID, SoldierKindType kind);

protected:
    // Places one enemy of the formation; none without ground below or without its template.
    SoldierController* SpawnOneEnemy(engine::Vector3 point, const brisko::EnemyArmyDefine& row,
                                     engine::Vector3 bornPos);
    engine::Vector3 CalculateMonsterPos(const brisko::CallMonsterDefine& row, engine::Vector3 pos,
                                        SoldierKindType kind, bool isEnemy) const;
    void SpawnOneMonster(engine::Vector3 pos, const brisko::CallMonsterDefine& row, const engine::GameObject* prefab,
                         bool isEnemy, int64_t fatherID, int fatherInstanceID);

    // The units of the side an area blow aims at, that may lie in the box, in list order.
    std::vector<SoldierController*> UnitsInBox(bool enemySide, engine::Vector3 min, engine::Vector3 max);
    ArmyIndex& IndexOf(bool enemySide) { return enemySide ? mEnemyIndex : mKnightIndex; }
    void HitOpponent(SoldierController& unit, engine::Vector3 center, float radius, const AttackAreaParam& aap,
                     const brisko::StrikeJumpDefine* strike, bool fallingDown);

    ArmyIndex mKnightIndex, mEnemyIndex;
    // The side centres, worked out once per frame: every monster asks for one every frame.
    struct CentreCache {
        int frame = -1;
        size_t count = 0;
        engine::Vector3 centre;
    };
    mutable CentreCache mKnightCentre, mEnemyCentre;
    engine::Vector3 SideCentre(const SoldierList& list, CentreCache& cache) const;
    bool mArmySubscribed = false;
};

}  // namespace zorby
