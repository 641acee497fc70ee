// The rewards of gold and box levels, paid by the home panel when it builds its level row:
// every completed reward level not paid yet is paid once, saved with its mark, and reopening
// the menu pays nothing more; then how the payment shows (coins to the gold display, a box to
// the box button).
#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/MsgType.h"
#include "game/meta/FlyIconAnim.h"
#include "tests/game/menu/MenuFixture.h"

using brisko::EventBus;
using zorby::LevelInfoItem;
using zorby::LevelReward;
using zorby::MsgType;
using zorby_test::MenuTest;
using zorby_test::SavedPlayer;

namespace {

constexpr int64_t kStartGold = 1000;  // a new player's

// The built stages pay gold at levels 1 (200) and 6 (600) and a box at 4 and 9.
struct PayCase {
    const char* name;
    int completed, paidUpTo;
    void (*tables)();         // changes to the widened tables, if any
    int64_t gold;             // paid
    int boxes;                // counted
    std::vector<int> levels;  // paid, in order
    int mark;                 // maxUnlockLvOutBattle afterwards
    bool contentError = false;
};

void PrintTo(const PayCase& c, std::ostream* os) {
    *os << c.name;
}

// Changes to the widened tables for a case.
void GoldAtEighty() {
    zorby_test::Stage(80).StageType = zorby::LevelRewards::kGoldStage;
    zorby_test::Stage(80).UnlockItemValue = "5000";
}
void BoxAtSeventyFiveGoldAtEighty() {
    zorby_test::Stage(75).StageType = zorby::LevelRewards::kBoxStage;
    GoldAtEighty();
}
void NoAmountAtSix() {
    zorby_test::Stage(6).UnlockItemValue = "6OO";
}

// clang-format off
const PayCase kPayments[] = {
    {"TheGoldLevelJustCompleted",       6,  5,  nullptr,                      600,  0, {6},          6},
    {"AGoldLevelWhoseMenuNeverOpened",  8,  5,  nullptr,                      600,  0, {6},          8},
    {"EveryUnpaidLevelOnce",            9,  0,  nullptr,                      800,  2, {1, 4, 6, 9}, 9},
    {"NothingLeftToPay",                9,  9,  nullptr,                      0,    0, {},           9},
    {"AMarkBeyondTheLevelPaysNothing",  3,  7,  nullptr,                      0,    0, {},           7},
    {"LevelEighty",                     80, 79, GoldAtEighty,                 5000, 0, {80},         80},
    {"PastTheCampaignUpToEighty",       95, 70, BoxAtSeventyFiveGoldAtEighty, 5000, 1, {75, 80},     80},
    {"ABrokenAmountIsLoggedAndSettled", 6,  5,  NoAmountAtSix,                0,    0, {6},          6, true},
};
// clang-format on

class Payments : public MenuTest, public ::testing::WithParamInterface<PayCase> {
protected:
    // Each box as the box button hears of it: the count and the mark then.
    struct Heard {
        int boxCount, mark;
    };
    void ListenForBoxes() {
        EventBus::MarkPermanent(MsgType::REFRESH_REWARD_BOX_STATE);
        EventBus::Subscribe(MsgType::REFRESH_REWARD_BOX_STATE, this, "boxes",
                            std::function<void(bool)>([this](bool isOpenBox) {
                                EXPECT_FALSE(isOpenBox) << "a box earned";
                                boxes.push_back({player().boxCount, player().maxUnlockLvOutBattle});
                            }));
    }
    std::vector<Heard> boxes;
};

std::vector<int> Levels(const std::vector<LevelReward>& paid) {
    std::vector<int> out;
    for (const LevelReward& r : paid) out.push_back(r.level);
    return out;
}

}  // namespace

TEST_P(Payments, EachUnpaidRewardLevelIsPaidOnceWithItsMarkSaved) {
    const PayCase& c = GetParam();
    zorby_test::WidenToEighty();
    if (c.tables) c.tables();
    ListenForBoxes();
    ASSERT_TRUE(OpenMenu(c.completed, c.paidUpTo));
    EXPECT_EQ(Levels(home->paid()), c.levels);
    EXPECT_EQ(player().gold, kStartGold + c.gold);
    EXPECT_EQ(player().boxCount, c.boxes);
    EXPECT_EQ(player().maxUnlockLvOutBattle, c.mark);
    const brisko::PlayerConfig saved = SavedPlayer();
    EXPECT_EQ(saved.gold, player().gold);
    EXPECT_EQ(saved.boxCount, player().boxCount);
    EXPECT_EQ(saved.maxUnlockLvOutBattle, c.mark);
    // The box button hears of every box as it is counted, so the first one starts its
    // countdown; a save it makes then holds the box's level as paid, and none after it.
    std::vector<int> boxLevels;
    for (const LevelReward& r : home->paid())
        if (r.stageType == zorby::LevelRewards::kBoxStage) boxLevels.push_back(r.level);
    ASSERT_EQ(boxes.size(), boxLevels.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].boxCount, static_cast<int>(i) + 1);
        EXPECT_EQ(boxes[i].mark, boxLevels[i]);
    }
    EXPECT_EQ(t.log().Contains(engine::LogLevel::Error, "which is no amount"), c.contentError);

    // The menu opened again pays nothing more.
    t.StepSeconds(3.0f);
    boxes.clear();
    ASSERT_TRUE(OpenMenu());
    EXPECT_TRUE(home->paid().empty());
    EXPECT_EQ(player().gold, kStartGold + c.gold);
    EXPECT_EQ(player().boxCount, c.boxes);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(SavedPlayer().gold, player().gold);
}

INSTANTIATE_TEST_SUITE_P(Levels, Payments, ::testing::ValuesIn(kPayments),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, AGoldLevelsCoinsFlyFromItsMarkerAndTheGoldShownCatchesUpWhenTheyLand) {
    ASSERT_TRUE(OpenMenu(6, 5));
    LevelInfoItem& six = *home->markers()[0];
    ASSERT_EQ(six.level(), 6);
    EXPECT_EQ(six.tipSprite(), "tip_icon_gold") << "the reward rises from its level";
    ASSERT_TRUE(home->flyIconAnim);
    EXPECT_EQ(tabs->goldText->text, std::to_string(kStartGold)) << "paid, but not arrived yet";
    ASSERT_TRUE(
        StepUntil([&] { return tabs->goldText->text == std::to_string(kStartGold + 600); }, 600));
    EXPECT_FALSE(six.tipShown()) << "the tip goes with the coins";
    EXPECT_EQ(player().gold, kStartGold + 600);

    // Reopened: the gold shows at once, nothing flies, the level has no tip any more.
    ASSERT_TRUE(OpenMenu());
    EXPECT_EQ(tabs->goldText->text, std::to_string(kStartGold + 600));
    EXPECT_FALSE(home->markers()[0]->tipShown());
    t.Step(2);
    EXPECT_TRUE(home->flyIconAnim->DataList().empty()) << "no coins";
}

TEST_F(MenuTest, GoldOfLevelsTheRowDoesNotShowFliesFromTheRowAndABoxFliesToTheBoxButton) {
    // Level 1's gold lies in an earlier block; level 9's box is in the row.
    ASSERT_TRUE(OpenMenu(9, 0));
    ASSERT_EQ(home->markers()[0]->level(), 6);
    LevelInfoItem& nine = *home->markers()[3];
    ASSERT_EQ(nine.level(), 9);
    engine::Transform* icon = nine.tipIcon->transform();
    EXPECT_EQ(icon->parent(), nine.transform()) << "the box leaves its tip";
    EXPECT_FALSE(nine.tipShown());
    t.StepSeconds(1.1f);
    EXPECT_FALSE(icon->gameObject()->activeSelf()) << "arrived at the box button and gone";
    const engine::Vector3 end = home->boxEndPos->position();
    EXPECT_LT(engine::Vector3::Distance(icon->position(), end), 1e-3f);
    ASSERT_TRUE(
        StepUntil([&] { return tabs->goldText->text == std::to_string(kStartGold + 800); }, 600));
}
