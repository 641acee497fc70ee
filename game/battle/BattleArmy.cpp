#include "game/battle/BattleArmy.h"

#include <algorithm>

#include "game/battle/MonsterController.h"
#include "game/battle/SoldierController.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector3;

void BattleArmy::Awake() {}
void BattleArmy::OnDestroy() {}

void BattleArmy::AddSoldier(SoldierController* unit) {
    if (!unit) return;
    (unit->IsEnemy() ? mEnemySoldiers : mKnightSoldiers).push_back(unit);
    BattlePowerStatus();
}

void BattleArmy::RemoveSoldier(SoldierController* unit, int killMoney) {
    if (!unit || !unit->IsDead) return;
    auto& list = unit->IsEnemy() ? mEnemySoldiers : mKnightSoldiers;
    auto it = std::find(list.begin(), list.end(), unit);
    if (it == list.end()) return;
    list.erase(it);
    if (unit->IsEnemy()) {
        mAwardGold += killMoney;
        EventBus::Broadcast(MsgType::REFRESH_TEMP_BATTLE_GOLD, static_cast<int64_t>(mAwardGold));
    }
    BattlePowerStatus();
}

void BattleArmy::BattlePowerStatus() {
    EventBus::Broadcast(MsgType::BATTLE_INFO, static_cast<int>(mEnemySoldiers.size()),
                        static_cast<int>(mKnightSoldiers.size()));
}

Vector3 BattleArmy::GetFirstEnemyPos() const { return Vector3(); }
Vector3 BattleArmy::GetEndEnemyPos() const { return Vector3(); }
Vector3 BattleArmy::CalculateEnemyCenterPos() const { return Vector3(); }
Vector3 BattleArmy::CalculateKnightCenterPos() const { return Vector3(); }
void BattleArmy::LoadEnemyFormation(int level) {}
bool BattleArmy::ParseFormation(const std::string& text) { return false; }
void BattleArmy::SpawnAllEnemies() {}
Vector3 BattleArmy::GetEnemyBornPos(int k) const { return Vector3(); }
float BattleArmy::CalculateDismissPosX(const std::vector<float>& values) { return 0.0f; }
void BattleArmy::AttackEnemyInCircle(Vector3 center, float radius, AttackAreaParam& aap) {}
void BattleArmy::AttackEnemyInRectangle(Vector3 center, engine::Vector2 polygonParam, AttackAreaParam& aap) {}
void BattleArmy::AttackEnemyInSector(Vector3 center, engine::Vector2 polygonParam, AttackAreaParam& aap) {}
void BattleArmy::CallMonster(int64_t monsterID, int fatherInstanceID, SoldierData& fatherData, Vector3 masterPos) {}
void BattleArmy::RemoveMonsterSlave(int64_t fatherID, int fatherInstanceID, SoldierKindType kind) {}
SoldierController* BattleArmy::SpawnOneEnemy(Vector3 point, const brisko::EnemyArmyDefine& row, Vector3 bornPos) {
    return nullptr;
}
Vector3 BattleArmy::CalculateMonsterPos(const brisko::CallMonsterDefine& row, Vector3 pos, SoldierKindType kind,
                                        bool isEnemy) const {
    return pos;
}
void BattleArmy::SpawnOneMonster(Vector3 pos, const brisko::CallMonsterDefine& row, const engine::GameObject* prefab,
                                 bool isEnemy, int64_t fatherID, int fatherInstanceID) {}

}  // namespace zorby
