/*
 * Keeps a crowd's count label in step with what the caller passes in. The position is written on
 * each call, but the text is rebuilt only when the number differs from the last one written, and
 * visibility is touched only when it changes.
 */
#include "game/runner/ArmyNumberController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TextMesh.h"

namespace zorby {

void ArmyNumberController::DeclareFields(engine::FieldTable& t) {
    t.Field("bg", &ArmyNumberController::bg).Field("armyNum", &ArmyNumberController::armyNum);
}

void ArmyNumberController::SetNumberPos(engine::Vector3 pos, int number) {
    transform()->set_position(pos);
    // The label moves every other frame; its text only when the count changes.
    if (armyNum && number != mShown) {
        armyNum->text = std::to_string(number);
        mShown = number;
    }
}

void ArmyNumberController::ShowArmyNum(bool flag) {
    if (bg && bg->activeSelf() != flag) bg->SetActive(flag);
}

bool ArmyNumberController::IsShown() const { return bg && bg->activeSelf(); }

}  // namespace zorby
