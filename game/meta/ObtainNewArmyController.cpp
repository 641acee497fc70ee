/*
 * Shows the card of a newly obtained soldier and hands that soldier on exactly once per show. A
 * SHOW_ARMY_INFO message runs ShowArmyInfo, which resets the card, plays the panel clip and
 * schedules the shine for the clip's end. Either button then goes through Claim, which broadcasts
 * the soldier to the camp or to its grid cell, and mClaimed blocks a second hand-over. Afterwards
 * the card hides, at once or after the icon's flight to the camp. The shine's prefab loads in the
 * background while the card is open and is kept once loaded.
 */
#include "game/meta/ObtainNewArmyController.h"

#include "engine/anim/Animation.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/sound/SoundManager.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/save/SaveManager.h"

namespace zorby {
using brisko::EventBus;
using brisko::SoundManager;

void ObtainNewArmyController::DeclareFields(engine::FieldTable& t) {
    t.Field("getBtn", &ObtainNewArmyController::getBtn)
        .Field("bgBtn", &ObtainNewArmyController::bgBtn)
        .Field("armyIcon", &ObtainNewArmyController::armyIcon)
        .Field("armyName", &ObtainNewArmyController::armyName)
        .Field("starPoint", &ObtainNewArmyController::starPoint);
}

void ObtainNewArmyController::Awake() {
    mAnimation = GetComponent<engine::Animation>();
    // Permanent: the card lives in the battle screen, which is made during its scene's load.
    EventBus::MarkPermanent(MsgType::SHOW_ARMY_INFO);
    // The subscription outlives hiding: it is dropped in OnDestroy, not in OnDisable, so the
    // message can reach the card while it is inactive and open it.
    EventBus::Subscribe(MsgType::SHOW_ARMY_INFO, this, &ObtainNewArmyController::ShowArmyInfo);
    mSubscribed = true;
    if (getBtn) getBtn->onClick.AddListener([this] { OnGetClick(); });
    if (bgBtn) bgBtn->onClick.AddListener([this] { OnBgClick(); });
    gameObject()->SetActive(false);
}

void ObtainNewArmyController::OnDestroy() {
    if (mSubscribed) EventBus::Unsubscribe(MsgType::SHOW_ARMY_INFO, this, &ObtainNewArmyController::ShowArmyInfo);
    mSubscribed = false;
    StopFlight();
}

void ObtainNewArmyController::OnEnable() {
    // Starts a load only when there is neither a prefab nor a load in progress, so later shows
    // reuse the loaded prefab.
    if (!mEffectPrefab && !mEffectLoad)
        mEffectLoad = engine::Resources::LoadAsync<engine::Prefab>(GlobalConstant::Show_Knight_Info);
}

void ObtainNewArmyController::OnDisable() {
    mEffectLoad.reset();  // a load still running is dropped; the next show starts it again
    // Stops the pending callback, so the shine is not created on a card that has already been
    // closed.
    mEffectCall.Kill();
}

void ObtainNewArmyController::ShowArmyInfo(int64_t soldierID, int cellIndex, engine::Vector3 campPos) {
    SoundManager::Instance().PlaySoundByName(GlobalConstant::take_out_card, false);
    // Comes before the icon is reset below; a flight still running from the previous card would go
    // on moving it.
    StopFlight();
    gameObject()->SetActive(true);
    // A card shown while the previous one is still open would otherwise get that card's scheduled
    // shine too early.
    mEffectCall.Kill();
    if (mAnimation) {
        if (const engine::AnimationClip* clip = mAnimation->GetClip(kPanelClip)) {
            mAnimation->Stop(kPanelClip);
            mAnimation->Play(kPanelClip);
            mEffectCall = engine::Sequence::Create();
            // Waits for the length of the clip, which also gives the prefab load time to finish.
            // Without the clip no shine is scheduled.
            mEffectCall.AppendInterval(clip->length).AppendCallback([this] { ShowEffect(); }).SetTarget(this);
        }
    }
    if (armyIcon) {
        engine::Transform* icon = armyIcon->transform();
        icon->set_localRotation(engine::Quaternion::identity());
        if (auto* rt = armyIcon->GetComponent<engine::RectTransform>())
            rt->set_anchoredPosition(engine::Vector2(0.0f, rt->anchoredPosition().y));
        icon->set_localScale(engine::Vector3::one());
    }
    // Claim hid the button on the previous card, so it is brought back here.
    if (getBtn) getBtn->gameObject()->SetActive(true);
    mSoldierID = soldierID;
    mCellIndex = cellIndex;
    // Opens the card for one new claim, after the soldier and the cell it will send have been
    // stored.
    mClaimed = false;
    endPos = campPos;

    const brisko::KnightArmyDefine* row = brisko::DataManager::Instance().GetKnightArmyByID(soldierID);
    if (!row) {
        // The card still opens, so the purchase can be handed on; it just has nothing to show.
        engine::Log::Error("ObtainNewArmyController: no soldier " + std::to_string(soldierID) + " to show");
    }
    // An unknown soldier counts as level 0, which switches all stars off. At level 3 the children
    // 0, 1 and 2 are on and the rest are off.
    const int level = row ? row->QualityLv : 0;
    if (starPoint) {
        for (int i = 0; i < starPoint->childCount(); ++i) starPoint->GetChild(i)->gameObject()->SetActive(i < level);
    }
    if (armyName) armyName->text = row ? row->SoldierName : std::string();
    if (armyIcon && row) brisko::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, row->Icon, armyIcon.get());
}

void ObtainNewArmyController::ShowEffect() {
    if (!mEffectPrefab && mEffectLoad && mEffectLoad->isDone()) {
        // The request is dropped whatever the result. After a failed load both pointers are empty,
        // so the next OnEnable tries again.
        mEffectPrefab = mEffectLoad->As<engine::Prefab>();
        mEffectLoad.reset();
        if (!mEffectPrefab) engine::Log::Warning("ObtainNewArmyController: no card effect at " + GlobalConstant::Show_Knight_Info);
    }
    if (!mEffectPrefab) return;  // still loading: this card goes without its shine
    // Removes an earlier shine first, so the card holds at most one.
    DestroyEffect();
    mEffect = brisko::Utils::CreateGameObject(mEffectPrefab->root(), transform());
}

void ObtainNewArmyController::DestroyEffect() {
    if (mEffect) Destroy(mEffect.get());
    mEffect = nullptr;
}

// The flag is set before the broadcasts, so a tap or a handler that comes back here during them
// gets false and sends nothing.
bool ObtainNewArmyController::Claim() {
    if (mClaimed) return false;
    mClaimed = true;
    if (getBtn) getBtn->gameObject()->SetActive(false);
    SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    DestroyEffect();
    // A negative cell means the camp: -1 sends CAMP_CREATE_SOLDIER with the soldier alone, while
    // cell 4 sends BUY_SOLDIER with the soldier and 4.
    if (mCellIndex < 0) {
        EventBus::Broadcast(MsgType::CAMP_CREATE_SOLDIER, mSoldierID);
    } else {
        EventBus::Broadcast(MsgType::BUY_SOLDIER, mSoldierID, mCellIndex);
        // Sent after the purchase, so handlers that run during the broadcast already had the new
        // soldier announced to them.
        EventBus::Broadcast(MsgType::ShowCanMergeEffect, true);
    }
    return true;
}

void ObtainNewArmyController::OnGetClick() {
    if (!Claim()) return;
    // Flies only when the soldier goes to the camp, the camp is unlocked and there is an icon to
    // move; otherwise the card closes at once.
    if (mCellIndex < 0 && brisko::SaveManager::Instance().globalConfig.unlockedCamp && armyIcon)
        FlyToCamp();
    else
        Hide();
}

// The card is already handed on: a tap on the background during the flight must not send it twice.
void ObtainNewArmyController::OnBgClick() {
    if (!Claim()) return;
    StopFlight();
    Hide();
}

// Relies on the caller having checked armyIcon. The card stays active during the flight, and the
// callback plays the sound and hides it.
void ObtainNewArmyController::FlyToCamp() {
    engine::Transform* icon = armyIcon->transform();
    mFlight.Start(icon, endPos, this, [this] {
        SoundManager::Instance().PlaySoundByName(GlobalConstant::newCardFly, false);
        Hide();
    });
}

void ObtainNewArmyController::StopFlight() {
    mFlight.Stop();
}

// Deactivating the card also brings on OnDisable, which drops a running load and the scheduled
// shine.
void ObtainNewArmyController::Hide() { gameObject()->SetActive(false); }

}  // namespace zorby
