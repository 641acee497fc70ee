/*
 * Plays a list of animations forwards once per try and backwards on the reset. The collider's
 * enabled flag doubles as the record of use: DoAction turns it off, and OnGameReset reads it to
 * decide whether there is anything to play back.
 */
#include "game/runner/SwitchController.h"

#include "engine/anim/Animation.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/data/GlobalConstant.h"
#include "game/sound/SoundManager.h"

namespace zorby {

void SwitchController::DeclareFields(engine::FieldTable& t) { t.Field("trigerAnim", &SwitchController::trigerAnim); }

void SwitchController::Awake() {
    RunnerObstacle::Awake();
    col = GetComponent<engine::Collider>();
}

void SwitchController::DoAction() {
    if (trigerAnim.empty()) return;
    // Missing entries need no check here, as PlayForwards ignores null.
    for (const auto& a : trigerAnim) PlayForwards(a.get());
    if (col) col->set_enabled(false);
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::SwitchCountDown, false);
}

void SwitchController::OnGameReset() {
    // Objects that were switched off come back even if the switch was not used.
    for (const auto& a : trigerAnim)
        if (a && !a->gameObject()->activeSelf()) a->gameObject()->SetActive(true);
    if (!col || col->enabled()) return;
    col->set_enabled(true);
    for (const auto& a : trigerAnim) PlayBackwards(a.get());
}

}  // namespace zorby
