#pragma once
// One tab of the main menu's tab bar: its type, its button, and the mark shown while it is
// the current tab.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/menu/MainMenuTabsContrl.h"

namespace engine {
class Button;
class FieldTable;
class GameObject;
class RectTransform;
}  // namespace engine

namespace zorby {

class TabsBtnItem : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "TabsBtnItem";
    static void DeclareFields(engine::FieldTable& t);

    ButtonType btnType = ButtonType::Home;
    engine::Ref<engine::Button> btn;           // the button on this object when unset
    engine::Ref<engine::GameObject> goSelect;  // shown while this is the current tab
    engine::Ref<MainMenuTabsContrl> tabsContrl;
    engine::Ref<engine::RectTransform> mRect;  // this tab's rectangle when unset

    // What a tap does: the bar opens this tab's panel (home at start-up without the click).
    void OnClick(bool isInit = false);
    void SetSelected(bool selected);

    void Awake() override;
};

}  // namespace zorby
