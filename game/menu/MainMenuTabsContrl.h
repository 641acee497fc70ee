#pragma once
// The main menu's bottom tab bar (troops, home, tasks) and the panel it shows: a tab opens
// its panel, which slides in from the side of its tab while the old one slides out. The bar
// also shows the player's gold.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animation;
class Canvas;
class FieldTable;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace zorby {

class TabsBtnItem;

enum class ButtonType { Troops = 0, Home = 1, Task = 2 };

class MainMenuTabsContrl : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MainMenuTabsContrl";
    static constexpr const char* kHomePanelPath = "Prefabs/UI/MainMenuHome";
    static constexpr const char* kTroopsPanelPath = "Prefabs/UI/MainMenuCard";
    static constexpr const char* kComingSoon = "Coming Soon!";
    static constexpr const char* kTabsAni = "CanvasTabsAni";
    static constexpr const char* kPanelRoot = "UIRoot";  // the part of a panel that slides
    static void DeclareFields(engine::FieldTable& t);

    std::vector<engine::Ref<TabsBtnItem>> tasBtnItems;
    engine::Ref<engine::RectTransform> content;  // the bar the tabs share
    engine::Vector2 btnOriginalSize;             // one tab's share of the bar
    int btnCount = 0;
    engine::Ref<engine::GameObject> preUIPanel;  // sliding out
    engine::Ref<engine::GameObject> curUIPanel;  // the panel shown
    float moveWidth = 720.0f;                    // how far a panel slides: this bar's own width
    bool isMoveing = false;
    float moveTime = 0.1f;
    engine::Ref<engine::Text> goldText;
    engine::Ref<engine::Canvas> mCanvas;
    engine::Ref<engine::Animation> mAni;
    ButtonType preClickBtn = ButtonType::Home;

    ButtonType curClickBtn() const { return mCurClickBtn; }
    // Marks the tab of `type`, then changes to the current panel.
    void set_curClickBtn(ButtonType type);

    // The army cards.
    void OnClickTroops();
    // The home panel; at start-up (`isInit`) without the click.
    void OnClickHome(bool isInit = false);
    // Tasks are not in the game yet: the click and a tip saying so.
    void OnClickTask();
    void RefreshGold();

    // Creation: the tabs share the bar, the gold handler.
    void Awake() override;
    // First shown: the gold, and the home panel as the start-up step.
    void Start() override;
    // A panel that closed itself (the cards' back button) gives way to the home panel; a
    // slide that lost its panel ends.
    void Update() override;
    void OnDestroy() override;

private:
    // Makes the panel at `path` (hidden) the current one and marks its tab; nothing changes
    // when the panel cannot be made.
    bool OpenPanel(const std::string& path, ButtonType type);
    void ChangePanel();
    void EndChange();

    ButtonType mCurClickBtn = ButtonType::Home;
    bool mPanelShown = false;  // a current panel has been shown
    engine::Tween mSlideIn, mSlideOut;
    bool mSubscribed = false;
};

}  // namespace zorby
