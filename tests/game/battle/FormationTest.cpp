// The enemy formation: its text file, good and broken, the level's choice of file, and the
// spawning of the enemies with their places, stats, birth points and dismiss lines.
#include <cmath>

#include "engine/nav/NavMeshAgent.h"
#include "game/data/TableRecords.h"
#include "tests/game/battle/UnitScene.h"

using namespace units_test;
using Grid = std::vector<std::vector<int64_t>>;

namespace {

// ---------------------------------------------------------------- the text

struct ParseCase {
    const char* name;
    // GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
    // failure instead of the raw bytes of the struct.
    friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    Grid rows;        // row 0 first; empty when the file is refused
    const char* log;  // expected error, or null
};

class FormationText : public UnitScene, public ::testing::WithParamInterface<ParseCase> {};

// An empty expected grid stands for a refused file, so one table field drives three checks: the
// return value, the stored side length (0 on refusal) and the grid itself.
TEST_P(FormationText, RowsComeFromTheLastLineUpAndNothingOutsideTheSquareCounts) {
    MakeArmy();
    const ParseCase& c = GetParam();
    EXPECT_EQ(army->ParseFormation(c.text), !c.rows.empty());
    EXPECT_EQ(army->mEnemyGridSize, static_cast<int>(c.rows.size()));
    EXPECT_EQ(army->mEnemyGrid, c.rows);
    if (c.log) {
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, c.log));
    } else {
        // Stray fields, missing lines and surplus lines in an accepted file must be tolerated
        // silently, so even one error in the log fails the case.
        EXPECT_EQ(t.log().Count(engine::LogLevel::Error), 0);
    }
}

// The first line after the side length fills the highest row, and later lines count downwards.
// With side 3, "0,5,0" alone lands in row 2 and leaves rows 0 and 1 as zeros. Fields that are not
// whole numbers become 0, while spaces and a plus sign are accepted: " x, 12 ,3.5" gives {0, 12,
// 0}. Short lines are padded with zeros, but a bad side length refuses the whole file.
INSTANTIATE_TEST_SUITE_P(
    Units, FormationText,
    ::testing::Values(
        ParseCase{"TheExample", "3\n0,0,0\n0,101,0\n102,0,0", {{102, 0, 0}, {0, 101, 0}, {0, 0, 0}}, nullptr},
        ParseCase{"CarriageReturns", "3\r\n0,0,0\r\n0,101,0\r\n102,0,0\r\n", {{102, 0, 0}, {0, 101, 0}, {0, 0, 0}},
                  nullptr},
        ParseCase{"FieldsBeyondTheSideLength", "2\n1,2,3,4\n5,6,7", {{5, 6}, {1, 2}}, nullptr},
        ParseCase{"LinesBeyondTheSideLength", "1\n7\n8\n9", {{7}}, nullptr},
        ParseCase{"FewerLinesThanRows", "3\n0,5,0", {{0, 0, 0}, {0, 0, 0}, {0, 5, 0}}, nullptr},
        ParseCase{"OnlyTheSideLength", "2", {{0, 0}, {0, 0}}, nullptr},
        ParseCase{"FieldsThatAreNoIds", "3\n x, 12 ,3.5\n,+7,\n\n", {{0, 0, 0}, {0, 7, 0}, {0, 12, 0}}, nullptr},
        ParseCase{"Empty", "", {}, "formationArray length is 0"},
        ParseCase{"SideLengthNotANumber", "abc\n1,2", {}, "formation side length \"abc\""},
        ParseCase{"SideLengthZero", "0\n", {}, "formation side length \"0\""},
        ParseCase{"SideLengthNegative", "-3\n1,2,3", {}, "formation side length \"-3\""},
        ParseCase{"SideLengthFraction", "2.5\n1,2", {}, "formation side length \"2.5\""},
        ParseCase{"SideLengthAbsurd", "100000000\n1", {}, "formation side length \"100000000\""}),
    ByName());

// ---------------------------------------------------------------- the level's file

class FormationFile : public UnitScene {
protected:
    void SetUp() override {
        UnitScene::SetUp();
        // Stage 6 names a file that is not written below, which gives the missing-file test its
        // failing load.
        for (auto [id, file] : {std::pair<int64_t, const char*>{5, "test_small"}, {3, "test_pool"}, {6, "test_missing"}}) {
            brisko::BattleStageDefine s;
            s.ID = id;
            s.FormationFileName = file;
            tables().BattleStage.push_back(s);
        }
        tables().BuildIndexes();
        // Each file holds a single, different id, so the loaded grid alone tells which file was
        // read: 101 for stage 5, 104 for stage 3.
        t.WriteContent("Resources/Formation/test_small.txt", "1\n101");
        t.WriteContent("Resources/Formation/test_pool.txt", "1\n104");
        MakeArmy();
    }
};

TEST_F(FormationFile, ACampaignLevelReadsItsStagesFile) {
    army->LoadEnemyFormation(5);
    EXPECT_EQ(army->mEnemyGrid, (Grid{{101}}));
}

// Level 85 lies above the limit of 80, so the stage comes from randomStageID and not from the
// level number. The first load runs before this test draws a stage and must log an error and leave
// the grid empty.
TEST_F(FormationFile, ALaterLevelReadsTheDrawnStagesFileAndNeedsOneDrawn) {
    army->LoadEnemyFormation(85);
    EXPECT_TRUE(army->mEnemyGrid.empty());
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "超过80关"));
    brisko::GameGlobal::randomStageID = 3;
    army->LoadEnemyFormation(85);
    EXPECT_EQ(army->mEnemyGrid, (Grid{{104}}));
}

// Stage 5 is loaded first so that there is a grid to lose. A failed load has to clear the old rows
// and side length, or the previous level's enemies would appear in this one.
TEST_F(FormationFile, AMissingFileLeavesTheLevelWithoutEnemies) {
    army->LoadEnemyFormation(5);
    army->LoadEnemyFormation(6);
    EXPECT_TRUE(army->mEnemyGrid.empty());
    EXPECT_EQ(army->mEnemyGridSize, 0);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error,
                                 "levelData not find the Formation file in resources filename is:test_missing"));
    // Spawning from the emptied grid must be harmless, even though this test sets neither a spawn
    // anchor nor a stage.
    army->SpawnAllEnemies();
    EXPECT_TRUE(army->GetEnemyArmy().empty());
}

// ---------------------------------------------------------------- spawning

class Spawning : public UnitScene {
protected:
    // Both enemy ids share one prefab and differ only by id, so the tests tell them apart through
    // soldierID. The rows go in before BuildIndexes.
    void SetUp() override {
        UnitScene::SetUp();
        t.WriteContent("Resources/Prefabs/Character/test_grunt.json", UnitPrefab("SoldierController"));
        for (int64_t id : {101, 102}) {
            auto e = UnitRow<brisko::EnemyArmyDefine>(id, "test_grunt");
            e.ScaleNum = 1.5f;
            e.KillMoney = 3;
            tables().EnemyArmy.push_back(e);
        }
        stage.ID = 1;
        stage.HpRate = 1.5f;
        tables().BuildIndexes();
    }
    // Needs an existing army, so the tests call Field() first. The army gets a pointer to the
    // fixture's stage, not a copy, which lets a test still change the stage after this call and
    // before spawning.
    void Anchor(Vector3 at) {
        engine::GameObject* spawn = engine::GameObject::Create("EnemyArmySpawn");
        spawn->transform()->set_position(at);
        army->enemyArmySpawn = spawn->transform();
        army->mStageData = &stage;
    }
    brisko::BattleStageDefine stage;
};

TEST_F(Spawning, TheExampleFormationRowByRowAtItsPlacesSwitchedOff) {
    Field();
    Anchor({20, 0, 5});
    // Row 0 is the last line; row 1 holds 101 in columns 1 and 2; 999 has no table row.
    ASSERT_TRUE(army->ParseFormation("3\n0,0,999\n0,101,101\n102,0,0"));
    army->SpawnAllEnemies();
    const auto& enemies = army->GetEnemyArmy();
    // Nine cells give three enemies: the five zeros are empty places, and the unknown id 999 is
    // skipped without stopping the rest.
    ASSERT_EQ(enemies.size(), 3u);
    const struct {
        int64_t id;
        // Rows step back 1.8 in x from the anchor and columns step down 1.8 in z, starting 2.7
        // above it. Row 1, column 2 is therefore x = 20 - 1.8 = 18.2 and z = 5 + 2.7 - 3.6 = 4.1.
        // The list runs by row, then by column.
        Vector3 place;
    } expected[] = {{102, {20, 0.2f, 7.7f}}, {101, {18.2f, 0.2f, 5.9f}}, {101, {18.2f, 0.2f, 5 + 2.7f - 3.6f}}};
    for (size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(i);
        SoldierController* e = enemies[i].get();
        EXPECT_EQ(e->sData().soldierID, expected[i].id);
        const Vector3 p = e->transform()->position();
        EXPECT_NEAR(p.x, expected[i].place.x, 1e-4f);
        EXPECT_NEAR(p.y, expected[i].place.y, 1e-4f) << "never lower than 0.2";
        EXPECT_NEAR(p.z, expected[i].place.z, 1e-4f);
        EXPECT_EQ(e->FormationPos, p);
        EXPECT_NEAR(e->transform()->eulerAngles().y, 90.0f, 0.01f);
        EXPECT_EQ(e->transform()->localScale(), Vector3(1.5f, 1.5f, 1.5f));
        EXPECT_EQ(e->transform()->parent(), army->enemyArmySpawn.get());
        EXPECT_EQ(e->State, zorby::EnemyState::ReadyForFight) << "no birth points: nobody is born";
        EXPECT_FALSE(e->IsUpdate);
        EXPECT_FALSE(e->agent()->enabled());
        // The table life of 100 times the HpRate of 1.5 gives 150.
        EXPECT_EQ(e->CurHp(), 150) << "the stage's life rate";
        EXPECT_EQ(e->CurAtk(), 15);
        EXPECT_EQ(e->gameObject()->tag(), "Enemy");
    }
}

// Row 0 stands at x = 51, past the edge, and row 1 at 51 - 1.8 = 49.2, still on the ground. The
// last text line is row 0, so the two 102s are dropped and the two 101s stay.
TEST_F(Spawning, ASpotWithoutGroundBelowIsLeftOut) {
    Field();  // the ground ends at x = 50
    Anchor({51, 0, 0});
    ASSERT_TRUE(army->ParseFormation("2\n101,101\n102,102"));
    army->SpawnAllEnemies();
    ASSERT_EQ(army->GetEnemyArmy().size(), 2u) << "row 0 stands off the ground";
    for (const auto& e : army->GetEnemyArmy()) EXPECT_EQ(e->sData().soldierID, 101);
}

// A rate of 0 is reported as an error and then ignored; multiplying by it would spawn enemies with
// no life.
TEST_F(Spawning, AStageWithoutALifeRateKeepsTheTableLife) {
    Field();
    Anchor({0, 0, 0});
    stage.HpRate = 0;  // an empty table field
    ASSERT_TRUE(army->ParseFormation("1\n101"));
    army->SpawnAllEnemies();
    ASSERT_EQ(army->GetEnemyArmy().size(), 1u);
    EXPECT_EQ(army->GetEnemyArmy()[0]->CurHp(), 100);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "has HpRate 0"));
}

struct BirthCase {
    const char* name;
    friend void PrintTo(const BirthCase& c, std::ostream* os) { *os << c.name; }
    float teamFightTime;
    std::vector<Vector3> births;
    bool born;
    // Must hold one entry per enemy when born is true, and may stay empty otherwise because the
    // test never reads it then.
    std::vector<float> dismissX;  // where each enemy walks out to, in list order
};

class BirthPoints : public Spawning, public ::testing::WithParamInterface<BirthCase> {};

// Enemy k starts at birth point k modulo the number of points, so with four points enemy 5 uses
// the second one. Consecutive enemies, as many as there are points, form a group that shares a
// dismiss line in x.
TEST_P(BirthPoints, EnemiesLeaveFromTheirBirthPointsInGroupsWithOneDismissLineEach) {
    Field();
    Anchor({-5, 0, 0});
    const BirthCase& c = GetParam();
    stage.TeamFightTime = c.teamFightTime;
    army->mEnemyBornPos = c.births;
    // Nine enemies: rows at x = -5, -6.8 and -8.6.
    ASSERT_TRUE(army->ParseFormation("3\n101,101,101\n101,101,101\n101,101,101"));
    army->SpawnAllEnemies();
    const auto& enemies = army->GetEnemyArmy();
    ASSERT_EQ(enemies.size(), 9u);
    for (size_t k = 0; k < enemies.size(); ++k) {
        SCOPED_TRACE(k);
        SoldierController* e = enemies[k].get();
        if (!c.born) {
            EXPECT_EQ(e->State, zorby::EnemyState::ReadyForFight);
            EXPECT_EQ(e->transform()->position(), e->FormationPos) << "it stands at its place";
            // Leaves before the modulo below, which would divide by zero with an empty list of
            // birth points.
            continue;
        }
        EXPECT_EQ(e->State, zorby::EnemyState::Born);
        EXPECT_EQ(e->transform()->position(), c.births[k % c.births.size()]);
        // Called directly so that the destination can be read at once. The enemy heads for its
        // group's line in x but keeps the z of its birth point, so it walks out straight.
        e->WalkingOutCastle();
        EXPECT_NEAR(e->agent()->destination().x, c.dismissX[k], 0.05f);
        EXPECT_NEAR(e->agent()->destination().z, c.births[k % c.births.size()].z, 0.05f);
    }
}

// The points differ only in z, so the z checks show which point an enemy was given.
const std::vector<Vector3> kFourBirths = {{10, 0, -6}, {10, 0, -2}, {10, 0, 2}, {10, 0, 6}};

INSTANTIATE_TEST_SUITE_P(
    Units, BirthPoints,
    ::testing::Values(
        // Groups of four: {-5, -5, -5, -6.8}, {-6.8, -6.8, -8.6, -8.6}, {-8.6}; 3 short of the smallest.
        BirthCase{"FourBirthPoints", 5, kFourBirths, true,
                  {-9.8f, -9.8f, -9.8f, -9.8f, -11.6f, -11.6f, -11.6f, -11.6f, -11.6f}},
        BirthCase{"NoBirthPointsNoDismissLines", 5, {}, false, {}},
        BirthCase{"OneBirthPointOneLineEach", 5, {{10, 0, 0}}, true,
                  {-8, -8, -8, -9.8f, -9.8f, -9.8f, -11.6f, -11.6f, -11.6f}}),
    ByName());

}  // namespace
