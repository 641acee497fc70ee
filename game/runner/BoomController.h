#pragma once
// A bomb on a runner course: a soldier touching it sets it off; its blast volume (a deadly
// collider, at scale 0 while the bomb waits) grows to its range, killing the soldiers inside,
// and the bomb's model goes. The player's next try puts the bomb back.
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "game/runner/RunnerObstacle.h"

namespace engine {
class FieldTable;
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace zorby {

class BoomController : public RunnerObstacle {
public:
    static constexpr const char* kTypeName = "BoomController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::GameObject> boomObj;  // the bomb's model
    int boomRange = 0;                        // final uniform scale of the blast volume
    engine::Ref<engine::Transform> colTran;   // the blast volume
    float boomTime = 0.0f;                    // growth time of the blast volume
    std::vector<engine::Ref<engine::ParticleSystem>> psList;  // every particle system under the bomb

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void DoAction();
    void OnGameReset() override;
    // Blown and not yet put back.
    bool spent() const { return mSpent; }

private:
    engine::Tween mGrow;
    bool mSpent = false;
};

}  // namespace zorby
