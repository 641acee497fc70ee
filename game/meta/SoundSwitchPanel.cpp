/*
 * Maps four buttons onto two stored flags, isMusicOn and isSoundOn. The four handlers funnel into
 * Switch with a pointer to the flag, its new value and a follow-up for the sound manager. The
 * state lives in SaveManager's globalConfig: ShowPanel reads the flags back rather than
 * remembering what was pressed, so a panel needs BindSwitches for the presses and ShowPanel for
 * the first picture.
 */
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

// `channel` picks the flag to write, so MusicOff passes isMusicOn with false. The flag is written
// before ShowPanel, which reads it to choose the buttons, and before `then`, which may depend on
// it. `then` is called without a check, so it must not be empty.
void SoundSwitchPanel::Switch(bool brisko::GlobalConfig::*channel, bool on, const std::function<void()>& then) {
    Sound().PlaySoundByName(GlobalConstant::ui_click, false);
    auto& save = brisko::SaveManager::Instance();
    save.globalConfig.*channel = on;
    save.SaveGloableCfg();
    ShowPanel();
    then();
}

void SoundSwitchPanel::MusicOff() {
    Switch(&brisko::GlobalConfig::isMusicOn, false, [] { Sound().StopMusic(); });
}

// The music asks the setting before it plays, so it starts once the setting is on.
void SoundSwitchPanel::MusicOn() {
    Switch(&brisko::GlobalConfig::isMusicOn, true, [this] { Sound().PlayMusicByName(MusicPath(), true); });
}

void SoundSwitchPanel::SoundOff() {
    Switch(&brisko::GlobalConfig::isSoundOn, false, [] { Sound().StopAllSound(); });
}

void SoundSwitchPanel::SoundOn() {
    Switch(&brisko::GlobalConfig::isSoundOn, true, [] { Sound().StopAllSound(); });
}

}  // namespace zorby
