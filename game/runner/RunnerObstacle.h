#pragma once
// What the obstacles of a runner course share: those that change on contact put themselves
// back when the player tries again (GameReset), and the clip animations they start run
// forwards on contact and backwards on the reset.
#include "engine/core/Component.h"

namespace engine {
class Animation;
}

namespace zorby {

class RunnerObstacle : public engine::Behaviour {
public:
    // Subscribes the reset; a subclass with its own Awake calls this one first.
    void Awake() override;
    void OnDestroy() override;
    // The player tries the course again: back to the armed state.
    virtual void OnGameReset() = 0;

private:
    bool mSubscribed = false;
};

// Plays the default clip forwards from where it stands (a clip last played backwards turns round).
void PlayForwards(engine::Animation* animation);
// Plays the default clip backwards from its end.
void PlayBackwards(engine::Animation* animation);

}  // namespace zorby
