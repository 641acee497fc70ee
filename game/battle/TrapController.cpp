#include "game/battle/TrapController.h"

#include "game/data/TableRecords.h"

namespace zorby {

void TrapController::AddTrap(int64_t trapID, engine::Vector3 pos, int atk, bool isEnemy) {}
void TrapController::Init(const brisko::TrapDefine& trap, int atk, bool isEnemy) {}
void TrapController::Update() {}
void TrapController::Hit() {}

}  // namespace zorby
