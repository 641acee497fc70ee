/*
 * Asks the crowd for a new member on first contact and hides the waiting soldier. isActive turns
 * further contacts away until OnGameReset clears it and shows the soldier again. The message
 * carries the spot captured in Start and the node that touched it.
 */
#include "game/runner/FriendsController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"

namespace zorby {

void FriendsController::DeclareFields(engine::FieldTable& t) {
    t.Field("fatherObj", &FriendsController::fatherObj)
        .Field("rotateTime", &FriendsController::rotateTime)
        .Field("chaseTime", &FriendsController::chaseTime);
}

void FriendsController::Start() {
    engine::Transform* parent = transform()->parent();
    // Read once, so a later move of the parent does not change where the newcomer appears.
    originPos = parent ? parent->position() : transform()->position();
}

void FriendsController::DoAction(engine::Transform* player) {
    if (isActive) return;
    isActive = true;
    FriendInfo info{rotateTime, chaseTime, originPos};
    brisko::EventBus::Broadcast(MsgType::CreateFriend, info, player);
    if (fatherObj) fatherObj->SetActive(false);
}

void FriendsController::OnGameReset() {
    isActive = false;
    if (fatherObj && !fatherObj->activeSelf()) fatherObj->SetActive(true);
}

}  // namespace zorby
