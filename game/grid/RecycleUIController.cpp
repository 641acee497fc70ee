/*
 * Switches its own object off on waking, so the label starts hidden.
 */
#include "game/grid/RecycleUIController.h"

#include "engine/core/GameObject.h"

namespace zorby {

void RecycleUIController::Awake() { gameObject()->SetActive(false); }

}  // namespace zorby
