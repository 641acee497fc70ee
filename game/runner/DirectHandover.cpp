#include "game/runner/DirectHandover.h"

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
    if (!mPending) return;
    mPending = false;
    EventBus::Broadcast(MsgType::ShowFightBtn, 0, 0);
}

void DirectHandover::OnDestroy() {
    if (!mSubscribed) return;
    EventBus::Unsubscribe(MsgType::RunnerStart, this, &DirectHandover::OnRunnerStart);
    mSubscribed = false;
}

}  // namespace zorby
