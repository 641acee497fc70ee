#pragma once
// The card collection screen: every displayable soldier as a card, the owned ones first, with
// how many of them the player owns.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/data/TableRecords.h"

namespace engine {
class Button;
class FieldTable;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace zorby {

class MainMenuCardCtrl : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MainMenuCardCtrl";
    static constexpr const char* kPrefabPath = "Prefabs/UI/MainMenuCard";
    static constexpr int kCardsPerRow = 3;
    static constexpr float kContentBottom = 200.0f;  // room below the last group
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Button> btnBack;
    engine::Ref<engine::RectTransform> mainContent;       // holds both groups
    engine::Ref<engine::RectTransform> acquireContent;    // grid of the owned cards
    engine::Ref<engine::RectTransform> notAcquireContent; // grid of the others
    engine::Ref<engine::RectTransform> notAcquireParent;  // moved down below the owned group
    engine::Ref<engine::GameObject> goCard;               // the card template (kept hidden)
    engine::Ref<engine::Text> playArmyCount;              // "owned/displayable"

    // Rebuilds the screen from the soldier table and the owned cards.
    void OnInit();

    // The soldiers of each group, in display order.
    const std::vector<brisko::KnightArmyDefine>& acquireCard() const { return mAcquireCard; }
    const std::vector<brisko::KnightArmyDefine>& notAcquireCard() const { return mNotAcquireCard; }
    // Height the layout gave a group of `count` cards in `grid`.
    float GroupHeight(const engine::RectTransform* grid, int count) const;

    void Awake() override;
    void Start() override;

private:
    void ClearCards(engine::RectTransform* group);
    void CreateCards(const std::vector<brisko::KnightArmyDefine>& armies, engine::RectTransform* group, bool owned);
    void Layout();

    std::vector<brisko::KnightArmyDefine> mAcquireCard, mNotAcquireCard;
};

}  // namespace zorby
