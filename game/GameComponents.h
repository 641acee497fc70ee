#pragma once
// Registers every component type of the game so that scene and prefab files can name them.
namespace zorby {

void RegisterGameComponents();

}  // namespace zorby
