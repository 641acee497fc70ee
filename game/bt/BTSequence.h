#pragma once
// Runs its children one after another, each until it ends; it ends after the last. The child
// in progress must keep passing its evaluation, or the sequence starts over.
#include "game/bt/BTNode.h"

namespace brisko::BT {

class BTSequence : public BTNode {
public:
    using BTNode::BTNode;

    BTResult Tick() override;
    void Clear() override;

    const Ptr& activeChild() const { return _activeChild; }
    int activeIndex() const { return _activeIndex; }

protected:
    bool DoEvaluate() override;

private:
    void ResetProgress();

    Ptr _activeChild;
    int _activeIndex = -1;  // -1: no child in progress
};

}  // namespace brisko::BT
