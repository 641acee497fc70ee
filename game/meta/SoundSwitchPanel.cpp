#include "game/meta/SoundSwitchPanel.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/data/GlobalConstant.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"

namespace zorby {

namespace {

void Show(engine::Button* b, bool on) {
    if (b && b->gameObject()->activeSelf() != on) b->gameObject()->SetActive(on);
}

brisko::SoundManager& Sound() { return brisko::SoundManager::Instance(); }

// Sets one channel of the device settings and saves them.
void Save(bool brisko::GlobalConfig::*channel, bool on) {
    auto& save = brisko::SaveManager::Instance();
    save.globalConfig.*channel = on;
    save.SaveGloableCfg();
}

}  // namespace

void SoundSwitchPanel::DeclareSwitches(engine::FieldTable& t) {
    t.Field("musicOnBtn", &SoundSwitchPanel::musicOnBtn)
        .Field("musicOffBtn", &SoundSwitchPanel::musicOffBtn)
        .Field("soundOnBtn", &SoundSwitchPanel::soundOnBtn)
        .Field("soundOffBtn", &SoundSwitchPanel::soundOffBtn);
}

void SoundSwitchPanel::BindSwitches() {
    if (musicOnBtn) musicOnBtn->onClick.AddListener([this] { MusicOff(); });
    if (musicOffBtn) musicOffBtn->onClick.AddListener([this] { MusicOn(); });
    if (soundOnBtn) soundOnBtn->onClick.AddListener([this] { SoundOff(); });
    if (soundOffBtn) soundOffBtn->onClick.AddListener([this] { SoundOn(); });
}

void SoundSwitchPanel::ShowPanel() {
    const auto& settings = brisko::SaveManager::Instance().globalConfig;
    Show(musicOnBtn.get(), settings.isMusicOn);
    Show(musicOffBtn.get(), !settings.isMusicOn);
    Show(soundOnBtn.get(), settings.isSoundOn);
    Show(soundOffBtn.get(), !settings.isSoundOn);
}

void SoundSwitchPanel::MusicOff() {
    Sound().PlaySoundByName(GlobalConstant::ui_click, false);
    Sound().StopMusic();
    Save(&brisko::GlobalConfig::isMusicOn, false);
    ShowPanel();
}

void SoundSwitchPanel::MusicOn() {
    Sound().PlaySoundByName(GlobalConstant::ui_click, false);
    Save(&brisko::GlobalConfig::isMusicOn, true);
    ShowPanel();
    Sound().PlayMusicByName(MusicPath(), true);
}

void SoundSwitchPanel::SoundOff() {
    Sound().PlaySoundByName(GlobalConstant::ui_click, false);
    Sound().StopAllSound();
    Save(&brisko::GlobalConfig::isSoundOn, false);
    ShowPanel();
}

void SoundSwitchPanel::SoundOn() {
    Sound().PlaySoundByName(GlobalConstant::ui_click, false);
    Sound().StopAllSound();
    Save(&brisko::GlobalConfig::isSoundOn, true);
    ShowPanel();
}

}  // namespace zorby
