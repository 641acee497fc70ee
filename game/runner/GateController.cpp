/*
 * Shows a gate's operation as text and material, and reports a crossing to whoever keeps the
 * crowd's number. Awake derives the look from the operation and value; DoAction broadcasts them
 * and then switches the collider off until OnGameReset. The group number only travels in the
 * message: nothing here compares it with other gates.
 */
#include "game/runner/GateController.h"

#include "engine/assets/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"

namespace zorby {

using Op = RunObstacleController::OperationType;

void GateController::DeclareFields(engine::FieldTable& t) {
    RunObstacleController::DeclareOperationNames();
    t.Field("group", &GateController::group)
        .Field("gateOperation", &GateController::gateOperation)
        .Field("value", &GateController::value)
        .Field("operationText", &GateController::operationText)
        .Field("forceField", &GateController::forceField)
        .Field("operationTypeMaterial", &GateController::operationTypeMaterial);
}

std::string GateController::Label(Op operation, int value) {
    const char* sign = "+";
    switch (operation) {
        case Op::addition: sign = "+"; break;
        case Op::difference: sign = "-"; break;
        case Op::multiplication: sign = "x"; break;
        // Spelled as the two UTF-8 bytes of the sign, so the label does not depend on the encoding
        // of the source.
        case Op::division: sign = "\xC3\xB7"; break;  // ÷
    }
    return sign + std::to_string(value);
}

bool GateController::IsGain(Op operation) { return operation == Op::addition || operation == Op::multiplication; }

void GateController::Awake() {
    RunnerObstacle::Awake();
    col = GetComponent<engine::Collider>();
    if (operationText) operationText->text = Label(gateOperation, value);
    // Addition picks index 0 and division index 1. A list that is too short, or an empty slot,
    // leaves the renderer's material as it was.
    const size_t look = IsGain(gateOperation) ? 0 : 1;
    if (forceField && look < operationTypeMaterial.size() && operationTypeMaterial[look])
        forceField->set_sharedMaterial(operationTypeMaterial[look]);
}

void GateController::DoAction() {
    RunObstacleController::OperationParam param{group, gateOperation, value, 0};
    brisko::EventBus::Broadcast(MsgType::UpdatePlayerNumber, param);
    if (col) col->set_enabled(false);
}

void GateController::OnGameReset() {
    if (col && !col->enabled()) col->set_enabled(true);
}

}  // namespace zorby
