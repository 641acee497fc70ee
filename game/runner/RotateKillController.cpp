/*
 * Spins a saw in Update and, when Moves() holds, carries it between two ends with tweens. Awake
 * puts the saw on the first end, and each finished leg flips currentEdge and starts the next, so
 * the chain runs until OnDestroy kills it.
 */
#include "game/runner/RotateKillController.h"

#include "engine/assets/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace zorby {

void RotateKillController::DeclareFields(engine::FieldTable& t) {
    t.Field("sawObject", &RotateKillController::sawObject)
        .Field("edges", &RotateKillController::edges)
        .Field("rotationSpeed", &RotateKillController::rotationSpeed)
        .Field("delayTime", &RotateKillController::delayTime)
        .Field("movementSpeed", &RotateKillController::movementSpeed)
        .Field("rotateAxis", &RotateKillController::rotateAxis);
}

// A path needs both ends; a saw given one end (or none) spins where it stands.
bool RotateKillController::Moves() const { return movementSpeed > 0.0f && edges.size() >= 2 && edges[0] && edges[1]; }

void RotateKillController::Awake() {
    if (!sawObject || !Moves()) return;
    sawObject->set_position(edges[0]->position());
    currentEdge = 1;
    NextLeg();
}

// The leg's callback captures this, so the tween must not outlive the component.
void RotateKillController::OnDestroy() { mLeg.Kill(); }

void RotateKillController::NextLeg() {
    engine::Transform* target = edges[currentEdge].get();
    if (!sawObject || !target) return;
    // A movementSpeed of 0.5 makes a leg last 2 seconds, however far apart the ends are. The
    // target is a local position, so the saw and its ends must share a parent space.
    mLeg = engine::Tweens::LocalMove(sawObject.get(), target->localPosition(), 1.0f / movementSpeed)
               .SetDelay(delayTime)
               .SetEase(engine::Ease::Linear)
               .OnComplete([this] {
                   currentEdge = currentEdge == 1 ? 0 : 1;
                   NextLeg();
               });
}

void RotateKillController::Update() {
    if (!(rotationSpeed > 0.0f) || !sawObject) return;
    sawObject->Rotate(rotateAxis * (rotationSpeed * engine::Time::deltaTime()), engine::Space::Self);
}

}  // namespace zorby
