/*
 * Turns a tap on one tab into the matching call on the tab bar, which opens the panel and calls
 * SetSelected back to light or dim the tab's highlight.
 */
#include "game/menu/TabsBtnItem.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace zorby {

using T = TabsBtnItem;

void TabsBtnItem::DeclareFields(engine::FieldTable& t) {
    engine::EnumNames<ButtonType>::Set(
        {{"Troops", ButtonType::Troops}, {"Home", ButtonType::Home}, {"Task", ButtonType::Task}});
    t.Field("btnType", &T::btnType)
        .Field("btn", &T::btn)
        .Field("goSelect", &T::goSelect)
        .Field("tabsContrl", &T::tabsContrl)
        .Field("mRect", &T::mRect);
}

void TabsBtnItem::Awake() {
    if (!btn) btn = GetComponent<engine::Button>();
    if (!mRect) mRect = GetComponent<engine::RectTransform>();
    if (btn) btn->onClick.AddListener([this] { OnClick(); });
}

// Only Home takes isInit, which silences its click sound; a tap on the button leaves it at its
// default.
void TabsBtnItem::OnClick(bool isInit) {
    if (!tabsContrl) return;
    switch (btnType) {
        case ButtonType::Troops:
            tabsContrl->OnClickTroops();
            break;
        case ButtonType::Home:
            tabsContrl->OnClickHome(isInit);
            break;
        case ButtonType::Task:
            tabsContrl->OnClickTask();
            break;
    }
}

void TabsBtnItem::SetSelected(bool selected) {
    // Skipped when the state already fits, since the bar calls this on each tab at every change.
    if (goSelect && goSelect->activeSelf() != selected) goSelect->SetActive(selected);
}

}  // namespace zorby
