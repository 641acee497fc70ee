#pragma once
// A unit that shoots a visible arrow at its target every `attackSpeed` seconds while in reach.
// The arrow is for the eye: the archer's damage is the per-frame damage of every unit.
#include <memory>

#include "game/battle/SoldierController.h"

namespace engine {
class Prefab;
}

namespace zorby {

class ArcherSoldierController : public SoldierController {
public:
    static constexpr const char* kTypeName = "ArcherSoldierController";
    static void DeclareFields(engine::FieldTable& t);

    std::shared_ptr<engine::Prefab> effectBoomPrefab;  // where the arrow lands
    std::shared_ptr<engine::Prefab> arrowFlyPrefab;    // the arrow
    engine::Ref<engine::Transform> arrowSpawner;       // the arrow starts here

    void SoldierDestroy() override;
    void OnStart() override;
    void OnUpdate() override;
    void BaseAttack() override {}
    engine::Vector3 GetBulletSpawnPos() override;

private:
    float mLastUpdateTime = 0.0f;  // real time of the last shot
};

}  // namespace zorby
