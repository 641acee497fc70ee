/*
 * Answers the start message with the ones that show the buy and fight buttons, and sends the merge
 * hint after a delay. The message handler only raises a flag, which Update acts on.
 */
#include "game/runner/DirectHandover.h"

#include "engine/core/Time.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"

namespace zorby {

using brisko::EventBus;

void DirectHandover::Awake() {
    EventBus::MarkPermanent(MsgType::RunnerStart);
    EventBus::Subscribe(MsgType::RunnerStart, this, &DirectHandover::OnRunnerStart);
    mSubscribed = true;
}

void DirectHandover::Update() {
    if (mHintAt >= 0.0f && engine::Time::time() >= mHintAt) {
        // Disarmed before the broadcast so the next frame does not repeat it; a handover at time
        // 10 is due at 12.
        mHintAt = -1.0f;
        EventBus::Broadcast(MsgType::ShowCanMergeEffect, true);
    }
    if (!mPending) return;
    mPending = false;
    EventBus::Broadcast(MsgType::ShowBuyBtn, 0);
    EventBus::Broadcast(MsgType::ShowFightBtn, 0, 0);
    mHintAt = engine::Time::time() + kMergeHintDelay;
}

void DirectHandover::OnDestroy() {
    if (!mSubscribed) return;
    EventBus::Unsubscribe(MsgType::RunnerStart, this, &DirectHandover::OnRunnerStart);
    mSubscribed = false;
}

}  // namespace zorby
