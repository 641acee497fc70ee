/*
 * Feeds a tree one distance per frame and forwards Start, Update and OnDestroy to it.
 */
#include "game/bt/BTTestController.h"

#include "engine/core/Transform.h"

namespace brisko::BT {

void BTTestController::Start() {
    mSpawn = transform()->position();
    if (tree) tree->Start();
}

void BTTestController::Update() {
    const engine::Vector3 p = transform()->position();
    // Height is left out: from spawn (0, 0, 0), position (3, 7, 4) gives 5.
    database->SetData(kDis2Root, engine::Vector2::Distance({p.x, p.z}, {mSpawn.x, mSpawn.z}));
    if (tree) tree->Update();
}

void BTTestController::OnDestroy() {
    if (tree) tree->OnDestroy();
}

}  // namespace brisko::BT
