/*
 * Makes shots start at the arrowSpawner node's current position, falling back to the base class's
 * spawn point while that field is unset.
 */
#include "game/battle/SpearManSoldierController.h"

#include "engine/assets/Fields.h"
#include "engine/core/Transform.h"

namespace zorby {

void SpearManSoldierController::DeclareFields(engine::FieldTable& t) {
    SoldierController::DeclareFields(t);
    t.Field("arrowSpawner", &SpearManSoldierController::arrowSpawner);
}

engine::Vector3 SpearManSoldierController::GetBulletSpawnPos() {
    return arrowSpawner ? arrowSpawner->position() : SoldierController::GetBulletSpawnPos();
}

}  // namespace zorby
