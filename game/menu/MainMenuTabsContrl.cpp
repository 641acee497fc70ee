#include "game/menu/MainMenuTabsContrl.h"

#include "engine/anim/Animation.h"
#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"
#include "game/menu/TabsBtnItem.h"
#include "game/meta/AlertTipsController.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector2;
using engine::Vector3;
using M = MainMenuTabsContrl;

namespace {

void PlayClick() {
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
}

}  // namespace

void MainMenuTabsContrl::DeclareFields(engine::FieldTable& t) {
    t.Field("tasBtnItems", &M::tasBtnItems)
        .Field("content", &M::content)
        .Field("curUIPanel", &M::curUIPanel)
        .Field("moveTime", &M::moveTime)
        .Field("goldText", &M::goldText)
        .Field("mCanvas", &M::mCanvas)
        .Field("mAni", &M::mAni);
}

void MainMenuTabsContrl::Awake() {
    if (!mCanvas) mCanvas = GetComponentInParent<engine::Canvas>();
    if (auto* own = GetComponent<engine::RectTransform>()) moveWidth = own->rect().width;
    btnCount = static_cast<int>(tasBtnItems.size());
    if (btnCount > 0 && content) {
        // The tabs share the bar evenly, left to right in their list's order. (Their own
        // Awake may not have run yet, so their rectangles are looked up here.)
        auto rectOf = [](const engine::Ref<TabsBtnItem>& tab) {
            return tab ? tab->GetComponent<engine::RectTransform>() : nullptr;
        };
        const engine::RectTransform* first = rectOf(tasBtnItems[0]);
        btnOriginalSize = Vector2(content->rect().width / static_cast<float>(btnCount),
                                  first ? first->rect().height : content->rect().height);
        for (int i = 0; i < btnCount; ++i) {
            engine::RectTransform* rt = rectOf(tasBtnItems[i]);
            if (!rt) continue;
            rt->set_anchorMin(Vector2(0.0f, 0.5f));
            rt->set_anchorMax(Vector2(0.0f, 0.5f));
            rt->set_pivot(Vector2(0.5f, 0.5f));
            rt->set_sizeDelta(btnOriginalSize);
            rt->set_anchoredPosition(
                Vector2(btnOriginalSize.x * (static_cast<float>(i) + 0.5f), 0.0f));
        }
    }
    // Permanent: the bar is made with its scene, before the purge that follows the load.
    EventBus::MarkPermanent(MsgType::REFRESH_MAINMENU_GOLD);
    EventBus::Subscribe(MsgType::REFRESH_MAINMENU_GOLD, this, &M::RefreshGold);
    mSubscribed = true;
}

void MainMenuTabsContrl::Start() {
    RefreshGold();
    OnClickHome(true);
}

void MainMenuTabsContrl::Update() {
    // A slide whose panel went before it arrived would otherwise hold the tabs for good.
    if (isMoveing && !mSlideIn.IsActive()) EndChange();
    if (mPanelShown && !isMoveing && !curUIPanel) {
        mPanelShown = false;
        OnClickHome(true);
    }
}

void MainMenuTabsContrl::OnDestroy() {
    if (mSubscribed) EventBus::Unsubscribe(MsgType::REFRESH_MAINMENU_GOLD, this, &M::RefreshGold);
    mSubscribed = false;
    mSlideIn.Kill();
    mSlideOut.Kill();
}

void MainMenuTabsContrl::RefreshGold() {
    if (goldText)
        goldText->text = std::to_string(brisko::SaveManager::Instance().playerConfig.gold);
}

void MainMenuTabsContrl::OnClickTroops() {
    if (isMoveing || (mCurClickBtn == ButtonType::Troops && curUIPanel)) return;
    if (OpenPanel(kTroopsPanelPath, ButtonType::Troops)) PlayClick();
}

void MainMenuTabsContrl::OnClickHome(bool isInit) {
    if (isMoveing || (mCurClickBtn == ButtonType::Home && curUIPanel)) return;
    if (OpenPanel(kHomePanelPath, ButtonType::Home) && !isInit) PlayClick();
}

void MainMenuTabsContrl::OnClickTask() {
    PlayClick();
    AlertTipsController::ShowTips(kComingSoon);
}

bool MainMenuTabsContrl::OpenPanel(const std::string& path, ButtonType type) {
    engine::GameObject* panel = brisko::Utils::CreateGameObjectWithName(path, nullptr);
    if (!panel) return false;  // logged; the current panel stays
    panel->SetActive(false);
    preUIPanel = curUIPanel;
    curUIPanel = panel;
    set_curClickBtn(type);
    return true;
}

void MainMenuTabsContrl::set_curClickBtn(ButtonType type) {
    preClickBtn = mCurClickBtn;
    mCurClickBtn = type;
    for (const auto& tab : tasBtnItems)
        if (tab) tab->SetSelected(tab->btnType == type);
    // A flight that was landing on the panel going away no longer brings the gold shown up
    // to date.
    RefreshGold();
    ChangePanel();
}

void MainMenuTabsContrl::ChangePanel() {
    if (!curUIPanel) return;
    mPanelShown = true;
    if (!preUIPanel) {
        curUIPanel->SetActive(true);
        return;
    }
    if (mAni) mAni->Play(kTabsAni);
    engine::Transform* newRoot = curUIPanel->transform()->Find(kPanelRoot);
    engine::Transform* oldRoot = preUIPanel->transform()->Find(kPanelRoot);
    if (!newRoot || !oldRoot) {
        // Nothing to slide: the new panel simply takes the old one's place.
        curUIPanel->SetActive(true);
        EndChange();
        return;
    }
    isMoveing = true;
    // A tab left of the old one brings its panel in from the left.
    const float side =
        static_cast<int>(mCurClickBtn) < static_cast<int>(preClickBtn) ? -1.0f : 1.0f;
    newRoot->set_localPosition(Vector3(side * moveWidth, 0, 0));
    mSlideOut = engine::Tweens::LocalMove(oldRoot, Vector3(-side * moveWidth, 0, 0), moveTime);
    curUIPanel->SetActive(true);
    mSlideIn = engine::Tweens::LocalMove(newRoot, Vector3::zero(), moveTime).OnComplete([this] {
        EndChange();
    });
}

void MainMenuTabsContrl::EndChange() {
    if (preUIPanel) Destroy(preUIPanel.get());
    preUIPanel = nullptr;
    isMoveing = false;
}

}  // namespace zorby
