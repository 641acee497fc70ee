/*
 * Pins chosen game constants to literal values, so a changed number or a respelled string fails
 * here.
 */
#include "game/data/GlobalConstant.h"

#include "gtest/gtest.h"

using zorby::GlobalConstant;

// Strings are compared character by character, so odd spellings such as "Soilder" and
// "recycel_soldier" belong to what is tested: correcting one in the header alone breaks this test.
TEST(GlobalConstant, ValuesAndMisspellingsAreKept) {
    EXPECT_EQ(GlobalConstant::MaxStageNum, 80);
    EXPECT_EQ(GlobalConstant::PlayerMaxGird, 5);
    EXPECT_EQ(GlobalConstant::MaxCampNumber, 20);
    EXPECT_EQ(GlobalConstant::ShopRefreshTime, 600);
    // A float comparison that allows a few units of rounding.
    EXPECT_FLOAT_EQ(GlobalConstant::MaxCampBtnMoveUpY, 630.0f);
    EXPECT_TRUE(GlobalConstant::CameraRotate_Base == engine::Vector3(49, -90, 0));
    EXPECT_EQ(GlobalConstant::recycel_soldier, "Sound/deleteSoldier");
    EXPECT_EQ(GlobalConstant::ObstacleTag_Soilder, "Soilder");
    EXPECT_EQ(GlobalConstant::ARMY_ICON_ATLA, "ArmyIconAtlas");
    EXPECT_EQ(GlobalConstant::HeadIconPrefex, "head_");
    EXPECT_EQ(GlobalConstant::HeadKindPrefex, "head_kind_");
    EXPECT_EQ(GlobalConstant::RunningClipName, "running");
    EXPECT_EQ(GlobalConstant::AnimRun, "{0}run");
    EXPECT_EQ(GlobalConstant::Scene_main_city, "MainCity");
    EXPECT_EQ(GlobalConstant::SKILL_UNLOCK_INFO, "Level 5 Unlock");
}
