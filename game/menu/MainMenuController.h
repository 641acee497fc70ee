#pragma once
// A fight button of the main menu: it starts the player's next level. The home panel's own
// fight button starts it the same way.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class FieldTable;
}  // namespace engine

namespace zorby {

class MainMenuController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MainMenuController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Button> btnFight;  // the button on this object when unset

    // Plays the click and leaves for the next level's scene through the loading screen: the
    // next campaign stage, or a stage drawn from the random pool past the campaign (as the
    // battle does after a result); the stage's starting cells are unlocked and saved first.
    // False, with nothing changed, when no stage can be chosen (no tables).
    static bool StartNextLevel();

    void Awake() override;
};

}  // namespace zorby
