#include "game/battle/Arrow.h"

#include "game/battle/SoldierController.h"
#include "game/core/Utils.h"

namespace zorby {

Arrow::Arrow() = default;
Arrow::~Arrow() = default;
void Arrow::FlyToTarget(SoldierController* target, float height, const engine::GameObject* prefab) {}
void Arrow::Update() {}

}  // namespace zorby
