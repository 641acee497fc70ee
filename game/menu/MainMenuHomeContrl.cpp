/*
 * Runs the menu's home panel: it places the gold bar over a point of the 3D scene, pays
 * outstanding level rewards while building the row of markers, and plays the flights that show
 * them arriving. Awake prepares the canvas, the bar and the event handler; Start then wires the
 * buttons and builds the row. The player record changes before a flight begins, so gold text and
 * record can differ until the coins land. Gold flights from a marker and from the panel's own
 * fallback both end in OnGoldLevelFlyIcon, which brings the display up to date.
 */
#include "game/menu/MainMenuHomeContrl.h"

#include <algorithm>
#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/menu/LevelInfoItem.h"
#include "game/menu/MainMenuController.h"
#include "game/meta/FlyIconAnim.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using brisko::EventBus;
using engine::Vector2;
using engine::Vector3;
using H = MainMenuHomeContrl;

namespace {

void PlaySound(const std::string& path) {
    brisko::SoundManager::Instance().PlaySoundByName(path, false);
}
brisko::PlayerConfig& Player() {
    return brisko::SaveManager::Instance().playerConfig;
}

}  // namespace

void MainMenuHomeContrl::DeclareFields(engine::FieldTable& t) {
    t.Field("btnFight", &H::btnFight)
        .Field("lvInfoParent", &H::lvInfoParent)
        .Field("btnSetting", &H::btnSetting)
        .Field("mSliderTrans", &H::mSliderTrans)
        .Field("mBtn", &H::mBtn)
        .Field("flyIconAnim", &H::flyIconAnim)
        .Field("boxEndPos", &H::boxEndPos)
        .Field("goldText", &H::goldText)
        .Field("goldIcon", &H::goldIcon);
}

void MainMenuHomeContrl::Awake() {
    EventBus::MarkPermanent(MsgType::GOLD_LEVEL_FLY_ICON);
    EventBus::Subscribe(MsgType::GOLD_LEVEL_FLY_ICON, this, &H::OnGoldLevelFlyIcon);
    mSubscribed = true;
    if (auto* canvas = GetComponent<engine::Canvas>(); canvas && engine::Camera::main()) {
        canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
        canvas->worldCamera = engine::Camera::main();
        canvas->planeDistance = kPlaneDistance;
    }
    // Needs the canvas set up above, because the screen point is converted with the canvas's event
    // camera.
    PlaceWarehouseBar();
    StartWiggle();
}

void MainMenuHomeContrl::Start() {
    if (btnFight) btnFight->onClick.AddListener([] { MainMenuController::StartNextLevel(); });
    if (btnSetting)
        btnSetting->onClick.AddListener([] {
            PlaySound(GlobalConstant::ui_click);
            EventBus::Broadcast(MsgType::SHOW_SETTING_PANEL);
        });
    if (mBtn) mBtn->onClick.AddListener([] { EventBus::Broadcast(MsgType::ON_CLICK_WAREROOM); });
    // Shows the balance from before the payment; BuildLevelRow may then raise it, and the text
    // catches up when the coins land.
    RefreshGold();
    BuildLevelRow();
}

void MainMenuHomeContrl::OnDestroy() {
    if (mSubscribed)
        EventBus::Unsubscribe(MsgType::GOLD_LEVEL_FLY_ICON, this, &H::OnGoldLevelFlyIcon);
    mSubscribed = false;
    // The wiggle loops without end, so it has to be stopped when the panel goes.
    mWiggle.Kill();
}

void MainMenuHomeContrl::PlaceWarehouseBar() {
    engine::Camera* cam = engine::Camera::main();
    engine::RectTransform* parent = mSliderTrans ? mSliderTrans->parentRect() : nullptr;
    if (!cam || !parent) return;
    // Past the last designed level the bar keeps that level's position: with a maximum of 80, a
    // next level of 81 looks up 80.
    const int level = std::min(Player().NextLevel(), GlobalConstant::MaxStageNum);
    const brisko::GoldOutputDefine* output =
        brisko::DataManager::Instance().GetGoldOutputByID(level);
    if (!output || output->GlodIconPostion.size() != 3) {
        engine::Log::Error(
            "MainMenu: no warehouse position (x, y, z) for level {}; the gold bar stays where it "
            "is",
            level);
        return;
    }
    const auto& p = output->GlodIconPostion;
    const Vector3 screen = cam->WorldToScreenPoint(Vector3(p[0], p[1], p[2]));
    auto* canvas = GetComponent<engine::Canvas>();
    // The parent's layout has to be current before its rectangle is used, in the conversion and
    // for the anchor below.
    parent->ForceUpdateRectTransforms();
    Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            parent, {screen.x, screen.y}, canvas ? canvas->eventCamera() : nullptr, local))
        return;
    // From the parent's pivot to the bar's anchor point, which its anchored position counts from.
    const engine::Rect area = parent->rect();
    const Vector2 anchor = mSliderTrans->anchorMin();
    // Example: a parent 720 wide with a centred pivot has area.x = -360. A bar anchored at its
    // left edge gets ref.x = -360, so a local x of -100 becomes an anchored x of 260.
    const Vector2 ref(area.x + anchor.x * area.width, area.y + anchor.y * area.height);
    mSliderTrans->set_anchoredPosition(local - ref);
}

void MainMenuHomeContrl::StartWiggle() {
    if (!goldIcon) return;
    engine::Transform* icon = goldIcon.get();
    // Each step is a target angle and its duration. The swing takes 1 second in all and ends at 0,
    // so the restart after the pause makes no jump.
    const std::pair<float, float> steps[] = {{-30, 0.1f}, {30, 0.2f},  {-30, 0.2f},
                                             {30, 0.2f},  {-30, 0.2f}, {0, 0.1f}};
    mWiggle = engine::Sequence::Create();
    mWiggle.SetTarget(icon);
    for (auto [angle, seconds] : steps)
        mWiggle.Append(engine::Tweens::LocalRotate(icon, Vector3(0, 0, angle), seconds)
                           .SetEase(engine::Ease::Linear));
    mWiggle.AppendInterval(kWigglePause).SetLoops(-1, engine::LoopType::Restart);
}

void MainMenuHomeContrl::RefreshGold() {
    if (goldText) goldText->text = std::to_string(Player().gold);
}

void MainMenuHomeContrl::BuildLevelRow() {
    // Paid before anything is shown, and whether or not the row can be shown.
    mPaid = LevelRewards::PayUnpaid(
        [] { EventBus::Broadcast(MsgType::REFRESH_REWARD_BOX_STATE, false); });
    for (const auto& m : mMarkers)
        if (m) Destroy(m->gameObject());
    mMarkers.clear();
    if (lvInfoParent) {
        const int c = Player().curLevelID;
        // The row starts at the block of five that holds the next level. With 7 levels completed,
        // 7 - 2 + 1 gives 6, so it shows 6 to 10; with 5 completed it also starts at 6, since the
        // first block is finished.
        const int first = c - c % kMarkers + 1;
        for (int i = 0; i < kMarkers; ++i) {
            engine::GameObject* go = brisko::Utils::CreateGameObjectWithName(
                LevelInfoItem::kPrefabPath, lvInfoParent.get());
            LevelInfoItem* item = go ? go->GetComponent<LevelInfoItem>() : nullptr;
            if (!item) {
                if (go)
                    engine::Log::Error("MainMenu: {} has no LevelInfoItem",
                                       LevelInfoItem::kPrefabPath);
                continue;
            }
            item->boxEndPos = boxEndPos;
            item->OnInIt(first + i);
            mMarkers.emplace_back(item);
        }
    }
    FlyRewards();
}

LevelInfoItem* MainMenuHomeContrl::MarkerOf(int level) const {
    for (const auto& m : mMarkers)
        if (m && m->level() == level) return m.get();
    return nullptr;
}

void MainMenuHomeContrl::FlyRewards() {
    int64_t gold = 0;
    LevelInfoItem* goldFrom = nullptr;
    bool boxOffRow = false;
    for (const LevelReward& r : mPaid) {
        if (r.stageType == LevelRewards::kGoldStage) {
            gold += r.gold;
            // Rewards come lowest level first, so the highest gold level in the row is kept. If
            // level 3 paid 100 and level 8 paid 200 while the row shows 6 to 10, all 300 fly from
            // level 8.
            if (LevelInfoItem* m = MarkerOf(r.level)) goldFrom = m;
        } else if (LevelInfoItem* m = MarkerOf(r.level)) {
            m->FlyBox();
        } else {
            boxOffRow = true;
        }
    }
    // Boxes of levels the row does not show have no tip to fly from; their chime still says so.
    if (boxOffRow) PlaySound(GlobalConstant::mainChestObtain);
    if (gold <= 0) return;
    if (goldFrom) {
        goldFrom->FlyGold(gold);
        return;
    }
    PlaySound(GlobalConstant::goldBreakout);
    OnGoldLevelFlyIcon(gold, (lvInfoParent ? lvInfoParent.get() : transform())->position(),
                       nullptr);
}

void MainMenuHomeContrl::OnGoldLevelFlyIcon(int64_t gold, Vector3 from,
                                            std::function<void()> landed) {
    (void)gold;  // paid when the row was built; the coins only show it arriving
    // Callbacks are queued here because a second flight replaces Complete; the next arrival then
    // runs the callbacks of both.
    if (landed) mLanded.push_back(std::move(landed));
    auto arrive = [this] {
        PlaySound(GlobalConstant::goldFly);
        EventBus::Broadcast(MsgType::REFRESH_MAINMENU_GOLD);
        RefreshGold();
        // The list is emptied before the calls run, so a callback that starts another flight adds
        // to a fresh list and not to the one being walked.
        auto calls = std::move(mLanded);
        mLanded.clear();
        for (auto& call : calls) call();
    };
    if (!flyIconAnim) {
        arrive();
        return;
    }
    if (flyIconAnim->posStart) flyIconAnim->posStart->set_position(from);
    flyIconAnim->Complete = arrive;
    flyIconAnim->Play();
}

}  // namespace zorby
