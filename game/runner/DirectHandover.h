#pragma once
// Until a stage's runner course is in the game, its level goes straight from the tap on the
// start screen to the formation grid: the messages the finished run would send, with no crowd
// and so no free soldiers, and the merge hints a moment later.
#include "engine/core/Component.h"

namespace zorby {

class DirectHandover : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "DirectHandover";
    static constexpr float kMergeHintDelay = 2.0f;  // seconds from the handover to the hints

    void Awake() override;
    // The handover waits one frame so every listener of the start has seen it first.
    void Update() override;
    void OnDestroy() override;

    // The player tapped to start.
    void OnRunnerStart() { mPending = true; }

private:
    bool mPending = false;
    float mHintAt = -1.0f;  // game time of the merge hints, negative when none is due
    bool mSubscribed = false;
};

}  // namespace zorby
