/*
 * Builds a screen of soldier cards in two groups, owned and not owned. OnInit, run from Start,
 * clears the old cards, picks and sorts the table rows, splits them by ownership into two lists,
 * and then sizes the groups and creates the cards from those lists. Cards are copies of goCard,
 * which stays hidden as the template.
 */
#include "game/meta/MainMenuCardCtrl.h"

#include <algorithm>
#include <string>

#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/DataManager.h"
#include "game/meta/CardItem.h"
#include "game/save/SaveManager.h"

namespace zorby {

void MainMenuCardCtrl::DeclareFields(engine::FieldTable& t) {
    t.Field("btnBack", &MainMenuCardCtrl::btnBack)
        .Field("mainContent", &MainMenuCardCtrl::mainContent)
        .Field("acquireContent", &MainMenuCardCtrl::acquireContent)
        .Field("notAcquireContent", &MainMenuCardCtrl::notAcquireContent)
        .Field("notAcquireParent", &MainMenuCardCtrl::notAcquireParent)
        .Field("goCard", &MainMenuCardCtrl::goCard)
        .Field("playArmyCount", &MainMenuCardCtrl::playArmyCount);
}

void MainMenuCardCtrl::Awake() {
    if (btnBack) btnBack->onClick.AddListener([this] { Destroy(gameObject()); });
    // The template itself must not show as a card; CreateCards switches its copies on.
    if (goCard) goCard->SetActive(false);
}

void MainMenuCardCtrl::Start() { OnInit(); }

// Can be called again to refresh, since it removes the old cards and empties both lists before
// filling them.
void MainMenuCardCtrl::OnInit() {
    ClearCards(acquireContent.get());
    ClearCards(notAcquireContent.get());
    mAcquireCard.clear();
    mNotAcquireCard.clear();

    std::vector<brisko::KnightArmyDefine> shown;
    // Missing tables are treated like an empty one and end in the error below. Rows with a
    // DisplayOrder of 0 are left out of the screen and of the total.
    if (const auto& tables = brisko::DataManager::Instance().csvData) {
        for (const auto& row : tables->KnightArmy)
            if (row.DisplayOrder != 0) shown.push_back(row);
    }
    // By now the old cards and lists are gone, so the screen stays empty, while the count text and
    // the layout keep their earlier state.
    if (shown.empty()) {
        engine::Log::Error("can not get playerArmy card data");
        return;
    }
    // Stable, so soldiers sharing a display order keep their table order on every open.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.DisplayOrder < b.DisplayOrder; });
    const auto& config = brisko::SaveManager::Instance().globalConfig;
    // Splitting after the sort keeps both groups in display order. With rows A, B and C, of which
    // A and C are owned, the lists are {A, C} and {B} and the count reads 2/3.
    for (const auto& row : shown) (config.IsOwnCard(row.ID) ? mAcquireCard : mNotAcquireCard).push_back(row);
    if (playArmyCount)
        playArmyCount->text = std::to_string(mAcquireCard.size()) + "/" + std::to_string(shown.size());

    // Works from the sizes of the two lists, not from the card objects, so it can run before the
    // cards exist.
    Layout();
    CreateCards(mAcquireCard, acquireContent.get(), true);
    CreateCards(mNotAcquireCard, notAcquireContent.get(), false);
}

float MainMenuCardCtrl::GroupHeight(const engine::RectTransform* grid, int count) const {
    // An empty group takes no room, not even its padding, so with no owned cards the other group
    // moves to the top.
    if (count <= 0) return 0.0f;
    float cardHeight = 0.0f;
    // The height is read from the template's first child rather than from the template; without a
    // child it counts as 0.
    if (goCard && goCard->transform()->childCount() > 0) {
        if (auto* first = goCard->transform()->GetChild(0)->gameObject()->GetComponent<engine::RectTransform>())
            cardHeight = first->rect().height;
    }
    float top = 0.0f, spacing = 0.0f;
    if (grid) {
        if (auto* layout = grid->gameObject()->GetComponent<engine::GridLayoutGroup>()) {
            top = static_cast<float>(layout->padding.top);
            spacing = layout->spacing.y;
        }
    }
    // Rounds up, so a partly filled row counts as a row: with 3 per row, 6 cards give 2 rows and 7
    // give 3.
    const int rows = (count + kCardsPerRow - 1) / kCardsPerRow;
    return top + spacing + static_cast<float>(rows - 1) * cardHeight;
}

// Stacks the groups vertically. With heights of 600 and 400, the content becomes 600 + 400 + 200 =
// 1200 high and the second group sits at y = -600, its x unchanged.
void MainMenuCardCtrl::Layout() {
    const float owned = GroupHeight(acquireContent.get(), static_cast<int>(mAcquireCard.size()));
    const float others = GroupHeight(notAcquireContent.get(), static_cast<int>(mNotAcquireCard.size()));
    if (mainContent)
        mainContent->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, owned + others + kContentBottom);
    if (notAcquireParent)
        notAcquireParent->set_anchoredPosition(engine::Vector2(notAcquireParent->anchoredPosition().x, -owned));
}

// Spares the template, which may itself be a child of the group; without it no further cards could
// be created.
void MainMenuCardCtrl::ClearCards(engine::RectTransform* group) {
    if (!group) return;
    for (engine::Transform* child : group->transform()->children())
        if (child->gameObject() != goCard.get()) Destroy(child->gameObject());
}

void MainMenuCardCtrl::CreateCards(const std::vector<brisko::KnightArmyDefine>& armies, engine::RectTransform* group,
                                   bool owned) {
    if (!goCard || !group) return;
    for (const auto& army : armies) {
        engine::GameObject* go = engine::Instantiate(goCard.get(), group->transform());
        // The template was hidden in Awake, so its copy is switched on explicitly.
        go->SetActive(true);
        if (auto* card = go->GetComponent<CardItem>()) card->SetCardInfo(army, owned);
    }
}

}  // namespace zorby
