#include "game/menu/MainMenuController.h"

#include "engine/assets/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/boot/LevelChoice.h"
#include "game/boot/SplashController.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableRecords.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"

namespace zorby {

void MainMenuController::DeclareFields(engine::FieldTable& t) {
    t.Field("btnFight", &MainMenuController::btnFight);
}

void MainMenuController::Awake() {
    if (!btnFight) btnFight = GetComponent<engine::Button>();
    if (btnFight) btnFight->onClick.AddListener([] { StartNextLevel(); });
}

bool MainMenuController::StartNextLevel() {
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    // Past the last designed level the battle draws a random stage for every entry; the menu
    // does the same, or its fight button would have nowhere to go.
    const brisko::BattleStageDefine* stage = brisko::ChooseNextStage();
    if (!stage) return false;
    // Leaving for a scene the build does not hold would strand the player on the loading
    // screen; the menu stays instead.
    if (!engine::Engine::Current().scenes().SceneExists(stage->SceneName)) {
        engine::Log::Error(
            "MainMenu: stage {} names the scene '{}', which is not there; the menu stays",
            stage->ID, stage->SceneName);
        return false;
    }
    brisko::SaveManager& save = brisko::SaveManager::Instance();
    save.playerConfig.UnlockArmyCells(stage->UnlockGridIndex);
    save.SavePlayerCfg();
    brisko::LoadingSceneController::StartLoad(stage->SceneName);
    return true;
}

}  // namespace zorby
