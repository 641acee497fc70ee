// The pop-ups of the battle screen, each driven from its real template: the drag hint on a
// dragged stack, the new-soldier card and the kill-gold pop-up.
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/MsgType.h"
#include "game/core/ObjectPool.h"
#include "game/data/DataManager.h"
#include "game/meta/BattleShowGoldController.h"
#include "game/meta/KnightStarInfoController.h"
#include "game/meta/ObtainNewArmyController.h"
#include "game/meta/TweenCanvasAlpha.h"
#include "game/save/SaveManager.h"
#include "gmock/gmock.h"
#include "tests/game/meta/MetaFixture.h"

using namespace zorby;
using brisko::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using zorby_test::ExpectNear;
using zorby_test::MetaTest;

namespace {

// Gives each test a canvas, a table with a single soldier and a default save configuration. The
// table and configuration live in singletons that outlast a test, so SetUp replaces both, and
// without that an unlocked camp from one test would leak into the next.
class Popups : public MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        auto tables = std::make_unique<brisko::TableData>();
        brisko::KnightArmyDefine archer;
        archer.ID = 203;
        archer.SoldierName = "Archer";
        archer.QualityLv = 3;
        archer.Icon = "archer_03";
        tables->KnightArmy = {archer};
        // The indexes are built from the rows, so this has to come after KnightArmy is filled.
        tables->BuildIndexes();
        brisko::DataManager::Instance().csvData = std::move(tables);
        brisko::SaveManager::Instance().globalConfig = brisko::GlobalConfig{};
        canvas = MakeCanvas("BattleCanvas");
    }
    void TearDown() override { brisko::DataManager::Instance().csvData.reset(); }

    // Instantiates a template under the canvas and returns its T. A failed load is recorded with
    // EXPECT, since ASSERT cannot be used in a function that returns a value; callers therefore
    // check for null before using the result.
    template <class T>
    T* Place(const char* path) {
        GameObject* go = engine::Instantiate(engine::Resources::LoadPrefab(path), canvas->transform());
        EXPECT_NE(go, nullptr) << path;
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Every broadcast of the events the pop-ups send, as readable lines.
    void Record() {
        // The handlers append to `sent` in order of arrival, so comparing the list checks order
        // and count as well as content. Soldier 203 bought for cell 7 reads "buy 203 @7".
        EventBus::Subscribe(MsgType::BUY_SOLDIER, this, "rec", std::function<void(int64_t, int)>([this](int64_t id, int cell) {
                                sent.push_back("buy " + std::to_string(id) + " @" + std::to_string(cell));
                            }));
        EventBus::Subscribe(MsgType::CAMP_CREATE_SOLDIER, this, "rec", std::function<void(int64_t)>([this](int64_t id) {
                                sent.push_back("camp " + std::to_string(id));
                            }));
        EventBus::Subscribe(MsgType::ShowCanMergeEffect, this, "rec", std::function<void(bool)>([this](bool on) {
                                sent.push_back(on ? "merge hints" : "no merge hints");
                            }));
    }
    // Looks at the whole parent chain, so an object that is active itself but sits under a hidden
    // parent counts as not shown. An empty reference also gives false.
    static bool Shown(const engine::Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

    engine::Canvas* canvas = nullptr;
    std::vector<std::string> sent;
};

}  // namespace

// ---- the drag hint ----

TEST_F(Popups, TheStarHintLightsTheSmallStarsUpToFiveAndOneBigStarAbove) {
    auto* hint = Place<KnightStarInfoController>(KnightStarInfoController::kPrefabPath);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->gameObject()->activeSelf()) << "hidden until a stack is picked up";
    GameObject* stack = GameObject::Create("AllyCell3");

    struct Case {
        int level;
        bool group;
        int smallLit;
        int big;  // 6, 7, 8 or 0
    };
    // The order mixes the two kinds of display on purpose of coverage: level 3 after 8 must put
    // out the big star, and level 7 after 3 must hide the small row. Level 7 comes last because
    // the check after the loop relies on it.
    for (Case c : {Case{1, true, 1, 0}, Case{5, true, 5, 0}, Case{6, false, 0, 6}, Case{8, false, 0, 8},
                   Case{3, true, 3, 0}, Case{7, false, 0, 7}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        EventBus::Broadcast(MsgType::SHOW_STAR_INFO, stack->transform(), c.level);
        EXPECT_TRUE(hint->gameObject()->activeSelf());
        EXPECT_EQ(Shown(hint->star1_5), c.group);
        int lit = 0;
        // activeSelf ignores the hidden parent, so small stars may still count as lit while a big
        // star is showing. That is why the number is compared only when the group is visible.
        for (auto& s : hint->stars) lit += s->activeSelf() ? 1 : 0;
        if (c.group) {
            EXPECT_EQ(lit, c.smallLit);
        }
        EXPECT_EQ(Shown(hint->star6), c.big == 6);
        EXPECT_EQ(Shown(hint->star7), c.big == 7);
        EXPECT_EQ(Shown(hint->star8), c.big == 8);
    }
    // Beyond the table's last level the row stays as it was (star 7 here).
    EventBus::Broadcast(MsgType::SHOW_STAR_INFO, stack->transform(), 9);
    EXPECT_TRUE(Shown(hint->star7));
}

TEST_F(Popups, TheStarHintFollowsTheStackAndShowsMergeSwapOrGoldOnlyWhileDragging) {
    auto* hint = Place<KnightStarInfoController>(KnightStarInfoController::kPrefabPath);
    ASSERT_NE(hint, nullptr);
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    GameObject* stack = GameObject::Create("AllyCell3");
    stack->transform()->set_position({0, 0, 10});
    // The order is merge, swap, gold. Comparing all three together also catches a sign left on
    // when another one takes over.
    auto signs = [&] {
        return std::vector<bool>{Shown(hint->mergeSign), Shown(hint->exchangeSign), Shown(hint->recycleGold)};
    };
    // The panel's point on the overlay is the stack's screen point.
    auto expectOnStack = [&] {
        // The expected point is computed afresh from the stack's current position at each call, so
        // the same check serves after every move.
        Vector3 screen = cam->WorldToScreenPoint(stack->transform()->position());
        Vector3 panel = hint->infoBg->transform()->position();
        EXPECT_NEAR(panel.x, screen.x, 0.5f);
        EXPECT_NEAR(panel.y, screen.y, 0.5f);
    };

    // Nothing is dragged yet: hover messages change nothing.
    EventBus::Broadcast(MsgType::SHOW_MERGE_STATE, true);
    EventBus::Broadcast(MsgType::RECYCLE_GOLD, 40);
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    EXPECT_THAT(signs(), ElementsAre(false, false, false));

    EventBus::Broadcast(MsgType::SHOW_STAR_INFO, stack->transform(), 2);
    expectOnStack();
    EventBus::Broadcast(MsgType::SHOW_MERGE_STATE, true);
    EXPECT_THAT(signs(), ElementsAre(true, false, false));
    // False means the stack can be swapped but not merged, so this shows the exchange sign instead
    // of hiding everything.
    EventBus::Broadcast(MsgType::SHOW_MERGE_STATE, false);
    EXPECT_THAT(signs(), ElementsAre(false, true, false));
    EventBus::Broadcast(MsgType::RECYCLE_GOLD, 40);
    EXPECT_THAT(signs(), ElementsAre(false, false, true));
    EXPECT_EQ(hint->goldNumber->text, "40");
    // Going back to a merge must also empty the gold text, not just hide its sign.
    EventBus::Broadcast(MsgType::SHOW_MERGE_STATE, true);
    EXPECT_THAT(signs(), ElementsAre(true, false, false));
    EXPECT_EQ(hint->goldNumber->text, "");

    // No message is sent for the moves: the panel has to pick up the new position by itself during
    // the step. The second move changes the depth as well.
    stack->transform()->set_position({3, -2, 10});
    t.Step();
    expectOnStack();
    stack->transform()->set_position({-4, 5, 12});
    t.Step();
    expectOnStack();

    EventBus::Broadcast(MsgType::HIDE_MERGE_STATE);
    EXPECT_THAT(signs(), ElementsAre(false, false, false));
    EventBus::Broadcast(MsgType::HIDE_STAR_INFO);
    EXPECT_FALSE(hint->gameObject()->activeSelf());
    // Once the hint has let go of the stack, the late gold message below must not bring its sign
    // back.
    EXPECT_EQ(hint->dragAllyTran(), nullptr);
    EventBus::Broadcast(MsgType::RECYCLE_GOLD, 40);
    EXPECT_FALSE(Shown(hint->recycleGold));

    // The subscriptions outlive the scene-load purge and go with the panel.
    EventBus::Purge();
    EXPECT_TRUE(EventBus::HasListeners(MsgType::SHOW_STAR_INFO));
    // Destruction completes during the next step, so the listeners are checked only after it.
    engine::Object::Destroy(hint->gameObject());
    t.Step();
    EXPECT_FALSE(EventBus::HasListeners(MsgType::SHOW_STAR_INFO));
}

// ---- the new soldier card ----

TEST_F(Popups, TheNewSoldierCardShowsTheSoldierAndItsShineAfterTheFlip) {
    auto* card = Place<ObtainNewArmyController>(ObtainNewArmyController::kPrefabPath);
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->gameObject()->activeSelf());

    // The arguments are the soldier's ID, the grid cell and the position of the camp button. ID
    // 203 is the row added in SetUp, whose QualityLv of 3 should light the first three of the
    // eight stars.
    EventBus::Broadcast(MsgType::SHOW_ARMY_INFO, int64_t{203}, 7, Vector3(300, 100, 0));
    EXPECT_TRUE(card->gameObject()->activeSelf());
    EXPECT_TRUE(card->getBtn->gameObject()->activeSelf());
    EXPECT_EQ(card->armyName->text, "Archer");
    std::vector<bool> stars;
    for (int i = 0; i < card->starPoint->childCount(); ++i) stars.push_back(card->starPoint->GetChild(i)->gameObject()->activeSelf());
    EXPECT_THAT(stars, ElementsAre(true, true, true, false, false, false, false, false));
    // The icon comes from the army atlas by the row's Icon name (the atlas is built content, so
    // the plain content folder reports it missing for exactly that sprite).
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "ArmyIconAtlas:SpriteName:archer_03"));

    EXPECT_EQ(card->effect(), nullptr);
    t.StepSeconds(0.2f);
    EXPECT_EQ(card->effect(), nullptr) << "the shine waits for the flip";
    // Brings the total to 0.45 s. The shine must appear somewhere between 0.2 s and here, which
    // leaves room for small changes to the flip.
    t.StepSeconds(0.25f);
    ASSERT_NE(card->effect(), nullptr);
    EXPECT_EQ(card->effect()->transform()->parent(), card->transform());

    card->OnGetClick();
    t.Step();
    EXPECT_EQ(card->effect(), nullptr);
    EXPECT_FALSE(card->gameObject()->activeSelf());

    // An unknown soldier is logged; the card still opens so the purchase is not lost.
    EventBus::Broadcast(MsgType::SHOW_ARMY_INFO, int64_t{999}, 2, Vector3::zero());
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "no soldier 999"));
    EXPECT_TRUE(card->gameObject()->activeSelf());
    // The name must be emptied, or the card would still read "Archer" from the previous opening.
    EXPECT_EQ(card->armyName->text, "");
}

TEST_F(Popups, TheCardHandsItsSoldierToTheCellOrTheCampAndFliesOnlyIntoAnUnlockedCamp) {
    // One way of closing the card and its expected outcome. A cell of -1 sends the soldier to the
    // camp, and other values name a grid cell. `sent` lists the broadcasts in order, and `flies`
    // tells whether the icon travels to the camp button before the card closes.
    struct Case {
        const char* name;
        int cell;
        bool campUnlocked;
        bool tapBackground;
        std::vector<std::string> sent;
        bool flies;
    };
    const std::vector<Case> cases = {
        {"get, grid cell", 7, true, false, {"buy 203 @7", "merge hints"}, false},
        {"get, camp still locked", -1, false, false, {"camp 203"}, false},
        {"get, camp open", -1, true, false, {"camp 203"}, true},
        {"background, camp open", -1, true, true, {"camp 203"}, false},
        {"background, grid cell", 4, false, true, {"buy 203 @4", "merge hints"}, false},
    };
    auto* card = Place<ObtainNewArmyController>(ObtainNewArmyController::kPrefabPath);
    ASSERT_NE(card, nullptr);
    Record();
    const Vector3 campButton(250, -560, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        // Set before the card opens, so the whole round runs with the camp in this state.
        brisko::SaveManager::Instance().globalConfig.unlockedCamp = c.campUnlocked;
        EventBus::Broadcast(MsgType::SHOW_ARMY_INFO, int64_t{203}, c.cell, campButton);
        t.Step();
        // Taps: the GET button sits below the card's centre; the background is anywhere off the card.
        Press(ScreenAt(c.tapBackground ? Vector2(0, 500) : Vector2(0, -230)));
        Release();
        // Exact equality also proves that a single tap hands the soldier over just once.
        EXPECT_EQ(sent, c.sent);
        EXPECT_FALSE(card->getBtn->gameObject()->activeSelf());
        EXPECT_EQ(card->isFlying(), c.flies);
        EXPECT_EQ(card->gameObject()->activeSelf(), c.flies) << "closes at once unless it flies";
        if (!c.flies) continue;

        engine::Transform* icon = card->armyIcon->transform();
        // Early in the flight the icon must already be turned and smaller than full size; the end
        // state is checked further down.
        t.StepSeconds(0.1f);
        EXPECT_GT(std::abs(icon->localEulerAngles().z), 1.0f) << "spins on its way";
        EXPECT_LT(icon->localScale().x, 1.0f);
        // A tap on the background during the flight does not hand the soldier on again.
        Press(ScreenAt({0, 500}));
        Release();
        EXPECT_EQ(sent, c.sent);
        // Together with the 0.1 s above and the frames of the extra tap, more than 0.9 s has
        // passed, by which time the flight must be over and the card closed.
        t.StepSeconds(0.8f);
        EXPECT_FALSE(card->isFlying());
        EXPECT_FALSE(card->gameObject()->activeSelf());
        ExpectNear(icon->position(), campButton);
        EXPECT_NEAR(icon->localScale().x, 0.0f, 1e-4f);
    }

    // The next card starts upright, full size and centred, however the last one left.
    EventBus::Broadcast(MsgType::SHOW_ARMY_INFO, int64_t{203}, 1, campButton);
    engine::Transform* icon = card->armyIcon->transform();
    // The flight left the icon shrunk to zero at the camp button, so opening the card has to
    // restore its scale, rotation and position. A rotation w of 1 means no turn at all.
    ExpectNear(icon->localScale(), Vector3::one());
    EXPECT_NEAR(icon->localRotation().w, 1.0f, 1e-5f);
    EXPECT_NEAR(card->armyIcon->GetComponent<engine::RectTransform>()->anchoredPosition().x, 0.0f, 1e-4f);
}

// ---- kill gold ----

TEST_F(Popups, TheKillGoldRisesHoldsFadesAndGoesBackToThePoolEveryTime) {
    auto prefab = engine::Resources::LoadPrefab(BattleShowGoldController::kPrefabPath);
    ASSERT_NE(prefab, nullptr);
    // Two alphas are at work: the one on the root group is checked for the fade in, and the one
    // driven by tweenalpha for the fade out.
    auto groupAlpha = [](BattleShowGoldController* g) { return g->tweenalpha->canvasGroup->alpha; };
    auto rootAlpha = [](BattleShowGoldController* g) { return g->GetComponent<engine::CanvasGroup>()->alpha; };

    BattleShowGoldController* first = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The amount differs per round, 35 and then 36, so a reused pop-up that kept its old text
        // would fail.
        auto* gold = BattleShowGoldController::Show(prefab->root(), canvas->transform(), Vector3(120, -40, 0), 35 + round);
        ASSERT_NE(gold, nullptr);
        if (round == 0) first = gold;
        else EXPECT_EQ(gold, first) << "the pooled pop-up is reused";
        EXPECT_EQ(gold->goldNum->text, std::to_string(35 + round));
        EXPECT_TRUE(gold->groupRect->anchoredPosition() == Vector2(120, -40));
        EXPECT_EQ(gold->transform()->parent(), canvas->transform());
        // Taken right after Show, so the rise is measured from this round's own start rather than
        // from where the last one ended.
        const float y0 = gold->transform()->localPosition().y;

        t.StepSeconds(0.2f);
        EXPECT_FLOAT_EQ(rootAlpha(gold), 1.0f) << "faded in";
        EXPECT_FLOAT_EQ(groupAlpha(gold), 1.0f);
        // A timer that carried on from the first round would already have begun the fade here in
        // the second.
        t.StepSeconds(0.4f);  // 0.6 s: still held, also the second time
        EXPECT_FLOAT_EQ(groupAlpha(gold), 1.0f);
        t.StepSeconds(0.2f);  // 0.8 s: fading
        EXPECT_LT(groupAlpha(gold), 1.0f);
        EXPECT_GT(groupAlpha(gold), 0.0f);
        EXPECT_GT(gold->transform()->localPosition().y, y0 + 30.0f);
        t.StepSeconds(0.3f);  // 1.1 s: gone
        EXPECT_FALSE(gold->gameObject()->activeSelf());
        EXPECT_FALSE(gold->IsUpdate());
        // The pop-up is handed out again as it is, so a group left at zero would make the next one
        // invisible.
        EXPECT_FLOAT_EQ(groupAlpha(gold), 1.0f) << "reset for the next kill";
    }

    // Without a template nothing is created: the call returns null and logs an error.
    EXPECT_EQ(BattleShowGoldController::Show(nullptr, canvas->transform(), Vector3::zero(), 5), nullptr);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "no gold pop-up template"));
}

TEST_F(Popups, ThePopupTemplatesLoadCleanlyWithEveryReferenceSet) {
    auto* hint = Place<KnightStarInfoController>(KnightStarInfoController::kPrefabPath);
    auto* card = Place<ObtainNewArmyController>(ObtainNewArmyController::kPrefabPath);
    auto* gold = Place<BattleShowGoldController>(BattleShowGoldController::kPrefabPath);
    // Stops the test on a missing component, because the lines below dereference all three
    // pointers.
    ASSERT_TRUE(hint && card && gold);
    EXPECT_TRUE(hint->infoBg && hint->star1_5 && hint->star6 && hint->star7 && hint->star8 && hint->mergeSign &&
                hint->exchangeSign && hint->recycleGold && hint->goldNumber);
    EXPECT_EQ(hint->stars.size(), 5u);
    for (auto& s : hint->stars) EXPECT_TRUE(s);
    EXPECT_TRUE(card->getBtn && card->bgBtn && card->armyIcon && card->armyName && card->starPoint);
    // Eight children match the eight flags the card test reads from this same point.
    EXPECT_EQ(card->starPoint->childCount(), 8);
    EXPECT_TRUE(gold->goldNum && gold->tweenalpha && gold->groupRect);
    // The hint never takes the finger from the drag under it.
    hint->gameObject()->SetActive(true);
    // Passing true includes inactive children, so signs and stars that are hidden at this moment
    // are checked too.
    for (auto* g : hint->GetComponentsInChildren<engine::Graphic>(true)) EXPECT_FALSE(g->raycastTarget) << g->gameObject()->name();
    // Covers everything logged so far. The card is deliberately not opened in this test, since
    // showing a soldier logs an error for the icon missing from the plain content folder.
    for (const auto& e : t.log().entries()) EXPECT_LT(e.level, engine::LogLevel::Warning) << e.message;
}
