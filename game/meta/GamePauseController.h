#pragma once
// The pause panel of the battle screen: game time stands still while it is up; it has the
// music and sound switches, carries on, or quits to the start of the level. Once the fight
// has ended it no longer opens: the result must not wait behind it, and quitting would lose
// the fight's gold.
#include <string>

#include "game/meta/SoundSwitchPanel.h"

namespace zorby {

class GamePauseController : public SoundSwitchPanel {
public:
    static constexpr const char* kTypeName = "GamePauseController";
    static constexpr const char* kPrefabPath = "Prefabs/UI/GamePause";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Button> quitBtn, continueBtn;

    // Binds the handlers and buttons and hides the panel.
    void Awake() override;
    void OnDestroy() override;

    // Shows the panel and freezes game time; refused once the fight has ended.
    void Pause();
    void Resume();
    // Reloads the level's scene: it starts again from its runner phase.
    void QuitToFormation();
    // AFTER_VS_BEGIN_BATTLE: with false the fight has ended.
    void OnBattleShow(bool show);

    bool battleOver() const { return mBattleOver; }

protected:
    const std::string& MusicPath() const override;

private:
    bool mBattleOver = false;
    bool mSubscribed = false;
};

}  // namespace zorby
