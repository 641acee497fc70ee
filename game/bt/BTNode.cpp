/*
 * Gates a node before its owner ticks it: Evaluate applies the interval, the activation and the
 * precondition, then the subclass's DoEvaluate. Activate must run first, as it passes the
 * blackboard down the tree and opens that gate.
 */
#include "game/bt/BTNode.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "game/bt/BTPrecondition.h"
#include "game/bt/Database.h"

namespace brisko::BT {

BTNode::BTNode(std::shared_ptr<BTPrecondition> precondition) : precondition(std::move(precondition)) {}

BTNode::~BTNode() = default;

void BTNode::Activate(std::shared_ptr<Database> db) {
    if (activated) return;
    database = db;
    if (precondition) precondition->Activate(db);
    for (const Ptr& child : _children) child->Activate(db);
    activated = true;
}

bool BTNode::Evaluate() {
    const double now = engine::Time::timeAsDouble();
    // Strictly greater: with interval 0, a second call at the same clock time compares 0 > 0 and
    // is refused.
    if (!(now - _lastTimeEvaluated > interval)) return false;
    // Stored before the other checks, so a refusal by them also uses up the interval.
    _lastTimeEvaluated = now;
    if (!activated) return false;
    if (precondition && !precondition->Check()) return false;
    return DoEvaluate();
}

bool BTNode::DoEvaluate() { return true; }

BTResult BTNode::Tick() { return BTResult::Ended; }

void BTNode::Clear() {}

void BTNode::AddChild(Ptr node) {
    if (node) _children.push_back(std::move(node));
}

void BTNode::RemoveChild(const Ptr& node) { EraseChild(node); }

int BTNode::EraseChild(const Ptr& node) {
    auto it = std::find(_children.begin(), _children.end(), node);
    if (it == _children.end()) return -1;
    const int index = static_cast<int>(it - _children.begin());
    _children.erase(it);
    return index;
}

}  // namespace brisko::BT
