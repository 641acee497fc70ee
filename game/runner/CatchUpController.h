#pragma once
// An enemy beside a runner course that pulls the first soldier it touches to itself; at the
// end of the pull both die. It seizes one soldier per try.
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/runner/RunnerObstacle.h"

namespace engine {
class Collider;
class FieldTable;
class GameObject;
}  // namespace engine

namespace zorby {

class PlayerCollisions;

class CatchUpController : public RunnerObstacle {
public:
    static constexpr const char* kTypeName = "CatchUpController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::GameObject> fatherObj;  // the catcher's visible object
    float moveSpeed = 0.0f;                     // pull speed, units per second
    int playerInstanceID = 0;                   // the seized soldier
    float moveTime = 0.0f;                      // duration of the pull
    engine::Ref<engine::Collider> col;
    engine::Tween tw;                           // the pull

    void Awake() override;
    void OnDestroy() override;
    void DoAction(PlayerCollisions* player);
    void OnGameReset() override;

private:
    void PullEnded();
};

}  // namespace zorby
