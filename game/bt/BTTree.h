#pragma once
// Drives one tree over its blackboard: the owner starts it once, updates it every frame (the
// root is evaluated and, when it may run, ticked) and cleans it up when it goes. A tree type
// builds its root in Init.
#include <memory>

#include "game/bt/BTNode.h"
#include "game/bt/Database.h"

namespace brisko::BT {

class BTTree {
public:
    // Setting this entry to true clears the whole tree at the next update.
    static constexpr const char* RESET = "Rest";

    virtual ~BTTree();
    BTTree(const BTTree&) = delete;
    BTTree& operator=(const BTTree&) = delete;

    void Start();
    void Update();
    void Reset();
    void OnDestroy();

    const BTNode::Ptr& root() const { return _root; }

    std::shared_ptr<Database> database;
    bool isRunning = true;

protected:
    explicit BTTree(std::shared_ptr<Database> database);
    // Resolves the reset entry and clears it; a tree type calls this and then sets _root.
    virtual void Init();

    BTNode::Ptr _root;

private:
    // Per tree: trees on different blackboards find the entry at different indices.
    int _resetId = -1;
};

}  // namespace brisko::BT
