/*
 * Sends one ball from its start to a landing point over and over while firing is on. The trigger
 * handlers switch openFire, but the loop itself lives in the move tween, whose completion puts the
 * ball back and starts the next flight. Stopping therefore means killing the ball's tweens. The
 * start position must be captured before the first shot, since both the flight time and the return
 * depend on it.
 */
#include "game/runner/CannonController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace zorby {

void CannonController::DeclareFields(engine::FieldTable& t) {
    t.Field("bullet", &CannonController::bullet)
        .Field("arrivedPoint", &CannonController::arrivedPoint)
        .Field("bulletMoveSpeed", &CannonController::bulletMoveSpeed)
        .Field("bulletDelayTime", &CannonController::bulletDelayTime);
}

void CannonController::Awake() {
    RunnerObstacle::Awake();
    TakeOrigin();
}

void CannonController::Start() {
    if (openFire) return;  // already shooting from where it was made
    // TakeOrigin returns early while this flag is set, so it is cleared to replace the position
    // captured in Awake.
    mHasOrigin = false;
    TakeOrigin();
}

void CannonController::OnDestroy() {
    // The completion callback captures this, so the tween must not outlive the component.
    if (bullet) engine::Tweens::Kill(bullet.get());
    RunnerObstacle::OnDestroy();
}

void CannonController::TakeOrigin() {
    if (mHasOrigin || !bullet) return;
    mHasOrigin = true;
    originBulletPos = bullet->position();
    distance = arrivedPoint ? engine::Vector3::Distance(originBulletPos, arrivedPoint->position()) : 0.0f;
}

void CannonController::DoAction() {
    if (openFire) return;
    openFire = true;
    Fire();
}

void CannonController::Fire() {
    if (!bullet || !arrivedPoint) return;
    // Written as a negation so that a NaN speed is rejected along with zero and negative ones.
    if (!(bulletMoveSpeed > 0.0f)) {
        engine::Log::Error("CannonController on '{}': ball speed {} never lands; the cannon stays silent",
                           gameObject()->name(), bulletMoveSpeed);
        return;
    }
    engine::Transform* ball = bullet.get();
    // Flight time is distance over speed: 12 units at 4 units per second take 3 seconds, counted
    // after the delay.
    engine::Tweens::Move(ball, arrivedPoint->position(), distance / bulletMoveSpeed)
        .SetDelay(bulletDelayTime)
        .SetEase(engine::Ease::Linear)
        .OnComplete([this, ball] {
            ball->set_position(originBulletPos);
            Fire();
        });
}

void CannonController::ActionCancel() {
    if (!openFire) return;
    openFire = false;
    if (bullet) engine::Tweens::Kill(bullet.get());
}

// A shot still in the air would land after the reset and fire again beside the next
// trigger's own loop: the ball's tweens go with the reset.
void CannonController::OnGameReset() {
    openFire = false;
    if (!bullet) return;
    engine::Tweens::Kill(bullet.get());
    bullet->set_position(originBulletPos);
}

}  // namespace zorby
