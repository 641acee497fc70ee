#pragma once
// The game's fixed numbers, names and resource paths. "{0}" marks a slot filled by the user
// of the entry. The misspellings are part of the names and values.
#include <string>

#include "engine/core/Vector.h"

namespace zorby {

struct GlobalConstant {
    // Game rules and limits.
    static constexpr int MaxStageNum = 80;  // number of designed campaign levels; later levels are drawn from the random-stage table
    static constexpr int PlayerMaxGird = 5;  // side of the player's square formation grid (5 × 5 cells)
    static constexpr int MoreGridLimit = 10;  // limit on additional grid cells
    static constexpr int DefaultSoldierID = 1;  // default soldier type id
    static constexpr int TotalCardsCount = 7;  // total number of soldier cards
    static constexpr int MaxBoxOpenCount = 19;  // maximum number of reward-box openings
    static constexpr int MaxCampNumber = 20;  // maximum number of reserve camp cells
    static constexpr int CampUnlockNumber = 5;  // number of camp cells unlocked at a time
    static constexpr int CampADUnlock = 5;  // number of camp cells unlocked through an ad
    static constexpr int UnlockCampLevel = 5;  // level that unlocks the camp
    static constexpr int ShopUnlockLevel = 6;  // level that unlocks the shop
    static constexpr int ShopRefreshTime = 600;  // seconds between shop refreshes
    static constexpr int GameWinADGoldRate = 5;  // gold rate of the ad reward after a win
    static constexpr float VictoryTime = 2.0f;  // victory time, seconds
    static constexpr float MinSkillDelayOffset = 0.5f;  // lower bound of the random extra delay added to a skill's start, seconds
    static constexpr float MaxSkillDelayOffset = 1.5f;  // upper bound of that delay
    static constexpr float WalkingOutSpeed = 10.0f;  // walking-out speed
    static constexpr float CameraFollowSpeed = 0.5f;  // camera follow speed
    static constexpr float DismissDistance = 3.0f;  // dismiss distance
    static constexpr float DropPointMaxWidth = 20.0f;  // maximum width of a projectile drop area
    static constexpr float PlayerRow = 1.0f;  // runner crowd row spacing
    static constexpr float PlayerCol = 1.0f;  // runner crowd column spacing
    static constexpr float MaxCampMoveUpY = 560.0f;  // distance the camp panel slides up, UI units
    static constexpr float MaxShopMoveUpY = 800.0f;  // distance the shop panel slides up
    static constexpr float MaxCampBtnMoveUpY = 630.0f;  // distance the battle screen's bottom bar slides
    // Camera placements (world units and degrees).
    static inline const engine::Vector3 CameraPos_Grid9 = engine::Vector3(34.0f, 28.0f, 0.0f);
    static inline const engine::Vector3 CameraPos_Base = engine::Vector3(45.0f, 41.0f, 0.0f);
    static inline const engine::Vector3 CameraRotate_Base = engine::Vector3(49.0f, -90.0f, 0.0f);
    static inline const engine::Vector3 finalPos_Grid9 = engine::Vector3(28.0f, 0.0f, 6.5f);
    static inline const engine::Vector3 finalPos_Base = engine::Vector3(37.0f, 0.4f, 10.0f);
    // Scenes, sounds, clip names, templates, animations, tags, layers, icons and texts.
    static inline const std::string logo_BGM = "Sound/logoBGM";
    static inline const std::string main_city_bgm = "Sound/mainCityBGM";
    static inline const std::string battle_bgm = "Sound/battleBGM";
    static inline const std::string battle_start = "Sound/battleStart";
    static inline const std::string battle_win = "Sound/battleWin";
    static inline const std::string battle_lose = "Sound/battleLose";
    static inline const std::string battle_kill = "Sound/battleKill";
    static inline const std::string ui_click = "Sound/uiClick";
    static inline const std::string take_out_card = "Sound/card_obtain";
    static inline const std::string set_soldier = "Sound/setSoldier";
    static inline const std::string merge_soldier = "Sound/mergeSoldier";
    static inline const std::string recycel_soldier = "Sound/deleteSoldier";
    static inline const std::string goldBreakout = "Sound/goldBreakout";
    static inline const std::string goldFly = "Sound/goldFly";
    static inline const std::string newCardUnlock = "Sound/newcardUnlock";
    static inline const std::string newCardFly = "Sound/newcardFly";
    static inline const std::string chestCardFly = "Sound/chestCardFly";
    static inline const std::string chestCardCollect = "Sound/chestCardcollect";
    static inline const std::string mainChestObtain = "Sound/mainChestobtain";
    static inline const std::string mainChestFly = "Sound/mainChestfly";
    static inline const std::string openCastleDoor = "Sound/openCastleDoor";
    static inline const std::string walkInLine = "Sound/walkInLine";
    static inline const std::string Running = "Sound/Runner/running";
    static inline const std::string CollectCoin = "Sound/Runner/collect_coin";
    static inline const std::string CollectChess = "Sound/Runner/collect_chess";
    static inline const std::string Death = "Sound/Runner/death";
    static inline const std::string Explosion = "Sound/Runner/explosion";
    static inline const std::string Jump = "Sound/Runner/jump";
    static inline const std::string LoseRunning = "Sound/Runner/LoseRunning";
    static inline const std::string WinRunning = "Sound/Runner/WinRunning";
    static inline const std::string Ready = "Sound/Runner/Ready";
    static inline const std::string SwitchCountDown = "Sound/Runner/countdown";
    static inline const std::string SoldierDead_Knight = "Prefabs/Effects/FX_DEAD_Destroyed_Knight";
    static inline const std::string SoldierDead_Enemy = "Prefabs/Effects/FX_DEAD_Destroyed_Enemy";
    static inline const std::string BloodExplosion = "Prefabs/Effects/FX_BloodExplosion";
    static inline const std::string PromptMerge_Knight = "Prefabs/Effects/FX_Synthesis";
    static inline const std::string LevelUp_Knight = "Prefabs/Effects/FX_CG_shengji";
    static inline const std::string Create_Knight = "Prefabs/Effects/FX_SmokeClouds";
    static inline const std::string Show_Knight_Info = "Prefabs/Effects/FX_ui_Flop";
    static inline const std::string Scene_main_city = "MainCity";
    static inline const std::string battle_kill_off = "battleKill";
    static inline const std::string battle_bgm_off = "battleBGM";
    static inline const std::string main_city_bgm_off = "mainCityBGM";
    static inline const std::string walkInLine_off = "walkInLine";
    static inline const std::string RunningClipName = "running";
    static inline const std::string PrefabMapResPath = "Prefabs/Map/{0}";
    static inline const std::string ObstaclePrefabName = "Prefabs/Runner/{0}";
    static inline const std::string RunnerPlayerPrefab = "Prefabs/Runner/Player";
    static inline const std::string RunnerUIPrefab = "Prefabs/Runner/UI/StartCanvas";
    static inline const std::string ArmyNumPrefab = "Prefabs/Runner/ArmyNumber";
    static inline const std::string MergeArmyInfo = "Prefabs/Runner/UI/MergeArmyInfo";
    static inline const std::string UnlockCampUIPrefab = "Prefabs/Runner/UI/UnlockCampCanvas";
    static inline const std::string UnlockGridUIPrefab = "Prefabs/Runner/UI/UnlockGridCanvas";
    static inline const std::string AtkName = "attack";
    static inline const std::string AnimRun = "{0}run";
    static inline const std::string AnimAtk = "{0}attack";
    static inline const std::string AnimVictory = "{0}victory";
    static inline const std::string AnimIdle = "{0}idle";
    static inline const std::string EnemyTag = "Enemy";
    static inline const std::string KnightTag = "Knight";
    static inline const std::string LayerName_Ground = "Ground";
    static inline const std::string LayerName_Wall = "Wall";
    static inline const std::string LayerName_DeathArea = "DeathArea";
    static inline const std::string ObstacleTag_Gate = "Gate";
    static inline const std::string ObstacleTag_Soilder = "Soilder";
    static inline const std::string ObstacleTag_Saw = "Saw";
    static inline const std::string ARMY_ICON_ATLA = "ArmyIconAtlas";
    static inline const std::string HeadIconPrefex = "head_";
    static inline const std::string HeadKindPrefex = "head_kind_";
    static inline const std::string STAGE_TYPE_ICON_GOLD = "tip_icon_gold";
    static inline const std::string STAGE_TYPE_ICON_BOX = "tip_icon_box";
    static inline const std::string STAGE_TYPE_ICON_GRID = "tip_icon_grid";
    static inline const std::string SKILL_UNLOCK_INFO = "Level 5 Unlock";};

}  // namespace zorby
