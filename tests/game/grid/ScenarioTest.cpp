// One grid phase of level 1 played through the real battle scene with a finger: the handover,
// two purchases, a merge, a third purchase, a swap, a sale and a last purchase.
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "tests/support/GridScenario.h"

using zorby_test::GridScenario;

TEST(GridScenario, BuyMergeSwapAndSellThroughTheScreenAndTheGrid) {
    engine::testing::TestEngine t{std::filesystem::path(ZORBY_BUILT_CONTENT)};
    zorby::RegisterGameComponents();
    // The lambda holds t by reference, so t is declared first and outlives the scenario that steps
    // frames through it.
    GridScenario s([&](int n) { t.Step(n); });
    s.Enter(ZORBY_BUILT_CONTENT);
    s.Handover();
    ASSERT_EQ(s.screen->curGoldText->text, "1000");
    engine::Transform* sellLabel = s.screen->transform()->Find("RecycleInfo");
    ASSERT_TRUE(sellLabel);
    EXPECT_FALSE(sellLabel->gameObject()->activeSelf()) << "the strip's label stays hidden; the drag hint shows the gold";

    // Declarators run left to right, so a is the cell of the first purchase and b that of the
    // second.
    const int a = s.Buy(), b = s.Buy();
    ASSERT_NE(a, b);
    const int64_t star1 = GridScenario::Cells()[a];
    ASSERT_EQ(GridScenario::Cells()[b], star1) << "level 1 sells one kind of soldier";

    // Source first, target second: two star1 stacks leave the LevelUpId of star1 in b and 0 in a.
    s.Drag(a, b);
    const int64_t star2 = brisko::DataManager::Instance().GetKnightArmyByID(star1)->LevelUpId;
    EXPECT_EQ(GridScenario::Cells()[b], star2) << "merged into the next level";
    EXPECT_EQ(GridScenario::Cells()[a], 0) << "the source cell is free";
    EXPECT_TRUE(GridScenario::Player().IsMergedArmyID(star2)) << "the first merge of a level shows its card once";

    const int c = s.Buy();
    EXPECT_EQ(c, a) << "the only free unlocked cell";
    // Cell c holds a fresh star1 and b the merged star2; at a small scale of 1.0, big has to
    // exceed 1.1.
    const float small = s.battle->GetAllyCell(c)->mTmpGoArray[0]->transform()->localScale().x;
    const float big = s.battle->GetAllyCell(b)->mTmpGoArray[0]->transform()->localScale().x;
    EXPECT_GT(big, small * 1.1f) << "the merged stack is visibly bigger";

    s.Drag(c, b);
    EXPECT_EQ(GridScenario::Cells()[b], star1) << "different stacks swap";
    EXPECT_EQ(GridScenario::Cells()[c], star2);

    // Read after the last purchase before the sale, so the difference is the sale's gold alone.
    const int64_t gold = GridScenario::Player().gold;
    // The target -1 names no cell; this drag is the sale, and b holds star1 since the swap.
    s.Drag(b, -1);
    EXPECT_EQ(GridScenario::Player().gold, gold + s.Recycle(star1)) << "sold once for its recycle gold";
    EXPECT_EQ(GridScenario::Cells()[b], 0);

    const int d = s.Buy();
    EXPECT_EQ(GridScenario::Cells()[d], star1);
    // Checked last, so an error logged at any earlier step also fails the test.
    for (const auto& e : t.log().entries())
        if (e.level == engine::LogLevel::Error) ADD_FAILURE() << "logged: " << e.message;
}
