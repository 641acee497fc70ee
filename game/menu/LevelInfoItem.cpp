/*
 * Draws one level's marker on the menu: its number, a blue, red or gray look, a plain or castle
 * background, and a bobbing tip that announces the reward. OnInIt has to come first, because it
 * settles the castle choice and the tip's top position, which the look and the tip then build on.
 * FlyGold and FlyBox show the tip once more to send a reward off, the first through a broadcast
 * with a landing callback, the second by moving the icon itself. The running tweens are kept as
 * members so that they can be stopped on destruction.
 */
#include "game/menu/LevelInfoItem.h"

#include <functional>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/boot/LevelChoice.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/menu/LevelRewards.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"

namespace zorby {

using engine::Vector3;
using L = LevelInfoItem;

namespace {

// Stage types that InitTipInfo handles beside the gold and box types, which come from
// LevelRewards.
constexpr int kGridStage = 3;
constexpr int kSoldierStage = 4;

// Skips a missing object and one already in the wanted state, so SetActive is called only for a
// real change.
void Show(engine::GameObject* go, bool on) {
    if (go && go->activeSelf() != on) go->SetActive(on);
}
void PlaySound(const std::string& path) {
    brisko::SoundManager::Instance().PlaySoundByName(path, false);
}

// The soldier a soldier level unlocks, or none.
const brisko::KnightArmyDefine* UnlockedSoldier(const brisko::BattleStageDefine& stage) {
    // An id of 0 or less counts as no soldier and is never looked up.
    const int64_t id = LevelRewards::ItemValue(stage);
    return id > 0 ? brisko::DataManager::Instance().GetKnightArmyByID(id) : nullptr;
}

}  // namespace

void LevelInfoItem::DeclareFields(engine::FieldTable& t) {
    t.Field("lvbg", &L::lvbg)
        .Field("lvbgBlue", &L::lvbgBlue)
        .Field("lvbgRed", &L::lvbgRed)
        .Field("lvbgGray", &L::lvbgGray)
        .Field("castle", &L::castle)
        .Field("castleBlue", &L::castleBlue)
        .Field("castleRed", &L::castleRed)
        .Field("castleGray", &L::castleGray)
        .Field("displayLv", &L::displayLv)
        .Field("tips", &L::tips)
        .Field("tipIcon", &L::tipIcon)
        .Field("boxEndPos", &L::boxEndPos);
}

void LevelInfoItem::OnInIt(int level) {
    mLevel = level;
    const brisko::BattleStageDefine* stage = brisko::CampaignStage(level);
    // A castle needs a level below MaxStageNum, a stage row and a positive TeamFightTime. It is
    // set before SetLook, which chooses its widgets by it.
    mCastle = level < GlobalConstant::MaxStageNum && stage && stage->TeamFightTime > 0.0f;
    if (tips) {
        engine::Transform* t = tips->transform();
        // Both offsets are added to the tip's current position, so this setup counts on running
        // once per item.
        if (mCastle) t->set_localPosition(t->localPosition() + Vector3(0, kCastleTipRaise, 0));
        // vecEnds is the top of the bob, not the resting place. If the tip rests at y 20 and
        // kBobHeight were 10, it holds 30, and SetTipIcon subtracts the height to get back to 20.
        vecEnds = t->localPosition() + Vector3(0, kBobHeight, 0);
    }
    if (displayLv) displayLv->text = std::to_string(level);

    const int next = brisko::SaveManager::Instance().playerConfig.NextLevel();
    // With the next level at 5, level 4 is blue, 5 is red and 6 is gray.
    SetLook(level > next ? Look::Gray : level == next ? Look::Red : Look::Blue);
    InitTipInfo(level);
}

void LevelInfoItem::SetLook(Look look) {
    mLook = look;
    if (displayLv)
        displayLv->color = brisko::Utils::ColorConvert(look == Look::Gray  ? kGrayText
                                                       : look == Look::Red ? kRedText
                                                                           : kBlueText);
    Show(lvbg.get(), !mCastle);
    Show(castle.get(), mCastle);
    engine::GameObject* set = (mCastle ? castle : lvbg).get();
    if (set) {
        // The next level to play stands out by 10 percent. The other looks write 1.0 back, so a
        // marker that was red shrinks again when its look changes.
        const float s = look == Look::Red ? 1.1f : 1.0f;
        set->transform()->set_localScale(Vector3(s, s, 1.0f));
    }
    const auto& blue = mCastle ? castleBlue : lvbgBlue;
    const auto& red = mCastle ? castleRed : lvbgRed;
    const auto& gray = mCastle ? castleGray : lvbgGray;
    Show(blue.get(), look == Look::Blue);
    Show(red.get(), look == Look::Red);
    Show(gray.get(), look == Look::Gray);
}

void LevelInfoItem::InitTipInfo(int level) {
    // Hidden first, so that each early return below leaves the marker without a tip.
    HideTip();
    const int c = brisko::SaveManager::Instance().playerConfig.curLevelID;
    // With curLevelID at 5, levels below 5 stop here. Level 5 gets through but fails the level > c
    // tests, so tips begin at 6.
    if (c <= 0 || c >= GlobalConstant::MaxStageNum || level < c) return;
    const brisko::BattleStageDefine* stage = brisko::CampaignStage(level);
    if (!stage) return;
    switch (stage->StageType) {
        // The level just completed holds no reward any more: the menu pays it when it opens
        // and flies it from here (FlyGold, FlyBox).
        case LevelRewards::kGoldStage:
            if (level > c) SetTipIcon(GlobalConstant::STAGE_TYPE_ICON_GOLD);
            break;
        case LevelRewards::kBoxStage:
            if (level > c) SetTipIcon(GlobalConstant::STAGE_TYPE_ICON_BOX);
            break;
        case kGridStage:
            if (level > c) SetTipIcon(GlobalConstant::STAGE_TYPE_ICON_GRID);
            break;
        case kSoldierStage:
            // The sprite name uses the icon name up to its first underscore: "archer_01" becomes
            // "tip_archer". A name without one is used whole.
            if (level > c)
                if (const brisko::KnightArmyDefine* soldier = UnlockedSoldier(*stage))
                    SetTipIcon("tip_" + soldier->Icon.substr(0, soldier->Icon.find('_')));
            break;
        default:
            break;
    }
}

bool LevelInfoItem::SetTipIcon(const std::string& sprite) {
    if (!tips || !tipIcon) return false;
    brisko::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, sprite, tipIcon.get());
    // Without a sprite the tip's visibility and motion stay as they were, and the false result
    // tells FlyBox to stop.
    if (!tipIcon->sprite) return false;
    Show(tips.get(), true);
    // The old bob must end before the tip is put back at its lowest point, or it would go on
    // moving the same transform.
    mBob.Kill();
    engine::Transform* t = tips->transform();
    t->set_localPosition(
        Vector3(t->localPosition().x, vecEnds.y - kBobHeight, t->localPosition().z));
    // Loops without end between the lowest point and vecEnds, so it runs until HideTip, a new icon
    // or OnDestroy kills it.
    mBob = engine::Tweens::LocalMoveY(t, vecEnds.y, kBobTime)
               .SetEase(engine::Ease::Linear)
               .SetLoops(-1, engine::LoopType::Yoyo);
    return true;
}

void LevelInfoItem::HideTip() {
    mBob.Kill();
    Show(tips.get(), false);
}

// Looks at the whole hierarchy: a tip that is switched on under a hidden parent counts as not
// shown.
bool LevelInfoItem::tipShown() const {
    return tips && tips->activeInHierarchy();
}

std::string LevelInfoItem::tipSprite() const {
    return tipShown() && tipIcon && tipIcon->sprite ? tipIcon->sprite->name : std::string();
}

void LevelInfoItem::FlyGold(int64_t gold) {
    // InitTipInfo gives a completed level no icon, so it is set here for the flight. The result is
    // ignored, and the gold is announced even if no icon could be shown.
    SetTipIcon(GlobalConstant::STAGE_TYPE_ICON_GOLD);
    PlaySound(GlobalConstant::goldBreakout);
    const Vector3 from = (tips ? tips->transform() : transform())->position();
    // The callback is run by the receiver at a later time, so it holds a Ref and does nothing if
    // this marker has gone by then.
    engine::Ref<LevelInfoItem> self(this);
    std::function<void()> landed = [self] {
        if (self) self->HideTip();
    };
    brisko::EventBus::Broadcast(MsgType::GOLD_LEVEL_FLY_ICON, gold, from, landed);
}

void LevelInfoItem::FlyBox() {
    PlaySound(GlobalConstant::mainChestObtain);
    if (!SetTipIcon(GlobalConstant::STAGE_TYPE_ICON_BOX)) return;
    // The icon leaves its tip, which hides, and flies on its own.
    engine::Transform* icon = tipIcon->transform();
    // Must come before HideTip: while still under the tip, the icon would vanish along with it.
    icon->SetParent(transform(), true);
    HideTip();
    // With nowhere to fly, the icon is hidden by itself, since HideTip no longer covers it after
    // the move to a new parent.
    if (!boxEndPos) {
        Show(icon->gameObject(), false);
        return;
    }
    mBoxFly = engine::Tweens::Move(icon, boxEndPos->position(), kBoxFlyTime)
                  .SetEase(engine::Ease::Linear)
                  .OnComplete([icon = engine::Ref<engine::Transform>(icon)] {
                      // The icon is switched off on arrival, if it still exists.
                      if (icon) icon->gameObject()->SetActive(false);
                  });
}

void LevelInfoItem::OnDestroy() {
    // The bob never ends by itself, and a box may still be in flight, so both are stopped before
    // their transforms go away.
    mBob.Kill();
    mBoxFly.Kill();
}

}  // namespace zorby
