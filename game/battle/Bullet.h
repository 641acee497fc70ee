#pragma once
// A plain projectile that carries its damage: it hurts its target only when it really gets
// there, within its first seconds of flight.
#include "game/battle/Arrow.h"

namespace zorby {

class Bullet : public ArrowFlight {
public:
    static constexpr const char* kTypeName = "Bullet";

    // Without a living target it is removed at once.
    void FlyToTarget(SoldierController* target, float height, int damage, const engine::GameObject* effectPrefab);
    void Update() override;

private:
    int mDamage = 0;
};

}  // namespace zorby
