/*
 * Shows one unlocked soldier's card at a time, driven by the SHOW_UNLOCK_PANEL message. Awake
 * subscribes and hides the object, ShowUnlockPanel fills and shows it, OnGetClick starts the
 * flight, and the flight's callback hides it again. The object's own active flag is therefore the
 * state: it stays set through the flight, so a message in that time is dropped as well. endPos
 * carries the target from the message to the flight.
 */
#include "game/meta/UnlockCardContrl.h"

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/sound/SoundManager.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"

namespace zorby {
using brisko::EventBus;
using brisko::SoundManager;

void UnlockCardContrl::DeclareFields(engine::FieldTable& t) {
    t.Field("btnGet", &UnlockCardContrl::btnGet)
        .Field("bgGo", &UnlockCardContrl::bgGo)
        .Field("cardIcon", &UnlockCardContrl::cardIcon);
}

void UnlockCardContrl::Awake() {
    // Permanent: the pop-up lives in the battle screen, which is made during its scene's load.
    EventBus::MarkPermanent(MsgType::SHOW_UNLOCK_PANEL);
    EventBus::Subscribe(MsgType::SHOW_UNLOCK_PANEL, this, &UnlockCardContrl::ShowUnlockPanel);
    mSubscribed = true;
    if (btnGet) btnGet->onClick.AddListener([this] { OnGetClick(); });
    if (cardIcon) {
        // Read before any flight has moved the icon; ShowUnlockPanel puts it back here for each
        // card.
        if (auto* rt = cardIcon->GetComponent<engine::RectTransform>()) mIconHome = rt->anchoredPosition();
    }
    // Hiding comes last. The subscription is dropped only in OnDestroy, so the message can still
    // bring the hidden object back.
    gameObject()->SetActive(false);
}

void UnlockCardContrl::OnDestroy() {
    if (mSubscribed) EventBus::Unsubscribe(MsgType::SHOW_UNLOCK_PANEL, this, &UnlockCardContrl::ShowUnlockPanel);
    mSubscribed = false;
    StopFlight();
}

void UnlockCardContrl::ShowUnlockPanel(engine::Vector3 pos, int64_t soldierID) {
    if (gameObject()->activeSelf()) return;
    const brisko::KnightArmyDefine* row = brisko::DataManager::Instance().GetKnightArmyByID(soldierID);
    // Checked before anything changes, so an unknown id leaves the pop-up hidden and the last
    // card's values as they were.
    if (!row) {
        engine::Log::Error("UnlockCardContrl: no soldier " + std::to_string(soldierID) + " to unlock");
        return;
    }
    endPos = pos;
    mSoldierID = soldierID;
    SoundManager::Instance().PlaySoundByName(GlobalConstant::newCardUnlock, false);
    EventBus::Broadcast(MsgType::HIDE_GUIDE);
    if (cardIcon) {
        // The last card left the icon shrunk at its end point.
        engine::Transform* icon = cardIcon->transform();
        icon->set_localRotation(engine::Quaternion::identity());
        icon->set_localScale(engine::Vector3::one());
        if (auto* rt = cardIcon->GetComponent<engine::RectTransform>()) rt->set_anchoredPosition(mIconHome);
        brisko::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, row->Icon, cardIcon.get());
    }
    // OnGetClick hid these two for the last flight, so they have to be switched on again.
    if (bgGo) bgGo->SetActive(true);
    if (btnGet) btnGet->gameObject()->SetActive(true);
    gameObject()->SetActive(true);
}

void UnlockCardContrl::OnGetClick() {
    // A second press during the flight must not start it over.
    if (isFlying() || !gameObject()->activeSelf()) return;
    SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    if (bgGo) bgGo->SetActive(false);
    if (btnGet) btnGet->gameObject()->SetActive(false);
    if (!cardIcon) {
        // With no icon there is no flight to hide the pop-up at its end, so it is hidden here.
        gameObject()->SetActive(false);
        return;
    }
    engine::Transform* icon = cardIcon->transform();
    mFlight.Start(icon, endPos, this, [this] {
        SoundManager::Instance().PlaySoundByName(GlobalConstant::newCardFly, false);
        gameObject()->SetActive(false);
    });
}

void UnlockCardContrl::StopFlight() {
    mFlight.Stop();
}

}  // namespace zorby
