/*
 * Steps through the children in order: DoEvaluate tests the current one, Tick runs it and moves
 * on. _activeChild and _activeIndex change together, and are null and -1 between runs.
 */
#include "game/bt/BTSequence.h"

namespace brisko::BT {

bool BTSequence::DoEvaluate() {
    if (_children.empty()) return true;
    if (!_activeChild) return _children.front()->Evaluate();
    if (_activeChild->Evaluate()) return true;
    _activeChild->Clear();
    ResetProgress();
    return false;
}

BTResult BTSequence::Tick() {
    if (_children.empty()) return BTResult::Ended;
    if (!_activeChild) {
        _activeIndex = 0;
        _activeChild = _children.front();
    }
    const BTResult r = _activeChild->Tick();
    if (r != BTResult::Ended) return r;
    _activeChild->Clear();
    const size_t next = static_cast<size_t>(_activeIndex) + 1;
    if (next < _children.size()) {
        _activeIndex = static_cast<int>(next);
        _activeChild = _children[next];
        // The next child waits for the next Tick: three children that each end at once take three
        // ticks, the third returning Ended.
        return BTResult::Running;
    }
    ResetProgress();
    return BTResult::Ended;
}

void BTSequence::Clear() {
    ResetProgress();
    for (const Ptr& child : _children) child->Clear();
}

void BTSequence::ResetProgress() {
    _activeChild = nullptr;
    _activeIndex = -1;
}

}  // namespace brisko::BT
