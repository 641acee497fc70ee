#pragma once
// Until a stage's runner course is in the game, its level goes straight from the tap on the
// start screen to the formation grid: the handover the finished run would make, with no crowd
// and so no free soldiers.
#include "engine/core/Component.h"

namespace zorby {

class DirectHandover : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "DirectHandover";

    void Awake() override;
    // The handover waits one frame so every listener of the start has seen it first.
    void Update() override;
    void OnDestroy() override;

    // The player tapped to start.
    void OnRunnerStart() { mPending = true; }

private:
    bool mPending = false;
    bool mSubscribed = false;
};

}  // namespace zorby
