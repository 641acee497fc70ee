/*
 * Gates the start of a run and shows the panel after a loss, talking to the rest of the game
 * through events. ShowTouchBeginUI raises the prompt, a press on the mask answers it with
 * RunnerStart, GameFail opens the panel, and the panel's button sends GameReset. With a prompt
 * assigned, a retry alone starts nothing: the prompt must be shown again before a press counts.
 * mRunOn links the steps, set by the press and cleared by the loss.
 */
#include "game/runner/StartUIController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/sound/SoundManager.h"
#include "game/data/GlobalConstant.h"
#include "game/meta/EventListener.h"

namespace zorby {
using brisko::EventBus;

void StartUIController::DeclareFields(engine::FieldTable& t) {
    t.Field("maskBtn", &StartUIController::maskBtn)
        .Field("beginUI", &StartUIController::beginUI)
        .Field("lostUI", &StartUIController::lostUI)
        .Field("tryAgainBtn", &StartUIController::tryAgainBtn)
        .Field("loseTitle", &StartUIController::loseTitle);
}

void StartUIController::Awake() {
    EventBus::MarkPermanent(MsgType::GameFail);
    EventBus::MarkPermanent(MsgType::ShowTouchBeginUI);
    EventBus::Subscribe(MsgType::GameFail, this, &StartUIController::OnGameFail);
    EventBus::Subscribe(MsgType::ShowTouchBeginUI, this, &StartUIController::OnShowTouchBeginUI);
    mSubscribed = true;
    if (maskBtn)
        EventListener::Get(maskBtn.get())->onDown = [this](engine::GameObject*, engine::PointerEventData&) { OnTouch(); };
    else
        engine::Log::Error("StartUIController: no maskBtn, the run cannot be started by touch");
    if (tryAgainBtn) tryAgainBtn->onClick.AddListener([this] { OnRetry(); });
    if (lostUI && lostUI->activeSelf()) lostUI->SetActive(false);
}

void StartUIController::OnDestroy() {
    if (!mSubscribed) return;
    EventBus::Unsubscribe(MsgType::GameFail, this, &StartUIController::OnGameFail);
    EventBus::Unsubscribe(MsgType::ShowTouchBeginUI, this, &StartUIController::OnShowTouchBeginUI);
    mSubscribed = false;
    mTitleGrow.Kill();
    mButtonGrow.Kill();
}

void StartUIController::OnShowTouchBeginUI() {
    if (beginUI) beginUI->SetActive(true);
}

// The mask covers the screen for the whole run, and the run is steered by touch: only the
// press that answers the prompt may start it, or every steering touch would start it again.
// A run that has started stays on until it is lost; after the finish nothing starts again.
void StartUIController::OnTouch() {
    // Without a beginUI there is no prompt to check, and mRunOn alone decides.
    if (mRunOn || (beginUI && !beginUI->activeSelf())) return;
    // Set before the broadcast, so a handler that leads back here finds the run already on.
    mRunOn = true;
    EventBus::Broadcast(MsgType::RunnerStart);
    if (beginUI) beginUI->SetActive(false);
}

void StartUIController::OnGameFail() {
    mRunOn = false;
    engine::Transform* button = tryAgainBtn ? tryAgainBtn->transform() : nullptr;
    // Title and button shrink to zero before the panel is shown, or they would stand at full size
    // during their delays.
    if (loseTitle) loseTitle->set_localScale(engine::Vector3::zero());
    if (button) button->set_localScale(engine::Vector3::zero());
    if (lostUI) lostUI->SetActive(true);
    // A tween left from an earlier loss would fight the new one over the same scale. Counted from
    // the loss, the title grows from 0.4 s to 1.4 s and the button from 0.8 s to 1.8 s.
    mTitleGrow.Kill();
    mButtonGrow.Kill();
    if (loseTitle) mTitleGrow = engine::Tweens::Scale(loseTitle.get(), 1.0f, kGrowTime).SetDelay(kTitleDelay);
    if (button) mButtonGrow = engine::Tweens::Scale(button, 1.0f, kGrowTime).SetDelay(kButtonDelay);
}

void StartUIController::OnRetry() {
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    EventBus::Broadcast(MsgType::GameReset);
    if (lostUI) lostUI->SetActive(false);
}

}  // namespace zorby
