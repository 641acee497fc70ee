#include "game/battle/Hud.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace zorby {

Hud::Hud(float percent, engine::Transform* parent, float offsetHeight, bool isEnemy)
    : mPercent(percent), mIsEnemy(isEnemy) {}
Hud::~Hud() = default;
engine::Transform* Hud::transform() const { return hud ? hud->transform() : nullptr; }
void Hud::ShowHp() {}
void Hud::HideHp() {}
void Hud::UpdateHud(float v) {}
void Hud::FlipHpBar() {}
void Hud::Clear() { hud = nullptr; }

}  // namespace zorby
