// The formation grid: cell geometry and lookups through downward rays, building cells, tiles
// and the recycle strip from the progress record, stack layouts and tile looks.
#include <filesystem>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/grid/FormationBgController.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"

using brisko::KnightArmyDefine;
using engine::Vector3;
using namespace zorby;

namespace {

// Away from zero, so that the origin, which a cell without ground reports, cannot be taken for a
// place in row 0.
constexpr float kStartX = 10.0f;  // world x of the first row
// Follows from the box made by Ground(): centre at y = 0 plus half of its height of 1. The two
// must change together.
constexpr float kGroundTop = 0.5f;

// The content as the game ships it: its templates, and the sounds the grid plays.
std::filesystem::path ContentRoot() { return std::filesystem::path(ZORBY_BUILT_CONTENT); }

// Uses EXPECT, so all three axes are reported and the test goes on. A failure names the line in
// here and not the caller's, which is why the loops over cases set a SCOPED_TRACE.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

// Derives quality and recycle money from the id, so a test can work them out: id 11 gives quality
// 1 and 110 money, id 3 gives quality 3 and 30. A levelUp of 0 means there is no next soldier, and
// a cell holding such a row reports CanMerge() as false.
KnightArmyDefine Row(int64_t id, int armyNum, int64_t levelUp, float scale) {
    KnightArmyDefine r;
    r.ID = id;
    r.ModelPrefab = "knight_infantry";
    r.QualityLv = static_cast<int32_t>(id % 10);
    r.RecycleMoney = 10 * static_cast<int32_t>(id);
    r.LevelUpId = levelUp;
    r.ArmyNum = armyNum;
    r.ScaleNum = scale;
    return r;
}

// The tables, the player record and the event bus are process-wide, so SetUp rebuilds them for
// each test and TearDown lets go of the bus and the tables. The engine is a member and therefore
// new in each test. A test that needs other rows or other armies changes them before it calls
// Build(), because the grid is made from them there.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        brisko::EventBus::Reset();
        auto tables = std::make_unique<brisko::TableData>();
        // Row 1 has five figures at scale 1.2 and levels up to 11. Row 11 has four and no next
        // level. Row 3 has ten, one more than AllyController::kMaxFigures, for the test of a stack
        // without a layout.
        tables->KnightArmy = {Row(1, 5, 11, 1.2f), Row(11, 4, 0, 1.0f), Row(3, 10, 0, 1.0f)};
        // The index has to follow the rows: a test that appends rows calls this again before it
        // looks them up by id.
        tables->BuildIndexes();
        brisko::DataManager::Instance().csvData = std::move(tables);

        // The record outlives a test, so it starts from its defaults. After these lines cells 0
        // and 3 are occupied, 1, 2 and 7 are unlocked but empty, and the other twenty are locked.
        // The tests below pick their indices by these three states.
        player().DefaultValue();
        player().UnlockArmyCells({0, 1, 2, 3, 7});
        player().AddArmy(0, 1, 5);
        player().AddArmy(3, 11, 4);
    }
    // Runs before the members are destroyed, so the engine t still exists here and goes down
    // later, with the bus already empty and the tables released.
    void TearDown() override {
        brisko::EventBus::Reset();
        brisko::DataManager::Instance().csvData.reset();
    }

    static brisko::PlayerConfig& player() { return brisko::SaveManager::Instance().playerConfig; }

    // Ground on the Ground layer with its top at y = 0.5, from x = xMin to xMax.
    void Ground(float xMin, float xMax) {
        auto* go = engine::GameObject::Create("Ground");
        go->set_layer(engine::LayerMask::Ground);
        // The box is centred between the two ends and as wide as their distance: 7 to 33 gives a
        // centre of 20 and a width of 26. Its depth of 40 reaches from z = -20 to 20, well past
        // the outer columns at 8 and -8.
        go->transform()->set_position({(xMin + xMax) * 0.5f, 0.0f, 0.0f});
        go->AddComponent<engine::BoxCollider>()->size = {xMax - xMin, 1.0f, 40.0f};
    }

    // A battle scene with both anchors; Start builds the grid on the first frame.
    BattleController* Build() {
        // Stays at the origin and serves as the parent of the cells. The other anchor carries the
        // x of the first row.
        auto* spawn = engine::GameObject::Create("KnightSpawn");
        auto* bgs = engine::GameObject::Create("KnightCellBg");
        bgs->transform()->set_position({kStartX, 0.0f, 0.0f});
        auto* battle = t.Spawn<BattleController>("Battle");
        // Both anchors must be set before the first Step, since the grid is built in that frame.
        // The same holds for the ground, which the downward rays have to find.
        battle->knightSpawn = spawn->transform();
        battle->knightCellBgTran = bgs->transform();
        t.Step();
        return battle;
    }

    BattleController* BuildOnFullGround() {
        // From x = 7 to 33, which lies under all five rows (10 to 26) and under the recycle strip,
        // whose far edge is at 31.875.
        Ground(kStartX - 3.0f, kStartX + 23.0f);
        return Build();
    }

    static std::vector<Vector3> FigurePositions(AllyController* cell) {
        std::vector<Vector3> out;
        // A figure that is gone becomes a point far outside the layouts. The comparison then fails
        // at the right index, and the list keeps its length.
        for (auto& go : cell->mTmpGoArray) out.push_back(go ? go->transform()->localPosition() : Vector3(99, 99, 99));
        return out;
    }

    // Constructed before SetUp runs, with the built content as its root, so the tile, strip and
    // figure templates can be loaded by the grid.
    engine::testing::TestEngine t{ContentRoot()};
};

TEST_F(GridTest, IndexRowColumnAndPositionFormulas) {
    BattleController* b = BuildOnFullGround();
    // The start point has the x and z of cell 0 but hangs at y = 10, above the ground. The cells
    // themselves end up at the ground's height of 0.5.
    ExpectNear(b->mGridStartPos, {kStartX, 10.0f, 8.0f});

    // Cell centres: row r at x = start.x + 4r, column c at z = 8 - 4c, on the ground top.
    const std::pair<int, Vector3> centres[] = {
        {0, {kStartX, kGroundTop, 8}},        {4, {kStartX, kGroundTop, -8}},
        {7, {kStartX + 4, kGroundTop, 0}},    {20, {kStartX + 16, kGroundTop, 8}},
        {24, {kStartX + 16, kGroundTop, -8}},
    };
    // An index is row * 5 + column. Index 7 is row 1, column 2, so x = 10 + 4 = 14 and z = 8 - 4 *
    // 2 = 0. Checking both directions keeps the formula and its inverse in step.
    for (const auto& [index, pos] : centres) {
        SCOPED_TRACE(index);
        ExpectNear(b->GridIndexToPosition(index), pos);
        ExpectNear(b->GetAllyCellPosition(index), pos);
        EXPECT_EQ(b->PositionToGridIndex(pos), index);
    }
    ExpectNear(b->GetFirstKnightPos(), centres[0].second);
    ExpectNear(b->GetEndKnightPos(), centres[4].second);

    // Points between rows or columns round to the even number.
    const std::pair<Vector3, int> rounding[] = {
        {{kStartX + 2, 0, 8}, 0},     // half a row: row 0
        {{kStartX + 6, 0, 8}, 10},    // one and a half rows: row 2
        {{kStartX + 10, 0, 8}, 10},   // two and a half rows: row 2
        {{kStartX, 0, 6}, 0},         // half a column: column 0
        {{kStartX, 0, 2}, 2},         // one and a half columns: column 2
        {{kStartX + 1.9f, 0, 6.1f}, 0},
        {{kStartX + 2.1f, 0, 5.9f}, 6},
    };
    // The offset from the start is divided by 4 and rounded, with halves going to the even number:
    // 2 / 4 = 0.5 gives row 0, while 6 / 4 = 1.5 gives row 2 and so index 10. Rounding halves up
    // would turn the first case into index 5. In the last case 2.1 / 4 = 0.525 gives row 1 and
    // column 1, index 6.
    for (const auto& [p, index] : rounding) EXPECT_EQ(b->PositionToGridIndex(p), index) << p.x << "," << p.z;

    // The grid ends half a cell beyond its outer centres: x from 10 - 2 = 8 to 26 + 2 = 28, and z
    // from -10 to 10. The edges themselves count as inside.
    const std::pair<Vector3, bool> bounds[] = {
        {{kStartX - 2, 0, 0}, true},         {{kStartX + 18, 0, 0}, true},
        {{kStartX + 18.01f, 0, 0}, false},   {{kStartX - 2.01f, 0, 0}, false},
        {{kStartX, 0, 10}, true},            {{kStartX, 0, -10}, true},
        {{kStartX, 0, 10.01f}, false},       {{kStartX, 0, -10.01f}, false},
        {{kStartX + 8, 1000, 0}, true},  // height does not matter
    };
    for (const auto& [p, inside] : bounds) EXPECT_EQ(b->PosInGrid(p), inside) << p.x << "," << p.z;
}

TEST_F(GridTest, PointerLookupsHitTheGroundOnlyAndRejectPointsOffTheGrid) {
    BattleController* b = BuildOnFullGround();
    Vector3 hit;
    // Without a camera the lookup returns false instead of failing, so a caller has to check the
    // result before using the hit point.
    EXPECT_FALSE(b->ScreenToGround({100, 100, 0}, hit)) << "no camera yet";

    auto* camGo = engine::GameObject::Create("Main Camera");
    // The grid is not handed this camera; after this point its lookup has to find it by itself.
    camGo->set_tag("MainCamera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    camGo->transform()->set_rotation(engine::Quaternion::Euler(90, 0, 0));  // straight down
    // With the camera looking straight down, the ray through the middle of the view lands right
    // below it. The expected hit is then the camera's own x and z at ground height, with no
    // projection to work out.
    const Vector3 centre(cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.5f, 0);

    // A crate off the Ground layer over the cell does not hide the ground.
    auto* crate = engine::GameObject::Create("Crate");
    // Stands between the camera at y = 30 and cell 7. If the ray stopped at it, the hit would be
    // at y = 3.5 instead of 0.5.
    crate->transform()->set_position({kStartX + 4, 3, 0});
    crate->AddComponent<engine::BoxCollider>()->size = {1, 1, 1};

    // The second point is 17 from the start in x and at z = -7: 17 / 4 = 4.25 gives row 4 and 15 /
    // 4 = 3.75 gives column 4, index 24. The last two points still have ground below them, so the
    // ray succeeds and it is the index lookup that answers -1.
    const std::pair<Vector3, int> pointers[] = {
        {{kStartX + 4, 30, 0}, 7},
        {{kStartX + 17, 30, -7}, 24},
        {{kStartX + 20, 30, 0}, -1},  // over the recycle strip
        {{kStartX - 2.5f, 30, 0}, -1},
    };
    for (const auto& [camPos, index] : pointers) {
        SCOPED_TRACE(index);
        camGo->transform()->set_position(camPos);
        ASSERT_TRUE(b->ScreenToGround(centre, hit));
        ExpectNear(hit, {camPos.x, kGroundTop, camPos.z});
        EXPECT_EQ(b->GridIndexAt(hit), index);
    }
    EXPECT_TRUE(b->PosInRecycleGrid({kStartX + 20, kGroundTop, 0}));
}

TEST_F(GridTest, BuildsCellsFromTheRecord) {
    BattleController* b = BuildOnFullGround();
    ASSERT_EQ(b->mAllyCells.size(), 25u);

    AllyController* five = b->GetAllyCell(0);
    EXPECT_EQ(five->Grid3dIndex(), 0);
    // A cell carries two indices and this one is unused on the grid. The drag cell in
    // ClearingAndRefreshingCells has it the other way round, with -1 for the grid and 4 here.
    EXPECT_EQ(five->GridIndex(), -1);
    EXPECT_EQ(five->soldierID(), 1);
    EXPECT_EQ(five->mArmyNum, 5);
    EXPECT_TRUE(five->CanMerge());
    // Row(1, ...) pays 10 * 1 and has quality 1 % 10.
    EXPECT_EQ(five->RecycleGold(), 10);
    EXPECT_EQ(five->GetQualityLv(), 1);
    EXPECT_EQ(five->transform()->parent(), b->knightSpawn.get());
    // The cell is turned a quarter to the left, so its local layout is in cell space.
    ExpectNear(five->transform()->rotation() * Vector3(1, 0, 0), {0, 0, 1});
    for (auto& go : five->mTmpGoArray) {
        ASSERT_TRUE(go);
        EXPECT_EQ(go->transform()->parent(), five->transform());
        ExpectNear(go->transform()->localScale(), {1.2f, 1.2f, 1.2f});
    }
    // The fifth figure stands at the centre; a stack of four leaves it free.
    ExpectNear(FigurePositions(five)[4], {0, 0.45f, 0});

    AllyController* four = b->GetAllyCell(3);
    EXPECT_EQ(four->soldierID(), 11);
    EXPECT_FALSE(four->CanMerge());
    EXPECT_EQ(four->mTmpGoArray.size(), 4u);
    // The fifth slot is the one at the centre, so a stack of four may not use that point.
    for (Vector3 p : FigurePositions(four)) EXPECT_FALSE(p.x == 0 && p.z == 0);

    // Unlocked empty and locked cells hold nothing.
    for (int index : {1, 7, 24}) {
        AllyController* cell = b->GetAllyCell(index);
        EXPECT_TRUE(cell->IsEmpty()) << index;
        // An empty cell has no quality and answers -1, which cannot be mixed up with the level of
        // a real soldier.
        EXPECT_EQ(cell->GetQualityLv(), -1);
        EXPECT_EQ(cell->transform()->childCount(), 0);
        EXPECT_TRUE(cell->IsMyself(index));
    }
    // Indices run from 0 to 24; just outside on either side the lookup gives null.
    EXPECT_EQ(b->GetAllyCell(25), nullptr);
    EXPECT_EQ(b->GetAllyCell(-1), nullptr);
    // The tile, strip and figure templates load without a complaint.
    for (const auto& e : t.log().entries())
        if (e.level != engine::LogLevel::Info) ADD_FAILURE() << "logged: " << e.message;
}

TEST_F(GridTest, EveryStackSizeStandsInItsDesignedLayout) {
    // Local (x, z) of each figure by stack size, as the designers laid them out.
    const std::vector<std::pair<float, float>> layouts[] = {
        {{0, 0}},
        {{-1, 0}, {1, 0}},
        {{-1, 1}, {0, -1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}, {0, 0}},
        {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}},
        {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {0, 0}},
        {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}},
        {{-1, -1}, {1, -1}, {0, 1}, {0, -1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}, {0, 0}},
    };
    // Ties the table to the controller's limit: with a higher maximum this file stops compiling
    // until the new layout is written down.
    static_assert(std::size(layouts) == AllyController::kMaxFigures);
    auto& tables = *brisko::DataManager::Instance().csvData;
    // Gives each stack size its own soldier, ids 101 to 109, so the size can be chosen by id
    // alone. The rows have to be in before the grid is built and the index made anew.
    for (int count = 1; count <= AllyController::kMaxFigures; ++count)
        tables.KnightArmy.push_back(Row(100 + count, count, 0, 1.0f));
    tables.BuildIndexes();
    BattleController* b = BuildOnFullGround();
    for (int count = 1; count <= AllyController::kMaxFigures; ++count) {
        SCOPED_TRACE(count);
        const int index = 9 + count;  // cells 10 to 18, all empty
        // These cells are locked in the record, and placing works all the same: PlaceSoldier does
        // not ask for an unlocked cell.
        ASSERT_TRUE(b->PlaceSoldier(index, *brisko::DataManager::Instance().GetKnightArmyByID(100 + count)));
        const std::vector<Vector3> placed = FigurePositions(b->GetAllyCell(index));
        // An ASSERT, because the loop below reads the layout at the same index as the placed
        // figure.
        ASSERT_EQ(placed.size(), layouts[count - 1].size());
        for (size_t i = 0; i < placed.size(); ++i) {
            SCOPED_TRACE(i);
            const auto [x, z] = layouts[count - 1][i];
            ExpectNear(placed[i], {x, 0.45f, z});
        }
    }
    float x = 0, z = 0;
    // A slot exists for stack sizes 1 to 9 and for slot numbers below the size. Size 3 has slots
    // 0, 1 and 2, so asking for 3 is refused.
    EXPECT_FALSE(AllyController::FormationSlot(0, 0, x, z));
    EXPECT_FALSE(AllyController::FormationSlot(10, 0, x, z));
    EXPECT_FALSE(AllyController::FormationSlot(3, 3, x, z));
}

TEST_F(GridTest, AStackOutsideOneToNineIsLoggedAndStaysAtTheCentre) {
    BattleController* b = BuildOnFullGround();
    AllyController* cell = b->GetAllyCell(1);
    // The row with ten figures is accepted: placing reports success, all ten figures are made, and
    // the missing layout shows up in the log and in their positions.
    EXPECT_TRUE(b->PlaceSoldier(1, *brisko::DataManager::Instance().GetKnightArmyByID(3)));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "allyController SetAllyFormation go Array index is error switch default"));
    ASSERT_EQ(cell->mTmpGoArray.size(), 10u);
    for (Vector3 p : FigurePositions(cell)) ExpectNear(p, {0, 0.45f, 0});
}

TEST_F(GridTest, TilesShowLocksAndKeepPlusAndLevelThroughRecover) {
    BattleController* b = BuildOnFullGround();
    ASSERT_EQ(b->mKnightGridBgs.size(), 25u);
    // Reads the material anew at each call, so it shows what the last change left behind.
    auto look = [&](int index) { return b->mKnightGridBgs[index]->mr->sharedMaterial(); };
    FormationBgController* free = b->mKnightGridBgs[1].get();
    ASSERT_TRUE(free && free->mat_normal && free->mat_lcok && free->signText);
    // Tile 1 is row 0, column 1, so z = 8 - 4 = 4. With a side of 3.75 on a pitch of 4, a gap of
    // 0.25 stays between neighbours.
    ExpectNear(free->transform()->position(), {kStartX, kGroundTop, 4});
    ExpectNear(free->transform()->localScale(), {3.75f, 0.1f, 3.75f});
    EXPECT_EQ(look(1), free->mat_normal);
    EXPECT_EQ(look(24), free->mat_lcok);
    EXPECT_EQ(free->signText->text, "");

    // Held as a Ref because the end of the test asks whether the tile still exists. A plain
    // pointer, such as the one below, may not be used after DestroyCellBg().
    engine::Ref<FormationBgController> plus = b->mKnightGridBgs[5];
    FormationBgController* level = b->mKnightGridBgs[6].get();
    // Cells 5 and 6 are both locked. The plus sign switches its tile to the normal look, the level
    // label leaves the lock look in place.
    plus->SetCanUnlock();
    level->SetLevelInfo(12);
    EXPECT_TRUE(plus->IsCanUnlock);
    EXPECT_EQ(plus->signText->text, "+");
    EXPECT_FLOAT_EQ(plus->signText->characterSize, 12.0f);
    EXPECT_EQ(look(5), plus->mat_normal);
    EXPECT_TRUE(level->IsShowUnlockLevel);
    EXPECT_EQ(level->signText->text, "Lv.12");
    EXPECT_FLOAT_EQ(level->signText->characterSize, 3.5f);
    EXPECT_EQ(look(6), level->mat_lcok) << "a level label keeps the material";

    b->mKnightGridBgs[24]->SetMatNormal();  // a locked tile shown free by mistake
    b->mKnightGridBgs[1]->SetMatLock();     // a free tile shown locked
    // Takes effect within the call, so no Step is needed before the checks. Plain tiles get their
    // look back from the record, while a tile with a plus or a level keeps its sign.
    brisko::EventBus::Broadcast(MsgType::RefreshArmyCellBg);
    EXPECT_EQ(look(24), free->mat_lcok);
    EXPECT_EQ(look(1), free->mat_normal);
    EXPECT_EQ(plus->signText->text, "+");
    EXPECT_EQ(level->signText->text, "Lv.12");

    // Locking takes the plus back, flag and text together, which the refresh above does not do.
    plus->SetMatLock();
    EXPECT_FALSE(plus->IsCanUnlock);
    EXPECT_EQ(plus->signText->text, "");

    b->DestroyCellBg();
    // The destroyed tiles are checked after a frame has passed, so that their removal is complete.
    t.Step();
    EXPECT_TRUE(b->mKnightGridBgs.empty());
    EXPECT_FALSE(plus);  // the tile is gone
    EXPECT_EQ(b->GetAllyCell(0)->mTmpGoArray.size(), 5u) << "cells stay for the battle";
}

TEST_F(GridTest, RecycleStripLiesBeyondTheLastRowHidden) {
    BattleController* b = BuildOnFullGround();
    ASSERT_TRUE(b->mRecycleArea);
    EXPECT_FALSE(b->mRecycleArea->activeSelf());
    // One row pitch past row 4: 10 + 16 + 4 = 30. It lies 0.4 above the ground top.
    ExpectNear(b->GetRecyclePos(), {kStartX + 20, kGroundTop + 0.4f, 0});
    ExpectNear(b->mRecycleArea->transform()->localScale(), {3.75f, 0.1f, 18.75f});

    // The strip reaches half its size from the centre, 1.875 in x and 9.375 in z, edges included.
    // So 31.875 is on it and 31.9 is not.
    const std::pair<Vector3, bool> cases[] = {
        {{kStartX + 20, 0, 0}, true},          {{kStartX + 21.875f, 0, 9.375f}, true},
        {{kStartX + 18.125f, 0, -9.375f}, true}, {{kStartX + 21.9f, 0, 0}, false},
        {{kStartX + 20, 0, 9.4f}, false},      {{kStartX + 16, 0, 0}, false},
    };
    for (const auto& [p, on] : cases) EXPECT_EQ(b->PosInRecycleGrid(p), on) << p.x << "," << p.z;
    // The strip starts at 28.125 and the grid ends at 28, so a point cannot belong to both.
    EXPECT_FALSE(b->PosInGrid({kStartX + 20, 0, 0}));
}

TEST_F(GridTest, NoGroundMeansNoTileNoStripAndCellsAtTheOrigin) {
    // Ends at x = 23. Row 3 at 22 still has ground below its centre, row 4 at 26 and the strip at
    // 30 have none.
    Ground(kStartX - 3.0f, kStartX + 13.0f);  // rows 0-3 only
    BattleController* b = Build();
    EXPECT_TRUE(b->mKnightGridBgs[15]);
    // The list keeps an empty entry for a tile that could not be placed, so the index of a tile
    // stays the index of its cell. Code that walks the list has to expect null.
    for (int index = 20; index < 25; ++index) {
        EXPECT_FALSE(b->mKnightGridBgs[index]) << index;
        ExpectNear(b->GetAllyCellPosition(index), {0, 0, 0});
    }
    EXPECT_FALSE(b->mRecycleArea);
    EXPECT_FALSE(b->PosInRecycleGrid(b->GetRecyclePos()));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "recycle strip"));
}

TEST_F(GridTest, ClearingAndRefreshingCells) {
    BattleController* b = BuildOnFullGround();
    AllyController* cell = b->GetAllyCell(0);
    // Switched off first to show that Clear() also turns a grid cell on again. The cell object
    // stays and loses its figures, which are gone after the next Step.
    cell->gameObject()->SetActive(false);
    cell->Clear();
    t.Step();
    EXPECT_TRUE(cell->gameObject()->activeSelf());
    EXPECT_TRUE(cell->IsEmpty());
    EXPECT_FALSE(cell->CanMerge());
    EXPECT_EQ(cell->RecycleGold(), 0);
    EXPECT_EQ(cell->transform()->childCount(), 0);

    // A drag cell made from a camp entry goes away entirely.
    auto* tempGo = engine::GameObject::Create("temp");
    tempGo->transform()->SetParent(b->knightSpawn.get(), false);
    // A Ref, since Clear() is expected to destroy the whole object here, unlike the grid cell
    // above.
    engine::Ref<AllyController> temp = tempGo->AddComponent<AllyController>();
    // A grid index of -1 together with camp index 4 is what sets this cell apart from one on the
    // grid.
    temp->InitData(-1, 4, {1, 2, 3}, b);
    EXPECT_TRUE(temp->SetAllyInfo(*brisko::DataManager::Instance().GetKnightArmyByID(11)));
    EXPECT_EQ(temp->GridIndex(), 4);
    ExpectNear(temp->transform()->position(), {1, 2, 3});
    temp->Clear();
    t.Step();
    EXPECT_FALSE(temp);

    // The record is the truth: a refresh rebuilds every cell from it.
    player().ClearArmy(3);
    // Moves the stack of four from cell 3 to cell 7 in the record alone; the cells on screen learn
    // of it through the broadcast.
    player().AddArmy(7, 11, 4);
    brisko::EventBus::Broadcast(MsgType::REFRESH_All_KNIGHT_CELL);
    t.Step();
    // Cell 0 was cleared on screen while the record kept its soldier, so the refresh brings all
    // five figures back.
    EXPECT_EQ(cell->soldierID(), 1);
    EXPECT_EQ(cell->transform()->childCount(), 5);
    EXPECT_TRUE(b->GetAllyCell(3)->IsEmpty());
    EXPECT_EQ(b->GetAllyCell(3)->transform()->childCount(), 0);
    EXPECT_EQ(b->GetAllyCell(7)->transform()->childCount(), 4);

    engine::Ref<AllyController> last = b->GetAllyCell(24);
    // Removes even a grid cell, where Clear() would have kept it. The Ref turns false after the
    // Step.
    last->AllyDestroy();
    t.Step();
    EXPECT_FALSE(last);
}

TEST_F(GridTest, AnUnknownSoldierInTheRecordLeavesTheCellEmpty) {
    // No row has id 999. The entry is added after SetUp and before the grid is built, so the build
    // itself meets it.
    player().AddArmy(1, 999, 3);
    BattleController* b = BuildOnFullGround();
    EXPECT_TRUE(b->GetAllyCell(1)->IsEmpty());
    // One entry that cannot be found does not stop the other cells from being filled.
    EXPECT_EQ(b->GetAllyCell(0)->soldierID(), 1);
    EXPECT_EQ(player().armyCells[1].armyID, 999) << "the record is not rewritten";
}

}  // namespace

// Stands outside the fixture and loads the controller from a scene file, where the anchors are
// given by object name. That way the subscription goes through a real scene load and a real scene
// change.
TEST(GridScene, TheGridKeepsListeningAfterItsSceneHasLoaded) {
    engine::testing::TestEngine t;
    zorby::RegisterGameComponents();
    brisko::SaveManager::Instance().Init();
    t.WriteContent("Scenes/Level.json", R"({"roots": [
        {"name": "Spawn"}, {"name": "Bg"},
        {"name": "Battle", "components": [{"type": "BattleController", "knightSpawn": "Spawn", "knightCellBgTran": "Bg"}]}]})");
    t.LoadScene("Level");
    t.Step();
    // Asked after the load and a frame, so a bus that is emptied while loading would show up here.
    EXPECT_TRUE(brisko::EventBus::HasListeners(zorby::MsgType::REFRESH_All_KNIGHT_CELL));
    t.WriteContent("Scenes/Empty.json", R"({"roots": []})");
    t.LoadScene("Empty");  // its destruction unsubscribes cleanly
    EXPECT_FALSE(brisko::EventBus::HasListeners(zorby::MsgType::REFRESH_All_KNIGHT_CELL));
    EXPECT_FALSE(t.log().Contains("threw"));
}
