#pragma once
// The soldier detail pop-up: a soldier's stats, skill and description at one star level, with
// buttons to step through the other star levels of its line.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/TableRecords.h"

namespace engine {
class Button;
class FieldTable;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace zorby {

class ItemArmyInfo : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ItemArmyInfo";
    static constexpr const char* kPrefabPath = "Prefabs/UI/ArmyInfo";
    static constexpr const char* kMergePrefabPath = "Prefabs/Runner/UI/MergeArmyInfo";
    static constexpr int kMaxLevel = 8;
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Text> titleArmyname, armyIconName;
    engine::Ref<engine::Text> hp, defense, attack, attackSpeed, load;
    engine::Ref<engine::Text> skillDesc, soldierDesc;
    engine::Ref<engine::Button> btnPreLevel;
    engine::Ref<engine::Button> btnNextLevel;  // optional
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Button> bgBtn;  // the dimmed background also closes
    engine::Ref<engine::GameObject> goPreBtnImg, goNextBtnImg;  // grey covers of the level buttons
    std::vector<engine::Ref<engine::GameObject>> star1_5;       // the five small stars
    engine::Ref<engine::GameObject> star5;                      // the group holding them
    engine::Ref<engine::GameObject> star6, star7, star8;        // the single big stars
    engine::Ref<engine::Image> icon, skillIcon;
    std::string grayMat;  // the material of a skill not learnt yet

    // Shows a soldier; `showGuide`: the purchase guide continues once the pop-up closes.
    void OnInit(int64_t armyId, bool showGuide);
    // One star level down or up the soldier's line.
    void OnPreLevel();
    void OnNextLevel();
    // Closes the pop-up (the close button and the background).
    void OnClose();

    int armyLevel() const { return mArmyLevel; }
    const brisko::KnightArmyDefine& playerArmy() const { return mPlayerArmy; }
    // Star level -> soldier ID of the shown soldier's line.
    const std::map<int, int64_t>& armyIdDic() const { return mArmyIdDic; }

    void Awake() override;

private:
    void BuildLevels(const brisko::KnightArmyDefine& army);
    void Show();
    void ShowSkill();
    void ShowLevelButtons();
    void ShowStars();
    void StepLevel(int delta);

    int mArmyLevel = 1;
    brisko::KnightArmyDefine mPlayerArmy;
    std::map<int, int64_t> mArmyIdDic;
    std::string mSkillIconName;
    bool mShowGuide = false;
};

}  // namespace zorby
