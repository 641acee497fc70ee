#pragma once
// The enemy castle's door: it opens, with its creak, when the enemies march out, and closes
// once the camera leaves for the battle view.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Animator;
class FieldTable;
}  // namespace engine

namespace zorby {

class CastleDoorController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CastleDoorController";
    static void DeclareFields(engine::FieldTable& t);

    static constexpr const char* kOpenState = "OpenDoor";
    static constexpr const char* kCloseState = "CloseDoor";

    engine::Ref<engine::Animator> anim;  // designer field: the door's state machine

    void Awake() override;
    void OnDestroy() override;
    // Handlers of ENEMY_WALKING_OUT_CASTLE and CAMERA_START_MOVE.
    void OpenDoor();
    void CloseDoor();

private:
    bool mSubscribed = false;
};

}  // namespace zorby
