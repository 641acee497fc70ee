/*
 * Ticks several children per frame and keeps one entry per child beside the child list: the last
 * result in BTParallel, this frame's verdict in BTParallelFlexible. AddChild and RemoveChild
 * change both lists together, since the Tick loops use one index for the two. In the flexible form
 * Evaluate has to precede Tick, which acts on the verdicts stored there.
 */
#include "game/bt/BTParallel.h"

#include <algorithm>

namespace brisko::BT {

// ---- all or first ----

BTParallel::BTParallel(ParallelFunction func, std::shared_ptr<BTPrecondition> precondition)
    : BTNode(std::move(precondition)), _func(func) {}

bool BTParallel::DoEvaluate() {
    // Under And, a child that has already ended is evaluated too, so its refusal still holds up
    // the others.
    for (const Ptr& child : _children)
        if (!child->Evaluate()) return false;
    return true;
}

BTResult BTParallel::Tick() {
    if (_func == ParallelFunction::And) {
        // A child that has ended waits, without further ticks, for the others.
        for (size_t i = 0; i < _children.size(); ++i)
            if (_results[i] == BTResult::Running) _results[i] = _children[i]->Tick();
        if (std::find(_results.begin(), _results.end(), BTResult::Running) != _results.end()) return BTResult::Running;
        ResetResults();
        return BTResult::Ended;
    }
    for (size_t i = 0; i < _children.size(); ++i) {
        _results[i] = _children[i]->Tick();
        // Children after the first to end get no tick this frame: if child 0 of three ends,
        // children 1 and 2 are skipped.
        if (_results[i] != BTResult::Running) {
            ResetResults();
            return BTResult::Ended;
        }
    }
    return BTResult::Running;
}

void BTParallel::Clear() {
    ResetResults();
    for (const Ptr& child : _children) child->Clear();
}

void BTParallel::AddChild(Ptr node) {
    if (!node) return;
    BTNode::AddChild(std::move(node));
    _results.push_back(BTResult::Running);
}

void BTParallel::RemoveChild(const Ptr& node) {
    const int index = EraseChild(node);
    if (index >= 0) _results.erase(_results.begin() + index);
}

void BTParallel::ResetResults() { std::fill(_results.begin(), _results.end(), BTResult::Running); }

// ---- whichever may run ----

bool BTParallelFlexible::DoEvaluate() {
    bool any = false;
    for (size_t i = 0; i < _children.size(); ++i) {
        // No early exit: each child's flag must be renewed, or Tick would act on an old verdict.
        _activeList[i] = _children[i]->Evaluate();
        any = any || _activeList[i];
    }
    return any;
}

BTResult BTParallelFlexible::Tick() {
    bool running = false;
    for (size_t i = 0; i < _children.size(); ++i)
        if (_activeList[i] && _children[i]->Tick() == BTResult::Running) running = true;
    return running ? BTResult::Running : BTResult::Ended;
}

void BTParallelFlexible::Clear() {
    for (const Ptr& child : _children) child->Clear();
}

void BTParallelFlexible::AddChild(Ptr node) {
    // The base skips null as well, but the flag list must not grow for it.
    if (!node) return;
    BTNode::AddChild(std::move(node));
    _activeList.push_back(false);
}

void BTParallelFlexible::RemoveChild(const Ptr& node) {
    const int index = EraseChild(node);
    if (index >= 0) _activeList.erase(_activeList.begin() + index);
}

}  // namespace brisko::BT
