/*
 * Turns two bus messages into changes of the global time scale and of the panel's visibility.
 * Pause sets the scale to 0; Resume and QuitToFormation are the ways out, and both set it back to
 * 1. mBattleOver links the messages: once OnBattleShow has set it, Pause returns at once.
 */
#include "game/meta/GamePauseController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/GlobalConstant.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using P = GamePauseController;

void GamePauseController::DeclareFields(engine::FieldTable& t) {
    t.Field("quitBtn", &P::quitBtn).Field("continueBtn", &P::continueBtn);
    DeclareSwitches(t);
}

const std::string& GamePauseController::MusicPath() const { return GlobalConstant::battle_bgm; }

void GamePauseController::Awake() {
    // Permanent: the panel is made with its scene, before the purge that follows the load.
    EventBus::MarkPermanent(MsgType::SHOW_PAUSE_PANEL);
    EventBus::MarkPermanent(MsgType::AFTER_VS_BEGIN_BATTLE);
    EventBus::Subscribe(MsgType::SHOW_PAUSE_PANEL, this, &P::Pause);
    EventBus::Subscribe(MsgType::AFTER_VS_BEGIN_BATTLE, this, &P::OnBattleShow);
    mSubscribed = true;
    if (quitBtn) quitBtn->onClick.AddListener([this] { QuitToFormation(); });
    if (continueBtn) continueBtn->onClick.AddListener([this] { Resume(); });
    BindSwitches();
    gameObject()->SetActive(false);
}

void GamePauseController::OnDestroy() {
    if (!mSubscribed) return;
    EventBus::Unsubscribe(MsgType::SHOW_PAUSE_PANEL, this, &P::Pause);
    EventBus::Unsubscribe(MsgType::AFTER_VS_BEGIN_BATTLE, this, &P::OnBattleShow);
    mSubscribed = false;
}

void GamePauseController::OnBattleShow(bool show) {
    // One way only: a message with true is ignored and never reopens pausing.
    if (!show) mBattleOver = true;
}

void GamePauseController::Pause() {
    if (mBattleOver) return;
    gameObject()->SetActive(true);
    ShowPanel();
    // Resume doesn't restart this clip itself; it broadcasts PlayRunningSound for that.
    brisko::SoundManager::Instance().Stop(GlobalConstant::RunningClipName);
    engine::Time::set_timeScale(0.0f);
}

void GamePauseController::Resume() {
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    engine::Time::set_timeScale(1.0f);
    gameObject()->SetActive(false);
    EventBus::Broadcast(MsgType::PlayRunningSound);
}

void GamePauseController::QuitToFormation() {
    auto& sound = brisko::SoundManager::Instance();
    sound.Stop(GlobalConstant::battle_kill_off);
    sound.Stop(GlobalConstant::battle_bgm_off);
    sound.PlaySoundByName(GlobalConstant::ui_click, false);
    // The time scale is global and not part of the scene, so left at 0 it would freeze the
    // reloaded level too.
    engine::Time::set_timeScale(1.0f);
    // Loading the active scene by its own name is what restarts the level.
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
}

}  // namespace zorby
