#pragma once
// A saw on a runner course: it spins all the time and, with two end points and a speed, runs
// back and forth between them with a pause before each leg. It never changes on contact.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"
#include "engine/core/Component.h"

namespace engine {
class FieldTable;
class Transform;
}  // namespace engine

namespace zorby {

class RotateKillController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "RotateKillController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Transform> sawObject;          // the deadly saw
    std::vector<engine::Ref<engine::Transform>> edges;  // the two ends of its path
    float rotationSpeed = 0.0f;                         // degrees per second about rotateAxis
    float delayTime = 0.0f;                             // pause before each leg
    float movementSpeed = 0.0f;                         // legs per second
    engine::Vector3 rotateAxis = engine::Vector3::up(); // in the saw's own space
    int currentEdge = 0;                                // the end it is heading for

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    // Whether the saw runs between its ends (otherwise it only spins).
    bool Moves() const;

private:
    void NextLeg();
    engine::Tween mLeg;
};

}  // namespace zorby
