#pragma once
// A gate of a runner course: the crowd passing it gains or loses soldiers by its operation
// (+, -, x or ÷ its value). Gates of one group count once per run; a gate lets later soldiers
// pass once it has counted, until the player tries again.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/runner/RunObstacleController.h"
#include "game/runner/RunnerObstacle.h"

namespace engine {
class Collider;
class FieldTable;
class Material;
class MeshRenderer;
class TextMesh;
}  // namespace engine

namespace zorby {

class GateController : public RunnerObstacle {
public:
    static constexpr const char* kTypeName = "GateController";
    static void DeclareFields(engine::FieldTable& t);

    int group = 0;
    RunObstacleController::OperationType gateOperation = RunObstacleController::OperationType::addition;
    int value = 0;
    engine::Ref<engine::TextMesh> operationText;
    engine::Ref<engine::MeshRenderer> forceField;
    // [0] for a gain (addition, multiplication), [1] for a loss (difference, division).
    std::vector<std::shared_ptr<engine::Material>> operationTypeMaterial;
    engine::Ref<engine::Collider> col;  // its own trigger

    // "+5", "-3", "x2", "÷2".
    static std::string Label(RunObstacleController::OperationType operation, int value);
    static bool IsGain(RunObstacleController::OperationType operation);

    void Awake() override;
    // A soldier walked into the gate.
    void DoAction();
    void OnGameReset() override;
};

}  // namespace zorby
