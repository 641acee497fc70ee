/*
 * Drags one soldier's node to this object, then broadcasts its death and hides the catcher.
 * DoAction disables the collider, which doubles as the already-used flag, and starts the tween;
 * PullEnded runs when that completes. The soldier is remembered by instance id, so the kill
 * message needs no pointer to it.
 */
#include "game/runner/CatchUpController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"
#include "game/runner/PlayerCollisions.h"

namespace zorby {

using engine::Vector3;

void CatchUpController::DeclareFields(engine::FieldTable& t) {
    t.Field("fatherObj", &CatchUpController::fatherObj).Field("moveSpeed", &CatchUpController::moveSpeed);
}

void CatchUpController::Awake() {
    RunnerObstacle::Awake();
    col = GetComponent<engine::Collider>();
}

void CatchUpController::OnDestroy() {
    // PullEnded is called through a captured this, so the pull has to stop with the component.
    tw.Kill();
    RunnerObstacle::OnDestroy();
}

void CatchUpController::DoAction(PlayerCollisions* player) {
    if (!player || (col && !col->enabled())) return;
    // Disabled before the pull starts, so a second soldier is turned away by the check above.
    if (col) col->set_enabled(false);
    playerInstanceID = player->GetInstanceID();
    engine::Transform* node = player->transform();
    const Vector3 at = transform()->position();
    // A distance of 6 at speed 3 gives a pull of 2 seconds; a speed of zero or less gives a pull
    // of no length instead of a division by zero.
    moveTime = moveSpeed > 0.0f ? Vector3::Distance(at, node->position()) / moveSpeed : 0.0f;
    tw.Kill();
    tw = engine::Tweens::Move(node, at, moveTime)
             .OnUpdate([node, at] {
                 const Vector3 look = at - node->position();
                 // Close to the end the direction shrinks to almost nothing and no longer defines
                 // a facing, so the last rotation is kept.
                 if (look.sqrMagnitude() > 1e-8f) node->set_rotation(engine::Quaternion::LookRotation(look));
             })
             .OnComplete([this] { PullEnded(); });
}

void CatchUpController::PullEnded() {
    brisko::EventBus::Broadcast(MsgType::KillPlayer, playerInstanceID);
    if (fatherObj) fatherObj->SetActive(false);
    const Vector3 at = transform()->position();
    brisko::Utils::PlayEffectWithName(GlobalConstant::SoldierDead_Enemy, at, engine::Quaternion::identity(), 0.0f);
    brisko::Utils::PlayEffectWithName(GlobalConstant::SoldierDead_Knight, at, engine::Quaternion::identity(), 0.0f);
}

// A pull still under way would end after the reset, hiding the re-armed catcher and killing
// by an id from the last try: it goes with the reset.
void CatchUpController::OnGameReset() {
    tw.Kill();
    if (fatherObj && !fatherObj->activeSelf()) fatherObj->SetActive(true);
    if (col && !col->enabled()) col->set_enabled(true);
}

}  // namespace zorby
