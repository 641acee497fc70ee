/*
 * Uses the collider as the trap's state: disabled means snapped.
 */
#include "game/runner/AnimalTrapController.h"

#include "engine/anim/Animation.h"
#include "engine/assets/Fields.h"
#include "engine/physics/Collider.h"

namespace zorby {

void AnimalTrapController::DeclareFields(engine::FieldTable& t) { t.Field("trigerAnim", &AnimalTrapController::trigerAnim); }

void AnimalTrapController::Awake() {
    RunnerObstacle::Awake();
    col = GetComponent<engine::Collider>();
}

void AnimalTrapController::DoAction() {
    if (col) col->set_enabled(false);
    PlayForwards(trigerAnim.get());
}

void AnimalTrapController::OnGameReset() {
    // A collider still enabled means the trap did not snap, so there is no clip to play backwards.
    if (!col || col->enabled()) return;
    col->set_enabled(true);
    PlayBackwards(trigerAnim.get());
}

}  // namespace zorby
