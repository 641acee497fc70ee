/*
 * Picks a child in DoEvaluate and runs it in Tick; _activeChild carries the choice from one to the
 * other.
 */
#include "game/bt/BTPrioritySelector.h"

namespace brisko::BT {

bool BTPrioritySelector::DoEvaluate() {
    // With no children the selector passes, and Tick then ends at once.
    if (_children.empty()) return true;
    for (const Ptr& child : _children) {
        if (!child->Evaluate()) continue;
        if (_activeChild && _activeChild != child) _activeChild->Clear();
        _activeChild = child;
        return true;
    }
    // No child may run, so the one in progress is stopped too.
    DropActive();
    return false;
}

BTResult BTPrioritySelector::Tick() {
    if (!_activeChild) return BTResult::Ended;
    const BTResult r = _activeChild->Tick();
    if (r != BTResult::Running) DropActive();
    return r;
}

void BTPrioritySelector::Clear() { DropActive(); }

void BTPrioritySelector::DropActive() {
    if (!_activeChild) return;
    _activeChild->Clear();
    _activeChild = nullptr;
}

}  // namespace brisko::BT
