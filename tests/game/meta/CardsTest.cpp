// The army-card screens on their real templates and the built icon atlas: the collection, one
// card, the soldier detail pop-up and the unlocked-card pop-up.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/MsgType.h"
#include "game/core/Utils.h"
#include "game/data/GlobalConstant.h"
#include "game/data/DataManager.h"
#include "game/meta/CardItem.h"
#include "game/meta/ItemArmyInfo.h"
#include "game/meta/MainMenuCardCtrl.h"
#include "game/meta/UnlockCardContrl.h"
#include "game/save/SaveManager.h"
#include "gmock/gmock.h"
#include "tests/game/meta/MetaFixture.h"

using namespace zorby;
using brisko::EventBus;
using brisko::KnightArmyDefine;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ::testing::ElementsAre;
using zorby_test::ExpectNear;

namespace {

// Opens the card screens from their templates over a small hand-made army table and a chosen set
// of owned soldiers, then reads back order, counts, layout, colours, star levels and messages. The
// screens take their data from the DataManager and SaveManager singletons, so ownership is set
// before a screen is opened or rebuilt with OnInit. The pop-ups are driven by OnInit, by taps or
// by bus messages. Layout, input and destruction need engine steps, so the tests step between an
// action and the check that depends on it.
KnightArmyDefine Soldier(int64_t id, const std::string& name, int level, int64_t next, int rarity, int order,
                         int64_t skill, const std::string& icon) {
    KnightArmyDefine a;
    a.ID = id;
    a.SoldierName = name;
    a.QualityLv = level;
    a.LevelUpId = next;
    a.Rarity = rarity;
    a.DisplayOrder = order;
    a.SkillID = skill;
    a.Icon = icon;
    // The stats follow from the star level so that expected texts can be worked out: level 5 gives
    // 500 health, 5 defence, 50 attack and 3 + 5 = 8 for ArmyNum.
    a.MaxHp = 100 * level;
    a.Def = level;
    a.Atk = 10 * level;
    a.AttackSpeed = 1.5f;
    a.ArmyNum = 3 + level;
    a.SoldierDesc = name + " desc";
    return a;
}

// The screens read the built content: the templates and the generated icon atlas.
class Cards : public ::testing::Test {
protected:
    Cards() : t(ZORBY_BUILT_CONTENT) {}
    void SetUp() override {
        EventBus::Reset();
        RegisterGameComponents();
        // The Swordsman rows get the ids 1, 11, 21 up to 71, each naming the next in LevelUpId,
        // with 0 ending the line at 71. Only the first has a DisplayOrder, 3; the others have 0,
        // which keeps them out of the collection.
        auto tables = std::make_unique<brisko::TableData>();
        // A full line of eight star levels whose skill comes at level 5, and single cards of
        // other rarities; display order deliberately differs from table order.
        for (int lv = 1; lv <= 8; ++lv)
            tables->KnightArmy.push_back(Soldier(lv * 10 + 1 - 10, "Swordsman", lv, lv < 8 ? lv * 10 + 1 : 0, 0,
                                                 lv == 1 ? 3 : 0, lv >= 5 ? 1011 : 0,
                                                 "infantry_0" + std::to_string(lv)));
        // With the first Swordsman at 3, the display order is Archer 1, Frost Mage 2, Swordsman 3,
        // Catapult 4 and Spearman 5, that is the ids 2, 5, 1, 4, 3. All four single cards have no
        // next level and no skill.
        tables->KnightArmy.push_back(Soldier(2, "Archer", 1, 0, 1, 1, 0, "archer_01"));
        tables->KnightArmy.push_back(Soldier(5, "Frost Mage", 1, 0, 2, 2, 0, "mage_01"));
        tables->KnightArmy.push_back(Soldier(3, "Spearman", 1, 0, 1, 5, 0, "spearman_01"));
        tables->KnightArmy.push_back(Soldier(4, "Catapult", 1, 0, 1, 4, 0, "catapult_01"));
        // The one skill in the tables, which the Swordsman rows from level 5 on refer to.
        brisko::ArmySkillDefine whirl;
        whirl.ID = 1011;
        whirl.SkillIcon = "head_kind_infantry";
        whirl.SkillDesc = "Spins and knocks back.";
        tables->ArmySkill = {whirl};
        tables->BuildIndexes();
        brisko::DataManager::Instance().csvData = std::move(tables);
        // A fresh config, so that cards owned in an earlier test don't carry over.
        brisko::SaveManager::Instance().globalConfig = brisko::GlobalConfig{};
    }
    void TearDown() override { brisko::DataManager::Instance().csvData.reset(); }

    // Replaces the whole set of owned soldiers. Unused slots hold 0, and the list must not be
    // longer than unlockCards. A screen that is already open needs another OnInit to show the
    // change.
    void Own(std::vector<int64_t> ids) {
        auto& cards = brisko::SaveManager::Instance().globalConfig.unlockCards;
        cards.fill(0);
        std::copy(ids.begin(), ids.end(), cards.begin());
    }
    // Without a parent the object stands at the root of the scene. The result is null when
    // creation failed or when the root object has no T.
    template <class T>
    T* Open(const char* path, engine::Transform* parent = nullptr) {
        GameObject* go = brisko::Utils::CreateGameObjectWithName(path, parent);
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Uses the widget's position as its screen point and gives press and release a frame each, so
    // anything the tap destroys is gone on return. The widget must not be null.
    void Tap(engine::Component* c) {
        engine::Vector3 p = c->transform()->position();
        engine::Input::system().PointerDown(0, Vector2(p.x, p.y));
        t.Step();
        engine::Input::system().PointerUp(0);
        t.Step();
    }
    static std::vector<int64_t> Ids(const std::vector<KnightArmyDefine>& rows) {
        std::vector<int64_t> out;
        for (const auto& r : rows) out.push_back(r.ID);
        return out;
    }
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
    // Looks at every entry in the log, so a test that provokes an error on purpose calls this
    // before doing so.
    void ExpectQuiet() {
        for (const auto& e : t.log().entries()) EXPECT_LT(e.level, engine::LogLevel::Warning) << e.message;
    }

    engine::testing::TestEngine t;
};

// Every card of a group, in child order.
std::vector<CardItem*> CardsIn(const engine::Ref<engine::RectTransform>& group) {
    // Destroyed cards stay among the children until the frame ends. Skipping them keeps a rebuilt
    // group from being counted with its old cards.
    std::vector<CardItem*> out;
    for (auto* child : group->transform()->children())
        if (!child->gameObject()->isDestroying())
            if (auto* c = child->gameObject()->GetComponent<CardItem>()) out.push_back(c);
    return out;
}

}  // namespace

// ---- the collection ----

TEST_F(Cards, TheCollectionSortsSplitsCountsAndLaysOutTheCards) {
    // Everything in the collection except the Archer, given in an order that matches neither the
    // ids nor the DisplayOrder.
    Own({1, 4, 5, 3});
    auto* screen = Open<MainMenuCardCtrl>(MainMenuCardCtrl::kPrefabPath);
    ASSERT_NE(screen, nullptr);
    t.Step();
    EXPECT_THAT(Ids(screen->acquireCard()), ElementsAre(5, 1, 4, 3)) << "by DisplayOrder";
    EXPECT_THAT(Ids(screen->notAcquireCard()), ElementsAre(2));
    // The total is 5 and not the table's 12 rows, because the seven higher Swordsman levels have
    // no DisplayOrder.
    EXPECT_EQ(screen->playArmyCount->text, "4/5");

    std::vector<int64_t> shown;
    // A card wrongly shown as not owned would turn up with a negative id, so one list checks order
    // and ownership together.
    for (auto* c : CardsIn(screen->acquireContent)) shown.push_back(c->isAcquired() ? c->armyId() : -c->armyId());
    EXPECT_THAT(shown, ElementsAre(5, 1, 4, 3));
    auto others = CardsIn(screen->notAcquireContent);
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0]->armyId(), 2);
    EXPECT_FALSE(others[0]->isAcquired());

    // Four owned cards make two rows: top inset + spacing + one card height.
    const float card = screen->goCard->transform()->GetChild(0)->gameObject()->GetComponent<engine::RectTransform>()->rect().height;
    auto* grid = screen->acquireContent->gameObject()->GetComponent<engine::GridLayoutGroup>();
    // The first row adds only the inset and spacing, and each further row adds a card height. Four
    // cards at three a row make two rows, hence one card height.
    const float owned = grid->padding.top + grid->spacing.y + card;
    EXPECT_FLOAT_EQ(screen->notAcquireParent->anchoredPosition().y, -owned);
    // The content is as tall as both groups and a fixed 200. The single not-owned card fills one
    // row, so its group adds only inset and spacing.
    EXPECT_FLOAT_EQ(screen->mainContent->rect().height, owned + grid->padding.top + grid->spacing.y + 200.0f);
    // Three a row: the fourth owned card starts the second row under the first.
    t.Step();
    auto row = CardsIn(screen->acquireContent);
    EXPECT_NEAR(row[3]->transform()->position().x, row[0]->transform()->position().x, 0.5f);
    // The second row must be lower by at least a card's height, with one pixel of tolerance, so
    // the two rows don't overlap.
    EXPECT_LT(row[3]->transform()->position().y, row[0]->transform()->position().y - card + 1.0f);
    // The not-owned cards sit below every owned card.
    EXPECT_LT(others[0]->transform()->position().y + card / 2, row[3]->transform()->position().y - card / 2);

    // A rebuild replaces the cards instead of adding to them.
    Own({1});
    // OnInit reads the ownership again: with only id 1 owned, the five collection cards now split
    // into one and four.
    screen->OnInit();
    t.Step();
    EXPECT_EQ(CardsIn(screen->acquireContent).size(), 1u);
    EXPECT_EQ(CardsIn(screen->notAcquireContent).size(), 4u);
    EXPECT_EQ(screen->playArmyCount->text, "1/5");
    ExpectQuiet();

    // The back button destroys the screen, so it can no longer be found by its name.
    Tap(screen->btnBack.get());
    EXPECT_EQ(GameObject::Find("MainMenuCard(Clone)"), nullptr);
}

TEST_F(Cards, TheHeightOfAGroupFollowsItsRowsAndAnEmptyTableLogs) {
    auto* screen = Open<MainMenuCardCtrl>(MainMenuCardCtrl::kPrefabPath);
    ASSERT_NE(screen, nullptr);
    // The Part's case: card 200 high, inset 20, spacing 10.
    auto* first = screen->goCard->transform()->GetChild(0)->gameObject()->GetComponent<engine::RectTransform>();
    // The height calculation reads the card's size from the template's first child, so changing it
    // here changes the results below.
    first->set_sizeDelta({200, 200});
    auto* grid = screen->acquireContent->gameObject()->GetComponent<engine::GridLayoutGroup>();
    grid->padding.top = 20;
    grid->spacing = {20, 10};
    struct Case {
        int count;
        float height;
    };
    // At three a row the height is 20 + 10 + 200 * (rows - 1). Three cards give 30, four start a
    // second row and give 230, and seven make three rows and give 430. No cards give 0, without
    // inset or spacing.
    for (Case c : {Case{0, 0}, Case{1, 30}, Case{3, 30}, Case{4, 230}, Case{7, 430}}) {
        EXPECT_FLOAT_EQ(screen->GroupHeight(screen->acquireContent.get(), c.count), c.height) << c.count << " cards";
    }

    // Without a DisplayOrder no row belongs to the collection, so the rebuild has nothing to show.
    // It must log the error and still clear the cards from the first build.
    for (auto& row : brisko::DataManager::Instance().csvData->KnightArmy) row.DisplayOrder = 0;
    screen->OnInit();
    t.Step();
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "can not get playerArmy card data"));
    EXPECT_TRUE(screen->acquireCard().empty());
    EXPECT_TRUE(CardsIn(screen->acquireContent).empty());
    EXPECT_TRUE(CardsIn(screen->notAcquireContent).empty());
}

TEST_F(Cards, ACardLooksByRarityAndOwnershipAndOpensTheDetail) {
    auto* screen = Open<MainMenuCardCtrl>(MainMenuCardCtrl::kPrefabPath);
    ASSERT_NE(screen, nullptr);
    t.Step();
    // A separate copy of the card template, switched on by hand, so that SetCardInfo can be called
    // on it again and again without touching the screen's own cards.
    auto* card = engine::Instantiate(screen->goCard.get(), screen->acquireContent->transform())->GetComponent<CardItem>();
    card->gameObject()->SetActive(true);
    // Returns a copy of the row; the id must exist, since the result of the lookup is dereferenced
    // unchecked.
    auto row = [&](int64_t id) { return *brisko::DataManager::Instance().GetKnightArmyByID(id); };
    const engine::Color templatePlate = card->textBg->color;
    struct Case {
        int64_t id;
        bool owned;
        engine::Color plate;
        std::string name, outline;  // "" keeps the template's
        bool grey;
    };
    // All cases reuse one card, so their order matters. The last has rarity 1, which sets no
    // colours, and therefore still shows the plate and name colour of the not-owned case before
    // it, while the grey is taken off again.
    const std::vector<Case> cases = {
        {5, true, card->textBgColor_2, "8cebff", "19384a", false},  // rarity 2
        {1, true, card->textBgColor_0, "B5CFE4", "281902", false},  // rarity 0
        {2, false, card->textBgColor_0, "bcbcbc", "281902", true},  // not owned
        {2, true, card->textBgColor_0, "bcbcbc", "281902", false},  // rarity 1 keeps what it had, ungreyed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.owned ? " owned" : " not owned"));
        card->SetCardInfo(row(c.id), c.owned);
        EXPECT_EQ(card->armyId(), c.id);
        EXPECT_EQ(card->nameText->text, row(c.id).SoldierName);
        ASSERT_NE(card->icon->sprite, nullptr);
        EXPECT_EQ(card->icon->sprite->name, row(c.id).Icon);
        EXPECT_EQ(card->icon->isGrey(), c.grey);
        EXPECT_TRUE(card->textBg->color == c.plate);
        EXPECT_TRUE(card->nameText->color == brisko::Utils::ColorConvert(c.name));
        EXPECT_TRUE(card->nameText->GetComponent<engine::Outline>()->effectColor == brisko::Utils::ColorConvert(c.outline));
    }
    EXPECT_FALSE(templatePlate == card->textBgColor_0) << "the template's own plate differs from the common one";

    // A tap opens the detail of that soldier on its own canvas, without the guide.
    card->SetCardInfo(row(5), true);
    t.Step();
    Tap(card);
    GameObject* info = GameObject::Find("ArmyInfo(Clone)");
    ASSERT_NE(info, nullptr);
    // No parent means the pop-up doesn't hang under the card screen and brings its own canvas.
    EXPECT_EQ(info->transform()->parent(), nullptr);
    EXPECT_EQ(info->GetComponent<ItemArmyInfo>()->playerArmy().ID, 5);
    ExpectQuiet();
}

// ---- the detail pop-up ----

TEST_F(Cards, TheDetailStepsThroughTheLineFromAnyStarLevel) {
    auto* info = Open<ItemArmyInfo>(ItemArmyInfo::kPrefabPath);
    ASSERT_NE(info, nullptr);
    // Opened in the middle of the line on purpose: the pop-up must find the way back to id 1 to
    // map level 1 to 1, level 3 to 21 and so on for all eight levels.
    info->OnInit(21, false);  // the star-3 Swordsman
    EXPECT_EQ(info->armyLevel(), 3);
    EXPECT_EQ(info->armyIdDic().size(), 8u);
    EXPECT_EQ(info->armyIdDic().at(1), 1) << "levels count from the line's first row";
    EXPECT_EQ(info->armyIdDic().at(3), 21);
    EXPECT_EQ(info->titleArmyname->text, "Swordsman");
    EXPECT_EQ(info->armyIconName->text, "Swordsman");
    t.Step();

    // Counts the small stars that are visible, including the effect of their parent being switched
    // off.
    auto smallStars = [&] {
        int lit = 0;
        for (auto& s : info->star1_5) lit += Shown(s) ? 1 : 0;
        return lit;
    };
    struct Expect {
        bool next;
        int64_t id;
        int lit;  // small stars, or 0 with the big star `big`
        int big;
        bool preUsable, nextUsable;
    };
    // Each row starts where the last one ended, so from 21 the taps lead to 31, 21, 11, 1, 1 and
    // 11. The fifth taps the disabled button at the bottom and must change nothing.
    for (Expect e : {Expect{true, 31, 4, 0, true, true}, Expect{false, 21, 3, 0, true, true},
                     Expect{false, 11, 2, 0, true, true}, Expect{false, 1, 1, 0, false, true},
                     Expect{false, 1, 1, 0, false, true},  // already at the bottom
                     Expect{true, 11, 2, 0, true, true}}) {
        SCOPED_TRACE("to " + std::to_string(e.id));
        Tap(e.next ? info->btnNextLevel.get() : info->btnPreLevel.get());
        EXPECT_EQ(info->playerArmy().ID, e.id);
        EXPECT_EQ(info->armyLevel(), info->playerArmy().QualityLv);
        EXPECT_EQ(smallStars(), e.lit);
        EXPECT_TRUE(Shown(info->star5));
        EXPECT_EQ(info->btnPreLevel->interactable, e.preUsable);
        // The cover image over a button is shown exactly when the button can't be used.
        EXPECT_EQ(Shown(info->goPreBtnImg), !e.preUsable);
        EXPECT_EQ(info->btnNextLevel->interactable, e.nextUsable);
        EXPECT_EQ(Shown(info->goNextBtnImg), !e.nextUsable);
        EXPECT_EQ(info->hp->text, std::to_string(100 * info->playerArmy().QualityLv));
    }

    // The top of the line: a single big star, and no way further up.
    for (int64_t id : {51, 61, 71}) {
        // The ids 51, 61 and 71 are levels 6, 7 and 8. Each hides the group of small stars and
        // shows its own big star and neither of the other two.
        info->OnInit(id, false);
        const int level = info->armyLevel();
        EXPECT_FALSE(Shown(info->star5));
        EXPECT_EQ(Shown(info->star6), level == 6);
        EXPECT_EQ(Shown(info->star7), level == 7);
        EXPECT_EQ(Shown(info->star8), level == 8);
    }
    EXPECT_FALSE(info->btnNextLevel->interactable);
    EXPECT_TRUE(Shown(info->goNextBtnImg));
    t.Step();
    // The loop ended on 71, whose next id is 0, so a tap on the disabled button must leave the
    // soldier as it is.
    Tap(info->btnNextLevel.get());
    EXPECT_EQ(info->playerArmy().ID, 71);
    ExpectQuiet();
}

TEST_F(Cards, TheDetailShowsStatsAndTheSkillLearntOrStillToCome) {
    auto* info = Open<ItemArmyInfo>(ItemArmyInfo::kPrefabPath);
    ASSERT_NE(info, nullptr);
    struct Case {
        int64_t id;
        std::string text;
        bool grey;
        std::string skillIcon;  // "" for none
    };
    // A soldier without a skill shows the locked text and no picture. Id 11 is level 2 and shows
    // in grey the skill its line learns at level 5; id 41 is level 5 and has it. Id 3 comes last
    // to show that the picture left by 41 is cleared.
    for (const Case& c : std::vector<Case>{{2, GlobalConstant::SKILL_UNLOCK_INFO, true, ""},
                                           {11, GlobalConstant::SKILL_UNLOCK_INFO, true, "head_kind_infantry"},
                                           {41, "Spins and knocks back.", false, "head_kind_infantry"},
                                           {3, GlobalConstant::SKILL_UNLOCK_INFO, true, ""}}) {
        SCOPED_TRACE(c.id);
        info->OnInit(c.id, false);
        EXPECT_EQ(info->skillDesc->text, c.text);
        EXPECT_EQ(info->skillIcon->isGrey(), c.grey);
        EXPECT_EQ(info->skillIcon->sprite ? info->skillIcon->sprite->name : std::string(), c.skillIcon);
        EXPECT_EQ(info->skillIcon->enabled(), !c.skillIcon.empty()) << "no blank square without a picture";
    }
    info->OnInit(41, false);
    EXPECT_THAT((std::vector<std::string>{info->hp->text, info->defense->text, info->attack->text,
                                          info->attackSpeed->text, info->load->text, info->soldierDesc->text}),
                ElementsAre("500", "5", "50", "1.5", "8", "Swordsman desc"));
    EXPECT_EQ(info->icon->sprite->name, "infantry_05");
    // Checked before the unknown id below, which logs an error on purpose.
    ExpectQuiet();

    info->OnInit(999, false);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "no soldier 999"));
    EXPECT_EQ(info->playerArmy().ID, 41) << "an unknown soldier leaves the pop-up as it was";
}

TEST_F(Cards, ClosingSendsTheBuyGuideOnlyWhenOpenedWithIt) {
    int guides = 0;
    EventBus::Subscribe(MsgType::ShowBuyGuide, this, "rec", std::function<void()>([&] { ++guides; }));
    auto* battle = engine::GameObject::Create("BattleCanvas")->AddComponent<engine::Canvas>();
    struct Case {
        const char* path;
        bool guide, viaBackground;
        int guides;
    };
    // The second argument of OnInit decides whether closing sends the guide message. Both ways of
    // closing are tried for each setting, and the merge variant is placed under the battle canvas.
    for (Case c : {Case{ItemArmyInfo::kPrefabPath, false, false, 0}, Case{ItemArmyInfo::kPrefabPath, false, true, 0},
                   Case{ItemArmyInfo::kMergePrefabPath, true, false, 1}, Case{ItemArmyInfo::kMergePrefabPath, true, true, 1}}) {
        SCOPED_TRACE(std::string(c.path) + (c.viaBackground ? " background" : " close"));
        guides = 0;
        auto* info = Open<ItemArmyInfo>(c.path, c.guide ? battle->transform() : nullptr);
        ASSERT_NE(info, nullptr);
        info->OnInit(1, c.guide);
        // The Ref reads as empty once the object is destroyed, while the raw info pointer must not
        // be used after the pop-up closes.
        engine::Ref<GameObject> popup = info->gameObject();
        t.Step();
        // The background is tapped off the panel, near the bottom edge.
        if (c.viaBackground) {
            engine::Input::system().PointerDown(0, Vector2(360, 40));
            t.Step();
            engine::Input::system().PointerUp(0);
            t.Step();
        } else {
            Tap(info->btnClose.get());
        }
        EXPECT_EQ(guides, c.guides);
        EXPECT_FALSE(popup) << "destroyed";
    }
    ExpectQuiet();
}

// ---- the unlocked card ----

TEST_F(Cards, TheUnlockedCardShowsOnceAndFliesOnGet) {
    // Stands in for the battle screen's canvas, under which the pop-up is placed.
    auto* battle = engine::GameObject::Create("BattleCanvas")->AddComponent<engine::Canvas>();
    auto* pop = Open<UnlockCardContrl>(UnlockCardContrl::kPrefabPath, battle->transform());
    ASSERT_NE(pop, nullptr);
    EXPECT_FALSE(pop->gameObject()->activeSelf());
    int hides = 0;
    EventBus::Subscribe(MsgType::HIDE_GUIDE, this, "rec", std::function<void()>([&] { ++hides; }));
    const Vector3 target(600, 1200, 0);

    // The second round reuses the same pop-up, so the scale, background and flight state changed
    // by the first flight must be restored when it is shown again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int64_t id = round == 0 ? 5 : 2;
        EventBus::Broadcast(MsgType::SHOW_UNLOCK_PANEL, target, id);
        // Neither the id nor the target of this message may stick: the soldier stays the same, the
        // guide is hidden only once a round, and the icon later lands on the first target.
        EventBus::Broadcast(MsgType::SHOW_UNLOCK_PANEL, Vector3(1, 2, 0), int64_t{3});  // dropped: one is shown
        EXPECT_TRUE(pop->gameObject()->activeSelf());
        EXPECT_EQ(pop->soldierID(), id);
        EXPECT_EQ(hides, round + 1);
        EXPECT_EQ(pop->cardIcon->sprite->name, brisko::DataManager::Instance().GetKnightArmyByID(id)->Icon);
        engine::Transform* icon = pop->cardIcon->transform();
        ExpectNear(icon->localScale(), Vector3::one());
        EXPECT_TRUE(Shown(pop->bgGo));
        t.Step();

        Tap(pop->btnGet.get());
        EXPECT_TRUE(pop->isFlying());
        EXPECT_FALSE(Shown(pop->bgGo));
        // Partway through the flight the icon must be turned and smaller than full size; 0.8 s
        // later it must have landed and the pop-up must be hidden.
        t.StepSeconds(0.1f);
        EXPECT_GT(std::abs(icon->localEulerAngles().z), 1.0f) << "spins on its way";
        EXPECT_LT(icon->localScale().x, 1.0f);
        t.StepSeconds(0.8f);
        EXPECT_FALSE(pop->isFlying());
        EXPECT_FALSE(pop->gameObject()->activeSelf());
        // The position can still be read after the pop-up is hidden, because it is only
        // deactivated, not destroyed.
        ExpectNear(icon->position(), target);
    }
    ExpectQuiet();

    // The subscription outlives the scene-load purge and goes with the pop-up.
    EventBus::Purge();
    EXPECT_TRUE(EventBus::HasListeners(MsgType::SHOW_UNLOCK_PANEL));
    engine::Object::Destroy(pop->gameObject());
    // The step completes the destruction, and with it the pop-up's subscription has to go.
    t.Step();
    EXPECT_FALSE(EventBus::HasListeners(MsgType::SHOW_UNLOCK_PANEL));
}

TEST_F(Cards, TheTemplatesLoadWithEveryReferenceSet) {
    auto* screen = Open<MainMenuCardCtrl>(MainMenuCardCtrl::kPrefabPath);
    auto* info = Open<ItemArmyInfo>(ItemArmyInfo::kPrefabPath);
    auto* merge = Open<ItemArmyInfo>(ItemArmyInfo::kMergePrefabPath);
    auto* pop = Open<UnlockCardContrl>(UnlockCardContrl::kPrefabPath);
    ASSERT_TRUE(screen && info && merge && pop);
    EXPECT_TRUE(screen->btnBack && screen->mainContent && screen->acquireContent && screen->notAcquireContent &&
                screen->notAcquireParent && screen->goCard && screen->playArmyCount);
    auto* card = screen->goCard->GetComponent<CardItem>();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->icon && card->nameText && card->textBg && card->button && !card->grayMat.empty());
    EXPECT_NE(card->nameText->GetComponent<engine::Outline>(), nullptr);
    // The two templates share one component, so a reference set in only one of them is caught
    // here.
    for (auto* i : {info, merge}) {
        EXPECT_TRUE(i->titleArmyname && i->armyIconName && i->hp && i->defense && i->attack && i->attackSpeed &&
                    i->load && i->skillDesc && i->soldierDesc && i->btnPreLevel && i->btnNextLevel && i->btnClose &&
                    i->bgBtn && i->goPreBtnImg && i->goNextBtnImg && i->star5 && i->star6 && i->star7 && i->star8 &&
                    i->icon && i->skillIcon && !i->grayMat.empty());
        // The count is asserted first because the loop below would pass without checking anything
        // on an empty list.
        ASSERT_EQ(i->star1_5.size(), 5u);
        for (auto& s : i->star1_5) EXPECT_TRUE(s);
    }
    EXPECT_TRUE(pop->btnGet && pop->bgGo && pop->cardIcon);
    // Gives the new objects a frame to run, so that warnings from their first update are in the
    // log too.
    t.Step();
    ExpectQuiet();
}
