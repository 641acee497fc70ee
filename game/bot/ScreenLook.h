#pragma once
// Reading the screen as a player does: whether a widget is shown, where its centre is on the
// screen, whether a button there would take a tap (shown, usable, not covered by something
// drawn over it), and the numbers written in a text.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Vector.h"

namespace engine {
class Button;
class Component;
class GameObject;
}  // namespace engine

namespace zorby::bot {

bool Shown(const engine::Component* c);
bool Shown(const engine::GameObject* go);
// The screen point at the centre of an overlay widget.
engine::Vector2 Centre(const engine::Component* widget);
// The button is shown, usable, full size and the topmost thing under its centre.
bool Tappable(const engine::Button* button);
// The first whole number in a text ("Level 3" -> 3, "1,250" -> 1250); none without digits.
std::optional<int64_t> NumberIn(const std::string& text);

}  // namespace zorby::bot
