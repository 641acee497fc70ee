#pragma once
// The battle scene's screen layer: gold and level displays, the buy button with its price and
// free-soldier badge, the fight, camp, shop, army-cards, unlock, pause and home buttons, the
// fight displays and the guides. It hides the grid buttons during the runner phase and hands
// over to the grid phase when the runner reports its result.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animation;
class Button;
class Canvas;
class FieldTable;
class GameObject;
class Prefab;
class RectTransform;
class Text;
}  // namespace engine

namespace brisko {
struct GlobalConfig;
struct PlayerConfig;
}  // namespace brisko

namespace zorby {

class BattleController;
class GMS;
class FlyIconAnim;
class GuideController;

class MainBattleController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MainBattleController";
    static constexpr const char* kArmyCardsPath = "Prefabs/UI/MainMenuCard";
    static constexpr const char* kShowGoldPath = "Prefabs/UI/ShowGold";
    static constexpr const char* kPriceRed = "e41b37";    // price text while gold is short
    static constexpr const char* kPriceWhite = "f2f2f2";  // price text otherwise
    static constexpr const char* kNoCellTip = "no grid cell for new soldier";
    static constexpr const char* kBarracksTip =
        "The grid is Full. The barracks will be unlocked when passing <color=#ff0000>{0}</color> levels";
    static constexpr int kLastCampaignLevel = 80;  // later levels come from the random-stage table
    static constexpr int kCampLevel = 6;           // first level that shows the camp button
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<BattleController> battleCtrl;
    engine::Ref<engine::RectTransform> bottom;  // bottom bar, moved up while the camp is open
    engine::Ref<engine::Button> shopBtn, unlockBtn, campBtn;
    engine::Ref<engine::Text> campInfo;  // camp fill "{0}/{1}"
    engine::Ref<engine::Button> knightBtn, battleBtn, buyBtn, pauseBtn;
    engine::Ref<engine::Button> homeBtn;  // to the main menu, while the grid phase is on
    engine::Ref<engine::GameObject> shopRed;  // red dot on the shop button
    engine::Ref<engine::GameObject> red;      // free-soldier badge on the buy button
    engine::Ref<engine::Text> buyCost;        // price on the buy button
    engine::Ref<FlyIconAnim> flyIcon;         // gold flying to the gold display
    engine::Ref<engine::Canvas> mMainCanvas;  // this screen's canvas (its own when unset)
    engine::Ref<GuideController> mBuyGuide, mMergeGuide;  // made on first use
    int mTakeOutCost = 0;                     // price of one purchase
    engine::Ref<engine::Text> tempGoldText;   // gold earned in the current fight
    engine::Ref<engine::Text> curLevelText;   // "Level {0}"
    engine::Ref<engine::Text> knightNum, enemyNum;  // army sizes during the fight
    engine::Ref<engine::Text> armyNum;        // free soldiers on the badge
    engine::Ref<engine::GameObject> battleState, battleCoin;  // fight banner and its coin
    engine::Ref<engine::Animation> battleStateAnim;           // played when the banner shows
    engine::Ref<engine::Text> curGoldText;    // the player's gold
    std::shared_ptr<engine::Prefab> mGoldPrefab;  // kill-gold pop-up, loaded on first use
    engine::Ref<engine::GameObject> stageNumGo, tmpGoldGo;  // level and fight-gold panels
    bool mOpenCamp = false, mOpenShop = false;
    engine::Ref<engine::GameObject> runnerUI;  // the runner phase's start screen
    static constexpr float BuyBtnScaleTime = 0.2f;
    float curBattleFreeNumber = 0.0f;  // free soldiers the current runner phase will grant
    int freeArmyNumber = 0;            // free soldiers left (screen copy)
    int originFreeArmyNumber = 0;      // free soldiers when the runner phase began
    bool isModifyLeftNumber = false;   // the count-up has run in this runner phase
    engine::Tween twCampInfo;          // pulse of the camp fill text
    // The camp and shop panels of the scene. A button whose panel is missing stays hidden:
    // its MOVE_UP slides the bar and the camera away with nothing to bring them back.
    engine::Ref<engine::GameObject> campPanel, shopPanel;

    // Creation: handlers, buttons, hidden widgets, level and price, the runner start screen.
    void Awake() override;
    // Broadcasts BATTLE_CANCEL_AD.
    void Start() override;
    void OnDestroy() override;

    // ---- displays ----
    void RefreshGold();
    void RefreshCampSoldierCount();
    void SetBattleInfo(int enemy, int knight);
    void RefreshTempGold(int64_t gold);
    void ShowVSInfo(bool show);
    void ShowKillEnemyGold(engine::Vector3 worldPos, int gold);

    // ---- phases ----
    void OnRunnerStart();
    void OnMofiyLeftNumber();
    void OnShowBuyBtn(int number);
    // Runner -> grid: N free soldiers granted, G crowd members going to cells.
    void RunnerFinish(int number, int gotoCellNumber);
    // The fight button.
    void BeginBattle();
    void HideBtn(engine::Vector3 pos);
    void ShowBtn();

    // ---- buttons ----
    // The purchase: price, target cell, soldier, payment, card, analytics.
    void OnClickBuyBtn();
    void OnClickCampBtn();
    void CampMoveDown();
    void OnClickShopBtn();
    void ShopMoveDown();
    void ShowShopBtn();
    // From level 6, when the scene has a camp panel.
    void ShowCampBtn();
    void OnClickPauseBtn();
    void OnClickKnightBtn();
    void OnClickUnlockBtn();
    // Leaves for the main menu through the loading screen.
    void OnClickHomeBtn();

    // ---- grid unlocking ----
    // Queues the stage's cells on a grid-unlock stage; true when it did.
    bool CheckUnlockGrid();
    void ShowUnlockGrid();
    void ShowUnlockBtn();
    void OnRefreshUnlockGridInfo();

    // ---- guides, cards, rewards ----
    // The pulsing ring at the buy button, unless nothing could be bought; `n` cells are spoken for.
    void ShowBuyGuide(int n);
    void OnShowBuyGuide() { ShowBuyGuide(0); }
    void ShowGuideMerge(engine::Vector3 a, engine::Vector3 b);
    void FirstMergeShowArmyInfo(int64_t soldierID);
    // A soldier from the shop: placed like a purchase, paid for by nobody.
    void ObtainSolider(int64_t soldierID);
    void OnFlyGoldWithScreenCenter();

    // Price of one purchase at `level`: the stage row, or the first random-stage row after 80.
    static int TakeOutCostForLevel(int level);

private:
    static brisko::PlayerConfig& Player();
    static brisko::GlobalConfig& Settings();
    static void PlaySound(const std::string& path);
    static GMS* Analytics();
    // Shows or hides a widget's object; a widget the scene left unset is skipped.
    static void SetShown(engine::Component* c, bool on);
    static void SetShown(engine::GameObject* go, bool on);
    static bool IsShown(engine::Component* c);
    static void SetText(engine::Text* t, const std::string& s);
    // Where a new soldier goes: a random empty unlocked cell, the camp, or nowhere because
    // the camp is still locked or full.
    enum class Target { Cell, Camp, CampLocked, CampFull };
    Target ChooseTarget(int& cell) const;
    // Whether the template at `path` is in the content; warned when it is not.
    static bool HasTemplate(const std::string& path);
    // The template at `path` made under this screen, or none (warned) when it is not there.
    engine::GameObject* MakeScreen(const std::string& path);
    GuideController* Guide(engine::Ref<GuideController>& slot);
    engine::Vector3 CampButtonWorldPos() const;
    void ShowFreeBadge(bool pulse);
    void HideFreeBadge();
    void PulseBadgeForever();
    void SetPriceText();

    bool mSubscribed = false;
    bool mGoldPrefabTried = false;
    // From the runner's hand-over until the fight begins: the only time the level can be
    // left for the menu without throwing a run or a fight away.
    bool mGridPhase = false;
    engine::Tween mBadgeTween;
    engine::Sequence mCountUp;
    engine::Tween mBottomTween;
};

}  // namespace zorby
