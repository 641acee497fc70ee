#pragma once
// A development object for trying trees out in a scene: it keeps its own blackboard, writes its
// horizontal distance from where it started into "Dis2Root" every frame, and drives the tree
// put in its slot before its first frame, if any (the slot starts empty).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "game/bt/BTTree.h"
#include "game/bt/Database.h"

namespace brisko::BT {

class BTTestController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BTTestController";
    static constexpr const char* kDis2Root = "Dis2Root";

    std::shared_ptr<Database> database = std::make_shared<Database>();
    std::unique_ptr<BTTree> tree;  // build it over `database`

    // Takes the spawn point and starts the slotted tree.
    void Start() override;
    // The distance is written before the tree runs, so its conditions see this frame's value.
    void Update() override;
    void OnDestroy() override;

private:
    engine::Vector3 mSpawn;
};

}  // namespace brisko::BT
