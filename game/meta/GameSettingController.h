#pragma once
// The settings panel of the main menu: the music and sound switches and a close button.
#include <string>

#include "game/meta/SoundSwitchPanel.h"

namespace zorby {

class GameSettingController : public SoundSwitchPanel {
public:
    static constexpr const char* kTypeName = "GameSettingController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/GameSetting";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Button> closeBtn;

    // Binds the handlers and buttons and hides the panel.
    void Awake() override;
    void OnDestroy() override;

    // SHOW_SETTING_PANEL: the panel with the switches as the device settings have them.
    void Open();
    void Close();

protected:
    const std::string& MusicPath() const override;

private:
    bool mSubscribed = false;
};

}  // namespace zorby
