#pragma once
// A leaf that does the work: entered on its first tick, executed each tick it runs, exited when
// it ends or when its branch is cleared.
#include "game/bt/BTNode.h"

namespace brisko::BT {

enum class BTActionStatus { Ready = 1, Running = 2 };

class BTAction : public BTNode {
public:
    using BTNode::BTNode;

    BTResult Tick() override;
    void Clear() override;
    // A leaf has no children to take.
    void AddChild(Ptr node) override;
    void RemoveChild(const Ptr& node) override;

    BTActionStatus status() const { return _status; }

protected:
    virtual void Enter();
    virtual void Exit();
    // Running keeps the action entered; anything else ends it.
    virtual BTResult Execute();

private:
    BTActionStatus _status = BTActionStatus::Ready;
};

}  // namespace brisko::BT
