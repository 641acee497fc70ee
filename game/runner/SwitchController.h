#pragma once
// A switch on a runner course: the first soldier on it starts the animations of other course
// objects (a bridge lowering, a wall opening) with a countdown sound; the player's next try
// plays them back.
#include <vector>

#include "engine/core/Object.h"
#include "game/runner/RunnerObstacle.h"

namespace engine {
class Animation;
class Collider;
class FieldTable;
}  // namespace engine

namespace zorby {

class SwitchController : public RunnerObstacle {
public:
    static constexpr const char* kTypeName = "SwitchController";
    static void DeclareFields(engine::FieldTable& t);

    std::vector<engine::Ref<engine::Animation>> trigerAnim;  // entries may be missing
    engine::Ref<engine::Collider> col;

    void Awake() override;
    void DoAction();
    void OnGameReset() override;
};

}  // namespace zorby
