/*
 * Opens the settings panel on a bus message and closes it from its button. Awake subscribes and
 * then hides the object, so the panel waits inactive until Open. The switches come from
 * SoundSwitchPanel: they are bound once in Awake, and ShowPanel runs at each opening.
 */
#include "game/meta/GameSettingController.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/GlobalConstant.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using S = GameSettingController;

void GameSettingController::DeclareFields(engine::FieldTable& t) {
    t.Field("closeBtn", &S::closeBtn);
    DeclareSwitches(t);
}

// Names the main menu's track, where the pause panel's override names the battle's.
const std::string& GameSettingController::MusicPath() const { return GlobalConstant::main_city_bgm; }

void GameSettingController::Awake() {
    // Permanent: the panel is made with its scene, before the purge that follows the load.
    EventBus::MarkPermanent(MsgType::SHOW_SETTING_PANEL);
    EventBus::Subscribe(MsgType::SHOW_SETTING_PANEL, this, &S::Open);
    mSubscribed = true;
    if (closeBtn) closeBtn->onClick.AddListener([this] { Close(); });
    BindSwitches();
    gameObject()->SetActive(false);
}

void GameSettingController::OnDestroy() {
    // Without the flag, a panel destroyed before Awake would unsubscribe a handler it never added.
    if (mSubscribed) EventBus::Unsubscribe(MsgType::SHOW_SETTING_PANEL, this, &S::Open);
    mSubscribed = false;
}

void GameSettingController::Open() {
    gameObject()->SetActive(true);
    ShowPanel();
}

void GameSettingController::Close() {
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    gameObject()->SetActive(false);
}

}  // namespace zorby
