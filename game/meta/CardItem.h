#pragma once
// One soldier card of the collection: icon, name on a plate coloured by rarity, greyed while
// the player does not own it; a tap opens the soldier's detail pop-up.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class FieldTable;
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace brisko {
struct KnightArmyDefine;
}

namespace zorby {

class CardItem : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CardItem";
    static constexpr const char* kInfoPrefabPath = "Prefabs/UI/ArmyInfo";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Image> icon;
    engine::Ref<engine::Text> nameText;  // carries the outline
    engine::Ref<engine::Image> textBg;   // the plate behind the name
    engine::Ref<engine::Button> button;
    // Plate looks of the common (0) and the rare (2) cards; the sprite may be unset, the
    // colour always tints the plate.
    std::shared_ptr<engine::Sprite> textBgSprite_0, textBgSprite_2;
    engine::Color textBgColor_0 = engine::Color::white(), textBgColor_2 = engine::Color::white();
    std::string grayMat;  // the material a card not owned draws its icon with

    // Shows a soldier, in colour when owned.
    void SetCardInfo(const brisko::KnightArmyDefine& army, bool isAcquired);
    // The tap: opens the detail pop-up of this card's soldier.
    void OnClick();

    int64_t armyId() const { return mArmyId; }
    bool isAcquired() const { return mIsAcquired; }

    void Awake() override;

private:
    // The plate with sprite and colour of rarity 0 or 2, the name and outline colours.
    void SetLook(bool rare, const std::string& nameColor, const std::string& outlineColor);

    int64_t mArmyId = 0;
    bool mIsAcquired = false;
};

}  // namespace zorby
