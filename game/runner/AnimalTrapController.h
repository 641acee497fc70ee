#pragma once
// A snap trap on a runner course: the soldier who steps in dies (the soldier reports that
// itself), the trap snaps shut and lets the rest pass until the player tries again.
#include "engine/core/Object.h"
#include "game/runner/RunnerObstacle.h"

namespace engine {
class Animation;
class Collider;
class FieldTable;
}  // namespace engine

namespace zorby {

class AnimalTrapController : public RunnerObstacle {
public:
    static constexpr const char* kTypeName = "AnimalTrapController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Animation> trigerAnim;  // the snap; may be missing
    engine::Ref<engine::Collider> col;

    void Awake() override;
    void DoAction();
    // Opens again (the snap played backwards).
    void OnGameReset() override;
};

}  // namespace zorby
