#pragma once
// What the pause and settings panels share: the music and sound switches. Each channel has
// two buttons, of which the one for the current state is shown; pressing it flips the
// device setting, saves it, and swaps the buttons.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class FieldTable;
}  // namespace engine

namespace brisko {
struct GlobalConfig;
}

namespace zorby {

class SoundSwitchPanel : public engine::Behaviour {
public:
    // Shown while that channel is on; pressing it turns the channel off.
    engine::Ref<engine::Button> musicOnBtn, soundOnBtn;
    // Shown while that channel is off; pressing it turns the channel on.
    engine::Ref<engine::Button> musicOffBtn, soundOffBtn;

    // The buttons that match the device settings.
    void ShowPanel();
    void MusicOff();
    void MusicOn();
    void SoundOff();
    void SoundOn();

protected:
    // The four switch fields, for the panels' own field tables.
    static void DeclareSwitches(engine::FieldTable& t);
    // Binds the four buttons.
    void BindSwitches();
    // The music that starts again when music is turned back on.
    virtual const std::string& MusicPath() const = 0;

private:
    // Click, the channel's device setting set and saved, the buttons to match, then `then`.
    void Switch(bool brisko::GlobalConfig::*channel, bool on, const std::function<void()>& then);
};

}  // namespace zorby
