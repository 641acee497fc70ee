// The home panel's level row on the built tables: which five levels it shows for the levels
// completed, their plates, castles and colours, and the reward tips of the special levels.
#include <array>
#include <string>

#include "engine/ui/Text.h"
#include "game/core/Utils.h"
#include "tests/game/menu/MenuFixture.h"

using zorby::LevelInfoItem;
using zorby_test::MenuTest;

namespace {

// The built stages: gold 1 and 6, box 4 and 9, grid 3 and 7, soldiers 2 (archer), 5
// (spearman), 8 (frost mage) and 10 (rider); castles 5, 9 and 10.
struct RowCase {
    const char* name;
    int completed;
    int first;                        // the row shows first .. first + 4
    const char* looks;                // B blue, R red, G grey, per marker
    const char* castles;              // C a castle plate, . a plain one
    std::array<const char*, 5> tips;  // the tip's sprite, "" for no tip
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// clang-format off
const RowCase kRows[] = {
    {"SevenDone",                         7,  6,  "BBRGG", "...CC",
     {"", "", "tip_mage", "tip_icon_box", "tip_cavalry"}},
    {"NewPlayerShowsNoTips",              0,  1,  "RGGGG", "....C", {"", "", "", "", ""}},
    {"TwoDone",                           2,  1,  "BBRGG", "....C",
     {"", "", "tip_icon_grid", "tip_icon_box", "tip_spearman"}},
    {"FiveDoneStartsTheNextBlock",        5,  6,  "RGGGG", "...CC",
     {"tip_icon_gold", "tip_icon_grid", "tip_mage", "tip_icon_box", "tip_cavalry"}},
    {"EightyDoneShowsNoTipsAndNoCastles", 80, 81, "RGGGG", ".....", {"", "", "", "", ""}},
};
// clang-format on

class LevelRow : public MenuTest, public ::testing::WithParamInterface<RowCase> {};

char LookOf(const LevelInfoItem& m) {
    switch (m.look()) {
        case LevelInfoItem::Look::Blue:
            return 'B';
        case LevelInfoItem::Look::Red:
            return 'R';
        case LevelInfoItem::Look::Gray:
            return 'G';
    }
    return '?';
}

}  // namespace

TEST_P(LevelRow, ShowsTheBlockOfTheNextLevelWithItsLooksAndTips) {
    const RowCase& c = GetParam();
    zorby_test::WidenToEighty();
    // Everything paid already: the row alone is under test here.
    ASSERT_TRUE(OpenMenu(c.completed, c.completed));
    ASSERT_EQ(home->markers().size(), 5u);
    std::string looks, castles;
    float lastX = -1.0f;
    for (int i = 0; i < 5; ++i) {
        const LevelInfoItem& m = *home->markers()[i];
        SCOPED_TRACE(m.level());
        EXPECT_EQ(m.level(), c.first + i);
        EXPECT_EQ(m.displayLv->text, std::to_string(c.first + i));
        looks += LookOf(m);
        castles += m.isCastle() ? 'C' : '.';
        EXPECT_EQ(m.tipSprite(), c.tips[i]);
        // Readable: the number's colour belongs to its plate, the next level's plate is larger.
        const char* colour = m.look() == LevelInfoItem::Look::Blue  ? LevelInfoItem::kBlueText
                             : m.look() == LevelInfoItem::Look::Red ? LevelInfoItem::kRedText
                                                                    : LevelInfoItem::kGrayText;
        EXPECT_EQ(m.displayLv->color, brisko::Utils::ColorConvert(colour));
        engine::GameObject* plate = (m.isCastle() ? m.castle : m.lvbg).get();
        ASSERT_TRUE(plate->activeSelf());
        EXPECT_FALSE((m.isCastle() ? m.lvbg : m.castle)->activeSelf());
        EXPECT_FLOAT_EQ(plate->transform()->localScale().x,
                        m.look() == LevelInfoItem::Look::Red ? 1.1f : 1.0f);
        // Only the plate of its own colour shows.
        const engine::Ref<engine::GameObject>* variants[] = {
            m.isCastle() ? &m.castleBlue : &m.lvbgBlue, m.isCastle() ? &m.castleRed : &m.lvbgRed,
            m.isCastle() ? &m.castleGray : &m.lvbgGray};
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ((*variants[k])->activeSelf(), "BRG"[k] == looks.back()) << "BRG"[k];
        // Left to right across the screen, all of it on the phone's screen.
        const engine::Vector2 at = ScreenOf(m.displayLv.get());
        EXPECT_GT(at.x, lastX);
        EXPECT_GT(at.x, 0.0f);
        EXPECT_LT(at.x, 450.0f);
        lastX = at.x;
    }
    EXPECT_EQ(looks, c.looks);
    EXPECT_EQ(castles, c.castles);
    EXPECT_TRUE(home->paid().empty());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelRow, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuTest, ACastleLevelsTipFloatsHigherAndEveryTipBobs) {
    ASSERT_TRUE(OpenMenu(7, 7));
    const LevelInfoItem& plain = *home->markers()[2];   // level 8
    const LevelInfoItem& castle = *home->markers()[3];  // level 9
    ASSERT_FALSE(plain.isCastle());
    ASSERT_TRUE(castle.isCastle());
    EXPECT_FLOAT_EQ(castle.vecEnds.y - plain.vecEnds.y, LevelInfoItem::kCastleTipRaise);
    // The tip rises to its mark in a second and sinks back in the next.
    const float low = castle.vecEnds.y - LevelInfoItem::kBobHeight;
    EXPECT_NEAR(castle.tips->transform()->localPosition().y, low, 0.5f);
    t.StepSeconds(1.0f);
    EXPECT_NEAR(castle.tips->transform()->localPosition().y, castle.vecEnds.y, 0.5f);
    t.StepSeconds(1.0f);
    EXPECT_NEAR(castle.tips->transform()->localPosition().y, low, 0.5f);
}
