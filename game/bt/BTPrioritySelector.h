#pragma once
// Runs the first child, in order of priority, that may run this frame; a higher child that
// becomes able to run takes over from a lower one, which is cleared.
#include "game/bt/BTNode.h"

namespace brisko::BT {

class BTPrioritySelector : public BTNode {
public:
    using BTNode::BTNode;

    BTResult Tick() override;
    void Clear() override;

    const Ptr& activeChild() const { return _activeChild; }

protected:
    bool DoEvaluate() override;

private:
    void DropActive();

    Ptr _activeChild;
};

}  // namespace brisko::BT
