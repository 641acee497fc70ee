/*
 * Plays the castle door's open and close animations in answer to two bus messages. Awake
 * subscribes both handlers and OnDestroy removes them, walking the same table so that the two
 * always match.
 */
#include "game/battle/CastleDoorController.h"

#include <string>
#include <utility>

#include "engine/anim/Animator.h"
#include "engine/assets/Fields.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/GlobalConstant.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;

namespace {

using Handler = void (CastleDoorController::*)();

// Holds addresses of the names, which are read only in Awake and OnDestroy, so the table does not
// need the strings to be constructed before it.
const std::pair<const std::string*, Handler> kHandlers[] = {
    {&MsgType::ENEMY_WALKING_OUT_CASTLE, &CastleDoorController::OpenDoor},
    {&MsgType::CAMERA_START_MOVE, &CastleDoorController::CloseDoor},
};

}  // namespace

void CastleDoorController::DeclareFields(engine::FieldTable& t) { t.Field("anim", &CastleDoorController::anim); }

void CastleDoorController::Awake() {
    // Permanent, or the purge after the battle scene's load would drop them.
    for (const auto& [name, handler] : kHandlers) {
        EventBus::MarkPermanent(*name);
        EventBus::Subscribe(*name, this, handler);
    }
    mSubscribed = true;
}

void CastleDoorController::OnDestroy() {
    // Without a completed Awake there is nothing to remove.
    if (!mSubscribed) return;
    mSubscribed = false;
    for (const auto& [name, handler] : kHandlers)
        if (EventBus::HasListeners(*name)) EventBus::Unsubscribe(*name, this, handler);
}

void CastleDoorController::OpenDoor() {
    // A door without an animator makes no sound either.
    if (!anim) return;
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::openCastleDoor, false);
    anim->Play(kOpenState);
}

void CastleDoorController::CloseDoor() {
    if (anim) anim->Play(kCloseState);
}

}  // namespace zorby
