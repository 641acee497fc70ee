/*
 * Wires the notice's button to destroy the object this component sits on, so the notice is gone
 * for good rather than hidden.
 */
#include "game/runner/UnlockCampUIController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace zorby {

void UnlockCampUIController::DeclareFields(engine::FieldTable& t) { t.Field("btn", &UnlockCampUIController::btn); }

void UnlockCampUIController::Awake() {
    if (!btn) {
        engine::Log::Error("UnlockCampUIController: no close button; the notice cannot be dismissed");
        return;
    }
    btn->onClick.AddListener([this] { Destroy(gameObject()); });
}

}  // namespace zorby
