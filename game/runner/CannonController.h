#pragma once
// A cannon beside a runner course: while soldiers stand in its trigger it fires its ball (a
// deadly object) at the landing point again and again; a soldier leaving the trigger stops
// it, the next one entering starts it again.
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "game/runner/RunnerObstacle.h"

namespace engine {
class FieldTable;
class Transform;
}  // namespace engine

namespace zorby {

class CannonController : public RunnerObstacle {
public:
    static constexpr const char* kTypeName = "CannonController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Transform> bullet;        // the ball
    engine::Ref<engine::Transform> arrivedPoint;  // where it lands
    float bulletMoveSpeed = 0.0f;                 // units per second
    float bulletDelayTime = 0.0f;                 // wait before each shot
    engine::Vector3 originBulletPos;              // the ball's start, world space
    float distance = 0.0f;                        // start to landing point
    bool openFire = false;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DoAction();
    // A soldier left the trigger.
    void ActionCancel();
    void OnGameReset() override;

private:
    // The battle moves the course once it is made: the ball's start is taken where it stands then.
    void TakeOrigin();
    void Fire();
    bool mHasOrigin = false;
};

}  // namespace zorby
