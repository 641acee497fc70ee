#include "game/battle/StrikeJumpManager.h"

#include "game/battle/SoldierController.h"
#include "game/core/Utils.h"

namespace zorby {

StrikeJumpManager::StrikeJumpManager(SoldierController* owner) : mSoldier(owner) {}
StrikeJumpManager::~StrikeJumpManager() = default;
void StrikeJumpManager::StrikeJump(engine::Vector3 explosionCenterPos, float explosionRadius,
                                   const brisko::StrikeJumpDefine& stikeData, bool checkFallingDown) {}
void StrikeJumpManager::OnUpdate() {}

}  // namespace zorby
