#pragma once
// The base of every behaviour-tree node: the gate a node passes before it may run (evaluation
// interval, activation, precondition, its own test) and the child list of the composites.
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace brisko::BT {

class Database;
class BTPrecondition;

enum class BTResult { Ended = 1, Running = 2 };

// Declared for trees that compare entries; no node of the library uses it.
enum class CheckType { Same = 0, Different = 1 };

// Switches for tracing trees while developing one; nothing in the library reads them.
struct BTConfiguration {
    static inline bool ENABLE_BTACTION_LOG = false;
    static inline bool ENABLE_DATABASE_LOG = false;
    static inline float min_state_interval = 0.1f;
};

class BTNode {
public:
    using Ptr = std::shared_ptr<BTNode>;

    explicit BTNode(std::shared_ptr<BTPrecondition> precondition = nullptr);
    virtual ~BTNode();
    BTNode(const BTNode&) = delete;
    BTNode& operator=(const BTNode&) = delete;

    std::string name;
    std::shared_ptr<BTPrecondition> precondition;
    std::shared_ptr<Database> database;
    float interval = 0.0f;  // game seconds that must pass between two evaluations
    bool activated = false;

    // Hands the blackboard to this node, its precondition and its children; once per node.
    virtual void Activate(std::shared_ptr<Database> db);
    // Whether the node may run this frame. The interval test comes first and consumes the
    // frame, so a node evaluates at most once per frame even with no interval.
    bool Evaluate();
    virtual BTResult Tick();
    // Drops whatever the node is in the middle of, so the next tick starts afresh.
    virtual void Clear();
    virtual void AddChild(Ptr node);
    // A node that is not a child is ignored.
    virtual void RemoveChild(const Ptr& node);
    const std::vector<Ptr>& children() const { return _children; }

protected:
    virtual bool DoEvaluate();
    // Takes the node out of _children and gives the place it had, -1 when it was no child.
    int EraseChild(const Ptr& node);

    std::vector<Ptr> _children;

private:
    // Never evaluated yet: the first evaluation is not held back by the interval, whatever the
    // game clock shows when the tree starts.
    double _lastTimeEvaluated = -std::numeric_limits<double>::infinity();
};

}  // namespace brisko::BT
