/*
 * Fills a pop-up with one soldier's stats, skill, description and stars, and steps through the
 * other levels of that soldier's line. OnInit looks the soldier up, copies its row into
 * mPlayerArmy, has BuildLevels map star levels to soldier IDs, and calls Show to draw the copy. A
 * tap on a level button goes through StepLevel, which finds the neighbour in that map, replaces
 * the copy and calls Show again. mArmyLevel and mPlayerArmy change together, so the buttons, stars
 * and texts agree on the level.
 */
#include "game/meta/ItemArmyInfo.h"

#include <fmt/format.h>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/sound/SoundManager.h"
#include "game/core/Utils.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/meta/StarRow.h"

namespace zorby {
using brisko::DataManager;

namespace {

// Text references may be unset, in which case the value is dropped and the rest of the pop-up
// still fills.
void SetText(const engine::Ref<engine::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// A level button and its grey cover: greyed buttons do not take taps.
void SetLevelButton(const engine::Ref<engine::Button>& button, const engine::Ref<engine::GameObject>& cover,
                    bool usable) {
    // The button is used without a null check, so callers test it first; the cover may be unset.
    button->interactable = usable;
    SetActive(cover, !usable);
}

}  // namespace

void ItemArmyInfo::DeclareFields(engine::FieldTable& t) {
    t.Field("titleArmyname", &ItemArmyInfo::titleArmyname)
        .Field("armyIconName", &ItemArmyInfo::armyIconName)
        .Field("hp", &ItemArmyInfo::hp)
        .Field("defense", &ItemArmyInfo::defense)
        .Field("attack", &ItemArmyInfo::attack)
        .Field("attackSpeed", &ItemArmyInfo::attackSpeed)
        .Field("load", &ItemArmyInfo::load)
        .Field("skillDesc", &ItemArmyInfo::skillDesc)
        .Field("soldierDesc", &ItemArmyInfo::soldierDesc)
        .Field("btnPreLevel", &ItemArmyInfo::btnPreLevel)
        .Field("btnNextLevel", &ItemArmyInfo::btnNextLevel)
        .Field("btnClose", &ItemArmyInfo::btnClose)
        .Field("bgBtn", &ItemArmyInfo::bgBtn)
        .Field("goPreBtnImg", &ItemArmyInfo::goPreBtnImg)
        .Field("goNextBtnImg", &ItemArmyInfo::goNextBtnImg)
        .Field("star1_5", &ItemArmyInfo::star1_5)
        .Field("star5", &ItemArmyInfo::star5)
        .Field("star6", &ItemArmyInfo::star6)
        .Field("star7", &ItemArmyInfo::star7)
        .Field("star8", &ItemArmyInfo::star8)
        .Field("icon", &ItemArmyInfo::icon)
        .Field("skillIcon", &ItemArmyInfo::skillIcon)
        .Field("grayMat", &ItemArmyInfo::grayMat);
}

void ItemArmyInfo::Awake() {
    if (btnPreLevel) btnPreLevel->onClick.AddListener([this] { OnPreLevel(); });
    if (btnNextLevel) btnNextLevel->onClick.AddListener([this] { OnNextLevel(); });
    if (btnClose) btnClose->onClick.AddListener([this] { OnClose(); });
    if (bgBtn) bgBtn->onClick.AddListener([this] { OnClose(); });
}

// Looks the soldier up before changing anything but the guide flag. With an unknown ID the level
// map is not built, so on a fresh pop-up a level tap finds no neighbour and changes nothing.
void ItemArmyInfo::OnInit(int64_t armyId, bool showGuide) {
    mShowGuide = showGuide;
    const brisko::KnightArmyDefine* army = DataManager::Instance().GetKnightArmyByID(armyId);
    if (!army) {
        engine::Log::Error("ItemArmyInfo: no soldier " + std::to_string(armyId) + " to show");
        return;  // the pop-up stays closable with its empty texts
    }
    // Show and its helpers read this copy rather than the table row, so it has to be set before
    // Show runs.
    mPlayerArmy = *army;
    mArmyLevel = army->QualityLv;
    SetText(titleArmyname, army->SoldierName);
    SetText(armyIconName, army->SoldierName);
    BuildLevels(*army);
    Show();
}

// The map is keyed by star level from the line's first row, so stepping from a soldier of any
// level lands on the neighbouring levels of the same line.
void ItemArmyInfo::BuildLevels(const brisko::KnightArmyDefine& army) {
    // Starts from the shown soldier itself, then prefers the level 1 row of the same name. If
    // there is no such row, the map begins at the shown level and holds what follows it.
    mArmyIdDic.clear();
    const brisko::KnightArmyDefine* row = &army;
    for (const auto& other : DataManager::Instance().csvData->KnightArmy) {
        if (other.SoldierName == army.SoldierName && other.QualityLv == 1) {
            row = &other;
            break;
        }
    }
    // A chain that loops or repeats a level ends there instead of running on.
    while (row && !mArmyIdDic.contains(row->QualityLv)) {
        // For example, with rows 101, 102 and 103 at levels 1, 2 and 3, opening on 102 starts at
        // 101 and gives {1: 101, 2: 102, 3: 103}.
        mArmyIdDic[row->QualityLv] = row->ID;
        // A LevelUpId of zero or less marks the end of the line; a failed lookup gives null and
        // ends the walk as well.
        row = row->LevelUpId > 0 ? DataManager::Instance().GetKnightArmyByID(row->LevelUpId) : nullptr;
    }
    // Both the level and the ID must match: two soldiers can share a name and a level, and the
    // walk may have gone through the other one.
    if (!mArmyIdDic.contains(army.QualityLv) || mArmyIdDic.at(army.QualityLv) != army.ID) {
        // The line does not lead to the shown soldier: it alone is its level.
        engine::Log::Warning("ItemArmyInfo: soldier " + std::to_string(army.ID) + " is not on its line's chain");
        mArmyIdDic = {{army.QualityLv, army.ID}};
    }
}

// Redraws everything that depends on the level from mPlayerArmy. The two name texts are set in
// OnInit instead, since the steps stay within one line.
void ItemArmyInfo::Show() {
    const auto& army = mPlayerArmy;
    if (icon) brisko::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, army.Icon, icon.get());
    SetText(hp, std::to_string(army.MaxHp));
    SetText(defense, std::to_string(army.Def));
    SetText(attack, std::to_string(army.Atk));
    SetText(attackSpeed, fmt::format("{}", army.AttackSpeed));
    SetText(load, std::to_string(army.ArmyNum));
    SetText(soldierDesc, army.SoldierDesc);
    ShowSkill();
    ShowLevelButtons();
    ShowStars();
}

void ItemArmyInfo::ShowSkill() {
    const auto& army = mPlayerArmy;
    // A level without its skill yet shows the skill the line learns later, greyed.
    int64_t skillId = army.SkillID;
    // Borrows the first skill found in table order among rows of the same name. Only the local
    // skillId changes; mPlayerArmy.SkillID stays as it was and later decides whether the skill
    // counts as learnt.
    if (skillId <= 0) {
        for (const auto& row : DataManager::Instance().csvData->KnightArmy) {
            if (row.SoldierName == army.SoldierName && row.SkillID > 0) {
                skillId = row.SkillID;
                break;
            }
        }
    }
    const brisko::ArmySkillDefine* skill = skillId > 0 ? DataManager::Instance().GetArmySkillByID(skillId) : nullptr;
    const std::string iconName = skill ? skill->SkillIcon : std::string();
    // Reloads the picture only when its name changes, so stepping between levels with the same
    // skill keeps the sprite. The old sprite is cleared first, or a level without a picture would
    // go on showing the previous one.
    if (skillIcon && iconName != mSkillIconName) {
        mSkillIconName = iconName;
        skillIcon->sprite.reset();
        if (!iconName.empty()) brisko::Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, iconName, skillIcon.get());
    }
    // Without a picture the plate shows only the text rather than a blank square.
    if (skillIcon) skillIcon->set_enabled(skillIcon->sprite != nullptr);
    // Tests the row's own skill, not the borrowed one: a level with SkillID 0 shows the later
    // skill's picture in grey with the unlock hint as its text.
    const bool learnt = army.SkillID > 0;
    if (learnt) SetText(skillDesc, skill ? skill->SkillDesc : std::string());
    else SetText(skillDesc, GlobalConstant::SKILL_UNLOCK_INFO);
    // Set on both paths, because a step up from an unlearnt level must also take the grey material
    // off again.
    if (skillIcon) skillIcon->material = learnt ? std::string() : grayMat;
}

// Does nothing unless both buttons are set, so a layout lacking one of them leaves the other and
// its cover as they are.
void ItemArmyInfo::ShowLevelButtons() {
    if (!btnPreLevel || !btnNextLevel) return;
    const int level = mPlayerArmy.QualityLv;
    SetLevelButton(btnPreLevel, goPreBtnImg, level != 1);
    SetLevelButton(btnNextLevel, goNextBtnImg, level != kMaxLevel);
}

void ItemArmyInfo::ShowStars() {
    StarRow{star5.get(), &star1_5, star6.get(), star7.get(), star8.get()}.Show(mPlayerArmy.QualityLv);
}

void ItemArmyInfo::OnPreLevel() { StepLevel(-1); }
void ItemArmyInfo::OnNextLevel() { StepLevel(+1); }

// Level and soldier are replaced only after both lookups succeed, so a failed step leaves the
// pop-up as it was. At level 8 a step up asks for 9 and returns before the click sound.
void ItemArmyInfo::StepLevel(int delta) {
    const int level = mArmyLevel + delta;
    if (level < 1 || level > kMaxLevel) return;
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    auto it = mArmyIdDic.find(level);
    if (it == mArmyIdDic.end()) return;  // the line ends before that level
    const brisko::KnightArmyDefine* army = DataManager::Instance().GetKnightArmyByID(it->second);
    if (!army) return;  // logged by the lookup
    mArmyLevel = level;
    mPlayerArmy = *army;
    Show();
}

void ItemArmyInfo::OnClose() {
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    // The flag is read before it is cleared, and the message goes out before the object is
    // destroyed.
    if (mShowGuide) brisko::EventBus::Broadcast(MsgType::ShowBuyGuide);
    mShowGuide = false;  // a second tap in the same frame must not repeat the guide
    Destroy(gameObject());
}

}  // namespace zorby
