#pragma once
// A spear carrier: it fights like every unit, only its projectiles leave from the spear.
#include "game/battle/SoldierController.h"

namespace zorby {

class SpearManSoldierController : public SoldierController {
public:
    static constexpr const char* kTypeName = "SpearManSoldierController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Transform> arrowSpawner;  // the spear's tip

    engine::Vector3 GetBulletSpawnPos() override;
};

}  // namespace zorby
