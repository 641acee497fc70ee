/*
 * Binds field names to the numbers that the jump and fall markers carry. The markers do no work
 * themselves: PlayerCollisions finds one on the touched object and copies its heights and times
 * into the soldier's tweens and the delayed camera messages.
 */
#include "game/runner/CourseMarkers.h"

#include "engine/assets/Fields.h"

namespace zorby {

void JumpTrigerController::DeclareFields(engine::FieldTable& t) {
    t.Field("jumpHeigh", &JumpTrigerController::jumpHeigh)
        .Field("jumpTime", &JumpTrigerController::jumpTime)
        .Field("cameraDelayTime", &JumpTrigerController::cameraDelayTime);
}

void JumpUpController::DeclareFields(engine::FieldTable& t) {
    t.Field("jumpHeigh", &JumpUpController::jumpHeigh)
        .Field("jumpUpTime", &JumpUpController::jumpUpTime)
        .Field("jumpUpBackTime", &JumpUpController::jumpUpBackTime)
        .Field("cameraDelayTime", &JumpUpController::cameraDelayTime);
}

void FallDownController::DeclareFields(engine::FieldTable& t) {
    t.Field("landTime", &FallDownController::landTime).Field("cameraDelayTime", &FallDownController::cameraDelayTime);
}

}  // namespace zorby
