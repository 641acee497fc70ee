#pragma once
// Parallel nodes tick several children in the same frame. BTParallel runs all of them and ends
// when all have ended (And) or when the first one ends (Or); BTParallelFlexible runs those that
// pass their evaluation this frame and ends when none of them is still running.
#include <vector>

#include "game/bt/BTNode.h"

namespace brisko::BT {

enum class ParallelFunction { And = 1, Or = 2 };

class BTParallel : public BTNode {
public:
    explicit BTParallel(ParallelFunction func, std::shared_ptr<BTPrecondition> precondition = nullptr);

    BTResult Tick() override;
    void Clear() override;
    void AddChild(Ptr node) override;
    void RemoveChild(const Ptr& node) override;

protected:
    // Every child must be able to run.
    bool DoEvaluate() override;

private:
    void ResetResults();

    std::vector<BTResult> _results;  // index-aligned with _children
    ParallelFunction _func;
};

class BTParallelFlexible : public BTNode {
public:
    using BTNode::BTNode;

    BTResult Tick() override;
    void Clear() override;
    void AddChild(Ptr node) override;
    void RemoveChild(const Ptr& node) override;

protected:
    // Evaluates every child and passes when at least one may run.
    bool DoEvaluate() override;

private:
    std::vector<bool> _activeList;  // index-aligned with _children: passed this frame's evaluation
};

}  // namespace brisko::BT
