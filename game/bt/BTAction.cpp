/*
 * Pairs each Enter with one Exit, whether the work ends in Tick or is cut short by Clear.
 */
#include "game/bt/BTAction.h"

namespace brisko::BT {

BTResult BTAction::Tick() {
    if (_status == BTActionStatus::Ready) {
        Enter();
        _status = BTActionStatus::Running;
    }
    const BTResult r = Execute();
    if (r != BTResult::Running) {
        Exit();
        _status = BTActionStatus::Ready;
    }
    return r;
}

void BTAction::Clear() {
    // A sequence also clears a step that has just ended; Exit has already run by then.
    if (_status == BTActionStatus::Ready) return;
    Exit();
    _status = BTActionStatus::Ready;
}

void BTAction::AddChild(Ptr) {}

void BTAction::RemoveChild(const Ptr&) {}

void BTAction::Enter() {}

void BTAction::Exit() {}

BTResult BTAction::Execute() { return BTResult::Running; }

}  // namespace brisko::BT
