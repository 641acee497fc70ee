/*
 * Fills a soldier card from its table record and opens the detail pop-up on a tap. SetCardInfo
 * stores the soldier's id and ownership, sets name and icon, and picks the look that SetLook
 * applies to plate, name and outline. OnClick later reads the stored id, so the card has to be
 * filled before a tap can open the right soldier. Unset widgets are skipped.
 */
#include "game/meta/CardItem.h"

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/sound/SoundManager.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableRecords.h"
#include "game/meta/ItemArmyInfo.h"

namespace zorby {
using brisko::Utils;

void CardItem::DeclareFields(engine::FieldTable& t) {
    t.Field("icon", &CardItem::icon)
        .Field("nameText", &CardItem::nameText)
        .Field("textBg", &CardItem::textBg)
        .Field("button", &CardItem::button)
        .Field("textBgSprite_0", &CardItem::textBgSprite_0)
        .Field("textBgSprite_2", &CardItem::textBgSprite_2)
        .Field("textBgColor_0", &CardItem::textBgColor_0)
        .Field("textBgColor_2", &CardItem::textBgColor_2)
        .Field("grayMat", &CardItem::grayMat);
}

void CardItem::Awake() {
    if (button) button->onClick.AddListener([this] { OnClick(); });
}

void CardItem::SetCardInfo(const brisko::KnightArmyDefine& army, bool isAcquired) {
    mArmyId = army.ID;
    mIsAcquired = isAcquired;
    if (nameText) nameText->text = army.SoldierName;
    if (icon) Utils::LoadSpriteFromAltas(GlobalConstant::ARMY_ICON_ATLA, army.Icon, icon.get());
    // A card not owned gets the common plate whatever its rarity, so a rare soldier's plate shows
    // only once it is owned.
    if (!isAcquired) {
        if (icon) icon->material = grayMat;
        SetLook(false, "bcbcbc", "281902");
        return;
    }
    // A card may be filled again after its soldier is won, so the grey has to be taken off. The
    // comparison leaves a different material on the icon untouched.
    if (icon && icon->material == grayMat) icon->material.clear();
    // Other rarities keep the plate the template was drawn with.
    if (army.Rarity == 2) SetLook(true, "8cebff", "19384a");
    else if (army.Rarity == 0) SetLook(false, "B5CFE4", "281902");
}

void CardItem::SetLook(bool rare, const std::string& nameColor, const std::string& outlineColor) {
    if (textBg) {
        textBg->sprite = rare ? textBgSprite_2 : textBgSprite_0;
        textBg->color = rare ? textBgColor_2 : textBgColor_0;
    }
    // The plate is already done at this point; only the name and its outline depend on the text.
    // The outline is optional and is looked up on the name's own object.
    if (!nameText) return;
    nameText->color = Utils::ColorConvert(nameColor);
    if (auto* outline = nameText->GetComponent<engine::Outline>()) outline->effectColor = Utils::ColorConvert(outlineColor);
}

void CardItem::OnClick() {
    brisko::SoundManager::Instance().PlaySoundByName(GlobalConstant::ui_click, false);
    // The pop-up opens for cards not owned as well, as ownership is not checked here.
    engine::GameObject* go = Utils::CreateGameObjectWithName(kInfoPrefabPath, nullptr);
    if (!go) return;  // logged by the loader
    if (auto* info = go->GetComponent<ItemArmyInfo>()) info->OnInit(mArmyId, false);
}

}  // namespace zorby
