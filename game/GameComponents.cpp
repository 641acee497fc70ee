
/*
 * Hands the game's component types to the engine's shared registry, one template call per type,
 * and keeps no state of its own. It has to run before a scene or prefab that names one of these
 * types is loaded. The includes exist for the types in the list: a new component needs its header
 * here and a call below.
 */
#include "engine/assets/ComponentRegistry.h"
#include "game/GameComponents.h"
#include "game/ads/AdManager.h"
#include "game/ads/AdPerception.h"
#include "game/battle/ArcherSoldierController.h"
#include "game/battle/Arrow.h"
#include "game/battle/Bullet.h"
#include "game/battle/CastleDoorController.h"
#include "game/battle/FallingFlagController.h"
#include "game/battle/HorseSoldierController.h"
#include "game/battle/HpManager.h"
#include "game/battle/MeshItem.h"
#include "game/battle/MonsterController.h"
#include "game/battle/SkillBullet.h"
#include "game/battle/SoldierController.h"
#include "game/battle/SpearManSoldierController.h"
#include "game/battle/TrapController.h"
#include "game/boot/GameGlobal.h"
#include "game/boot/LevelBanner.h"
#include "game/boot/SplashController.h"
#include "game/bridge/MainThreadDispatcher.h"
#include "game/bt/BTTestController.h"
#include "game/core/DelayDisable.h"
#include "game/core/GameCoroutine.h"
#include "game/core/ObjectPool.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/grid/CameraController.h"
#include "game/grid/DragDropController.h"
#include "game/grid/FormationBgController.h"
#include "game/grid/MainBattleController.h"
#include "game/grid/RecycleUIController.h"
#include "game/menu/LevelInfoItem.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/MainMenuHomeContrl.h"
#include "game/menu/MainMenuTabsContrl.h"
#include "game/menu/TabsBtnItem.h"
#include "game/meta/AlertTipsController.h"
#include "game/meta/BattleShowGoldController.h"
#include "game/meta/CardItem.h"
#include "game/meta/EventListener.h"
#include "game/meta/FightVsController.h"
#include "game/meta/FingerAnimation.h"
#include "game/meta/FlyIconAnim.h"
#include "game/meta/GameEndController.h"
#include "game/meta/GamePauseController.h"
#include "game/meta/GameSettingController.h"
#include "game/meta/GuideController.h"
#include "game/meta/ImageFlashEffect.h"
#include "game/meta/ItemArmyInfo.h"
#include "game/meta/KnightStarInfoController.h"
#include "game/meta/MainMenuCardCtrl.h"
#include "game/meta/ObtainNewArmyController.h"
#include "game/meta/TweenCanvasAlpha.h"
#include "game/meta/TweenScale.h"
#include "game/meta/UIPopupAnimation.h"
#include "game/meta/UnlockCardContrl.h"
#include "game/runner/AddObjToSceneController.h"
#include "game/runner/AnimalTrapController.h"
#include "game/runner/ArmyNumberController.h"
#include "game/runner/BoomController.h"
#include "game/runner/CannonController.h"
#include "game/runner/CatchUpController.h"
#include "game/runner/CourseMarkers.h"
#include "game/runner/FriendsController.h"
#include "game/runner/GateController.h"
#include "game/runner/PlayerCollisions.h"
#include "game/runner/RotateKillController.h"
#include "game/runner/RunObstacleController.h"
#include "game/runner/StartUIController.h"
#include "game/runner/SwitchController.h"
#include "game/runner/TargetRendererChange.h"
#include "game/runner/UnlockCampUIController.h"
#include "game/services/GMS.h"
#include "game/services/HttpClient.h"

namespace zorby {

// The list is written by hand and nothing searches for classes, so a component left out is simply
// not registered here. Each type appears once; keep it that way when adding, as the registry alone
// decides what a second call would do.
void RegisterGameComponents() {
    // Bound by reference so that the calls reach the shared registry; a plain auto would ask for a
    // copy.
    auto& r = engine::ComponentRegistry::Global();
    // Register is given the type and no string, so the name a scene or prefab file uses can only
    // come from the type itself. Check those files before renaming a class.
    r.Register<brisko::GameGlobal>();
    r.Register<brisko::SplashController>();
    // This type has no header of its own name among the includes, and neither have
    // UIEventListener, JumpTrigerController, JumpUpController, FallDownController and
    // TopBrigeContriller further down. Their declarations arrive through the other headers, so an
    // include that seems to match no call may still be needed.
    r.Register<brisko::LoadingSceneController>();
    r.Register<brisko::GameCoroutine>();
    r.Register<brisko::ObjectPool>();
    r.Register<brisko::DelayDisable>();
    r.Register<brisko::LevelBanner>();
    // Names without a prefix are looked up in zorby first and then in the global namespace. Types
    // of other namespaces have to be written out, as the brisko ones are.
    r.Register<AdManager>();
    r.Register<AdPerception>();
    r.Register<com::pelora::MainThreadDispatcher>();
    r.Register<GMS>();
    r.Register<brisko::HttpClient>();
    r.Register<CameraController>();
    r.Register<BattleController>();
    // The soldier types are registered one by one; a call covers the named class and not the
    // classes derived from it.
    r.Register<SoldierController>();
    r.Register<MonsterController>();
    r.Register<ArcherSoldierController>();
    r.Register<HorseSoldierController>();
    r.Register<SpearManSoldierController>();
    r.Register<TrapController>();
    r.Register<Arrow>();
    r.Register<FallingFlagController>();
    r.Register<CastleDoorController>();
    r.Register<HpManager>();
    r.Register<MeshItem>();
    r.Register<Bullet>();
    r.Register<SkillBullet>();
    r.Register<DragDropController>();
    r.Register<RecycleUIController>();
    r.Register<AllyController>();
    r.Register<FormationBgController>();
    r.Register<MainBattleController>();
    r.Register<FlyIconAnim>();
    r.Register<AlertTipsController>();
    r.Register<TweenCanvasAlpha>();
    r.Register<TweenScale>();
    r.Register<UIPopupAnimation>();
    r.Register<ImageFlashEffect>();
    r.Register<EventListener>();
    r.Register<UIEventListener>();
    r.Register<GuideController>();
    r.Register<FingerAnimation>();
    r.Register<KnightStarInfoController>();
    r.Register<ObtainNewArmyController>();
    r.Register<MainMenuCardCtrl>();
    r.Register<CardItem>();
    r.Register<ItemArmyInfo>();
    r.Register<UnlockCardContrl>();
    r.Register<BattleShowGoldController>();
    r.Register<StartUIController>();
    r.Register<UnlockCampUIController>();
    r.Register<RunObstacleController>();
    r.Register<PlayerCollisions>();
    r.Register<ArmyNumberController>();
    r.Register<TargetRendererChange>();
    r.Register<GateController>();
    r.Register<AnimalTrapController>();
    r.Register<BoomController>();
    r.Register<CannonController>();
    r.Register<CatchUpController>();
    r.Register<FriendsController>();
    // Spelled as the class is declared, like TopBrigeContriller below. Correcting the spelling
    // here alone does not compile.
    r.Register<JumpTrigerController>();
    r.Register<JumpUpController>();
    r.Register<FallDownController>();
    r.Register<RotateKillController>();
    r.Register<SwitchController>();
    r.Register<TopBrigeContriller>();
    r.Register<AddObjToSceneController>();
    r.Register<GameEndController>();
    r.Register<GamePauseController>();
    r.Register<GameSettingController>();
    r.Register<FightVsController>();
    r.Register<brisko::BT::BTTestController>();
    r.Register<MainMenuTabsContrl>();
    r.Register<TabsBtnItem>();
    r.Register<MainMenuHomeContrl>();
    r.Register<LevelInfoItem>();
    r.Register<MainMenuController>();
}

}  // namespace zorby
