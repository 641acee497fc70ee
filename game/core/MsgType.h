#pragma once
// The names of every event on the game's message bus, with the arguments each carries.
#include <string>

namespace zorby {

struct MsgType {
    static inline const std::string BEGIN_BATTLE = "begin_battle";  // no arguments
    static inline const std::string END_BATTLE = "end_battle";  // no arguments
    static inline const std::string BUY_SOLDIER = "buy_soldier";  // long soldierID, int cellIndex
    static inline const std::string REFRESH_GOLD = "refresh_gold";  // no arguments
    static inline const std::string RECYCLE_INFO = "recycle_info";  // no arguments
    static inline const std::string RECYCLE_GOLD = "recycle_gold";  // int number (recycle gold of the dragged stack)
    static inline const std::string RECYCLE_INIT = "recycle_init";  // vec3 pos
    static inline const std::string RECYCLE_HIDE = "recycle_hit";  // no arguments
    static inline const std::string BATTLE_WIN = "battle_win";  // int killMoney (gold awarded for the battle)
    static inline const std::string BATTLE_LOSE = "battle_lose";  // int killMoney (gold awarded for the battle)
    static inline const std::string BATTLE_END_AD = "battle_end_ad";  // int level (the player's curLevelID)
    static inline const std::string SHOW_BATTLE_BTN = "show_battle_button";  // no arguments
    static inline const std::string BATTLE_INFO = "battle_info_for_ui";  // int enemy, int knight
    static inline const std::string SHOW_ARMY_INFO = "show_army_info";  // long soldierID, int cellIndex, vec3 campPos
    static inline const std::string SHOW_SETTING_PANEL = "show_setting_panel";  // no arguments
    static inline const std::string SHOW_PAUSE_PANEL = "show_pause_panel";  // no arguments
    static inline const std::string CAMERA_START_MOVE = "camera_start_move";  // no arguments
    static inline const std::string CAMERA_ARRIVED = "camera_arrived";  // no arguments
    static inline const std::string REPEAT_CALCULATE_POS = "repeat_calculate_pos";  // vec3 pos
    static inline const std::string KILL_ENEMY_GOLD = "kill_enemy_gold";  // vec3 wPos, int gold
    static inline const std::string SHOW_STAR_INFO = "show_star_info";  // node dragAllyTran, int starLv
    static inline const std::string SHOW_MERGE_STATE = "show_merge_state";  // bool canMerge
    static inline const std::string HIDE_MERGE_STATE = "hide_merge_state";  // no arguments
    static inline const std::string HIDE_STAR_INFO = "hide_star_info";  // no arguments
    static inline const std::string RECEIVE_TIME_REWARD = "receive_time_reward";  // no arguments
    static inline const std::string REFRESH_MAINMENU_GOLD = "refresh_mainmenu_gold";  // no arguments
    static inline const std::string SHOW_MERGE_SOLDIER = "show_merge_soldier";  // vec3 posa, vec3 posb
    static inline const std::string HIDE_GUIDE = "hide_guide";  // no arguments
    static inline const std::string ON_CLICK_WAREROOM = "on_click_wareroom";  // no arguments
    static inline const std::string REFRESH_TEMP_BATTLE_GOLD = "refresh_temp_battle_gold";  // long gold
    static inline const std::string SHOW_UNLOCK_PANEL = "show_unlock_panel";  // vec3 endPos, long UnlockSoldierID
    static inline const std::string SHOW_GUIDE_PANEL = "show_guide_panel";  // no arguments
    static inline const std::string GOLD_LEVEL_FLY_ICON = "gold_level_fly_icon";  // long golds, vec3 pos, callback callBack
    static inline const std::string BOX_LEVEL_FLY_ICON = "box_level_fly_icon";  // no arguments
    static inline const std::string REFRESH_REWARD_CARD = "refresh_reward_card";  // BoxRewardCard boxRewardCard
    static inline const std::string REFRESH_REWARD_BOX_STATE = "refresh_reward_box_state";  // bool isOpenBox
    static inline const std::string SHOW_UNLOCK_GRID_PANEL = "show_unlock_grid_panel";  // bool passive
    static inline const std::string PLAY_UNLOCK_GRID_FX = "play_unlock_grid_fx";  // int unlockGridIndex
    static inline const std::string ATTACK_TARGET_IN_CIRCLE = "attack_target_in_circle";  // vec3 centerPos, float radius, AttackAreaParam aap
    static inline const std::string ATTACK_TARGET_IN_RECTANGLE = "attack_target_in_rectangle";  // vec3 centerPos, vec2 polygonParam, AttackAreaParam aap
    static inline const std::string ATTACK_TARGET_IN_SECTOR = "attack_target_in_sector";  // vec3 centerPos, vec2 polygonParam, AttackAreaParam aap
    static inline const std::string CAMP_PANEL_MOVE_UP = "camp_panel_move_up";  // no arguments
    static inline const std::string CAMP_PANEL_MOVE_DOWN = "camp_panel_move_down";  // no arguments
    static inline const std::string CAMP_DRAG_MOVE_START = "camp_drag_move_start";  // vec2 pos
    static inline const std::string CAMP_DRAG_MOVE_END = "camp_drag_move_end";  // no arguments
    static inline const std::string CAMP_PANEL_HEIGHT = "camp_drag_height";  // float panelHeight
    static inline const std::string CAMP_SHOW_TEMP_CELL = "camp_show_temp_cell";  // long soldierID, vec2 pos, int index3d, int index2d
    static inline const std::string CAMP_RETURN_CELL_TO_BATTLE = "camp_return_cell_to_battle";  // CampSoldierCellController cell
    static inline const std::string CAMP_CREATE_SOLDIER = "camp_create_soldier";  // long soldierID
    static inline const std::string CAMP_DELETE_SOLDIER = "camp_delete_soldier";  // no arguments
    static inline const std::string CAMP_RECOVER_DRAG_SOLDIER = "camp_recover_drag_soldier";  // no arguments
    static inline const std::string CAMP_REPLACE_SOLDIER = "camp_replace_soldier";  // long soldierID
    static inline const std::string CAMP_REFRESH_SOLDIER_COUNT = "camp_refresh_soldier_count";  // no arguments
    static inline const std::string ENEMY_WALKING_OUT_CASTLE = "enemy_walking_out_castle";  // no arguments
    static inline const std::string ENEMY_TROOPS_MARCH_END = "enemy_troops_march_end";  // SoldierKindType kind, bool isEnemy (the sighting unit's side)
    static inline const std::string SHOW_BATTLE_VS = "show_battle_vs";  // no arguments
    static inline const std::string AFTER_VS_BEGIN_BATTLE = "after_vs_begin_battle";  // bool showVS
    static inline const std::string PLAY_KILL_SOUND = "play_kill_sound";  // no arguments
    static inline const std::string FALL_FLAG_BEGIN = "fall_flag_begin";  // no arguments
    static inline const std::string CALL_MONSTER = "call_monster";  // long monsterID, int fatherInstanceID, SoldierData fatherData, vec3 masterPos
    static inline const std::string RunnerStart = "RunnerStart";  // no arguments
    static inline const std::string UpdatePlayerNumber = "UpdatePlayerNumber";  // OperationParam param
    static inline const std::string GameFail = "GameFail";  // no arguments
    static inline const std::string GameReset = "GameReset";  // no arguments
    static inline const std::string ShowTouchBeginUI = "ShowTouchBeginUI";  // no arguments
    static inline const std::string GameFinish = "GameFinish";  // no arguments
    static inline const std::string ShowFightBtn = "ShowFightBtn";  // int number, int gotoCellNumber
    static inline const std::string KillPlayer = "KillPlayer";  // int instanceID
    static inline const std::string RemovePlayerFromList = "RemovePlayerFromList";  // int instanceID
    static inline const std::string PlayerJump = "PlayerJump";  // float playerHeigh, float jumpTime, bool playSound
    static inline const std::string PlayerFallDown = "PlayerFallDown";  // float playerHeigh, float jumpTime, bool playSound
    static inline const std::string SyncPlayerRun = "SyncPlayerRun";  // no arguments
    static inline const std::string CreateFriend = "CreateFriend";  // FriendInfo info, node player
    static inline const std::string DisplayArmyNum = "DisplayArmyNum";  // bool flag
    static inline const std::string MergeArmy = "MergeArmy";  // long soilderID
    static inline const std::string RefreshArmyCellBg = "RefreshArmyCellBg";  // no arguments
    static inline const std::string ModifyLeftNumber = "ModifyLeftNumber";  // no arguments
    static inline const std::string ShowBuyBtn = "ShowBuyBtn";  // int number
    static inline const std::string ShowCanUnlockGrid = "ShowCanUnlockGrid";  // int unlockGridIndex
    static inline const std::string RefreshUnlockGridInfo = "RefreshUnlockGridInfo";  // no arguments
    static inline const std::string FindNextUnlockGrid = "FindNextUnlockGrid";  // no arguments
    static inline const std::string PlayRunningSound = "PlayRunningSound";  // no arguments
    static inline const std::string SHOP_PANEL_MOVE_UP = "shop_panel_move_up";  // no arguments
    static inline const std::string SHOP_PANEL_MOVE_DOWN = "shop_panel_move_down";  // no arguments
    static inline const std::string SHOP_OBTAIN_SOLIDER = "SHOP_OBTAIN_SOLIDER";  // long soldierID
    static inline const std::string SHOP_PANEL_QUICK_MOVE_DOWN = "SHOP_PANEL_QUICK_MOVE_DOWN";  // no arguments
    static inline const std::string Fly_Gold_With_Screen_Center = "Fly_Gold_With_Screen_Center";  // no arguments
    static inline const std::string ShowBuyGuide = "ShowBuyGuide";  // no arguments
    static inline const std::string ShowCanMergeEffect = "ShowCanMergeEffect";  // bool show
    static inline const std::string RefreshCameraToBase = "RefreshCameraToBase";  // no arguments
    static inline const std::string BATTLE_CANCEL_AD = "BATTLE_CANCEL_AD";  // no arguments
    static inline const std::string REFRESH_All_KNIGHT_CELL = "REFRESH_All_KNIGHT_CELL";  // no arguments
};

}  // namespace zorby
