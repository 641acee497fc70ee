// The progress record's operations: counters and their bounds, the formation grid, the unlock
// queue, and the reserve camp's sorting, merging and dispatching.
#include "game/save/PlayerConfig.h"

#include <map>
#include <set>

#include "engine/testing/Harness.h"
#include "game/data/DataManager.h"
#include "gtest/gtest.h"

using namespace brisko;

namespace {

// Soldier types of the fixture. Kind 1 merges 1 -> 2 -> 3; kind 2 merges 11 -> 12; 21 never
// merges. The star of each type is its position in its chain.
constexpr int64_t T = 1, U = 2, V = 3;
constexpr int64_t K1 = 11, K2 = 12;
constexpr int64_t Single = 21;
// Used to reach the failed lookup, where a soldier has an id but no row.
constexpr int64_t Unknown = 99;  // not in the tables

// Builds one table row. A `levelUp` of 0 ends the merge chain, and `num` is the soldier count of a
// full stack of that type.
KnightArmyDefine Soldier(int64_t id, int32_t kind, int32_t star, int64_t levelUp, int32_t num) {
    KnightArmyDefine row;
    row.ID = id;
    row.SoldierKind = kind;
    row.QualityLv = star;
    row.LevelUpId = levelUp;
    row.ArmyNum = num;
    return row;
}

class PlayerConfigTest : public ::testing::Test {
protected:
    // Gives each test fresh tables and a default record. DataManager is a singleton, so the tables
    // stay in it after a test until the next SetUp replaces them.
    void SetUp() override {
        auto tables = std::make_unique<TableData>();
        tables->KnightArmy = {Soldier(T, 1, 1, U, 10),  Soldier(U, 1, 2, V, 8),   Soldier(V, 1, 3, 0, 6),
                              Soldier(K1, 2, 1, K2, 9), Soldier(K2, 2, 2, 0, 7), Soldier(Single, 3, 1, 0, 5)};
        // Must follow the rows, since the indexes are built from them.
        tables->BuildIndexes();
        // Forwards table messages to the engine log; the tests that look for a failed
        // GetKnightArmyByID in t.log() depend on it.
        tables->TableLogger.AddTarget(
            [](engine::LogLevel level, const std::string& line) { engine::Log::Write(level, line); });
        DataManager::Instance().csvData = std::move(tables);
        p.DefaultValue();
    }

    // A camp cell holding `id` with the kind and star of its table row.
    static PlayerCampCell Camp(int64_t id, bool locked = false) {
        // An id without a row gives kind 0 and star 0, so a test that needs an unknown soldier
        // with a star writes the cell by hand.
        const KnightArmyDefine* row = DataManager::Instance().GetKnightArmyByID(id);
        return {id, row ? row->SoldierKind : 0, row ? row->QualityLv : 0, locked};
    }

    void UnlockGrid() { p.UnlockArmyCells({-1}); }

    // Occupied grid cells: index -> soldier type.
    std::map<int, int64_t> GridSoldiers() const {
        std::map<int, int64_t> out;
        for (int i = 0; i < PlayerConfig::kGridCells; ++i)
            if (p.armyCells[i].armyID > 0) out[i] = p.armyCells[i].armyID;
        return out;
    }

    // Keeps cell positions, with 0 for an empty cell, for tests where order matters.
    std::vector<int64_t> CampIds() const {
        std::vector<int64_t> out;
        for (const PlayerCampCell& c : p.campCells) out.push_back(c.armyID);
        return out;
    }

    // Ignores positions but counts repeats, and includes soldiers in locked cells. It suits checks
    // after a sort, where ties may land in either order.
    std::multiset<int64_t> CampSoldiers() const {
        std::multiset<int64_t> out;
        for (const PlayerCampCell& c : p.campCells)
            if (c.armyID > 0) out.insert(c.armyID);
        return out;
    }

    engine::testing::TestEngine t;
    PlayerConfig p;
};

// ---------------------------------------------------------------------------------------------
// Level and currencies

TEST_F(PlayerConfigTest, CountersStayWithinTheirBounds) {
    // `left` is the gold expected after the purchase: 1000 - 300 leaves 700, while 1000 - 1500
    // stops at 0 instead of going negative.
    struct GoldCase {
        int64_t gold;
        int32_t cost;
        int64_t left;
    };
    for (GoldCase c : {GoldCase{1000, 1500, 0}, GoldCase{1000, 300, 700}, GoldCase{1000, 1000, 0}, GoldCase{0, 1, 0}}) {
        p.gold = c.gold;
        p.SubGold(c.cost);
        EXPECT_EQ(p.gold, c.left) << c.gold << " - " << c.cost;
    }

    // Starts one below the cap: the first call goes from 18 to 19, the second changes nothing.
    p.boxOpenCount = 18;
    p.AddBoxOpenCount();
    EXPECT_EQ(p.boxOpenCount, 19);
    p.AddBoxOpenCount();
    EXPECT_EQ(p.boxOpenCount, 19);

    // Zero and negative amounts are ignored, so adding can never lower the count.
    p.AddFreeArmyNumber(0);
    p.AddFreeArmyNumber(-3);
    EXPECT_EQ(p.freeArmyNumber, 0);
    p.AddFreeArmyNumber(2);
    EXPECT_EQ(p.freeArmyNumber, 2);
    p.ReduceFreeArmyNumber();
    p.ReduceFreeArmyNumber();
    // One call more than the two that were added; the count stays at 0.
    p.ReduceFreeArmyNumber();
    EXPECT_EQ(p.freeArmyNumber, 0);

    p.IncreaseLevel();
    EXPECT_EQ(p.curLevelID, 1);
    // Reports the level after the current one; curLevelID itself moves only with IncreaseLevel().
    EXPECT_EQ(p.NextLevel(), 2);
}

TEST_F(PlayerConfigTest, MergeListIsCreatedOnFirstUseAndKeepsRepeats) {
    ASSERT_FALSE(p.mergeArmyList.has_value());
    // Even this query creates the list. An absent list and an empty one are different states, and
    // the lines around it tell them apart.
    EXPECT_FALSE(p.IsMergedArmyID(T));
    ASSERT_TRUE(p.mergeArmyList.has_value());
    EXPECT_TRUE(p.mergeArmyList->empty());

    // Back to absent, so that MergeAdd() has to create the list as well.
    p.mergeArmyList.reset();
    p.MergeAdd(T);
    p.MergeAdd(T);
    EXPECT_EQ(*p.mergeArmyList, (std::vector<int64_t>{T, T}));
    EXPECT_TRUE(p.IsMergedArmyID(T));
    EXPECT_FALSE(p.IsMergedArmyID(U));
}

// ---------------------------------------------------------------------------------------------
// Formation grid

TEST_F(PlayerConfigTest, UnlockArmyCellsReadsASingleMinusOneAsTheWholeGrid) {
    // `unlocked` holds the exact cells expected open, starting from a grid that is locked
    // throughout.
    struct Case {
        std::vector<int32_t> list;
        std::set<int> unlocked;
    };
    std::set<int> all;
    for (int i = 0; i < 25; ++i) all.insert(i);
    // -1 means the whole grid only when it stands alone: {-1, 3} opens just cell 3. Indexes past
    // the end are dropped, so {2, 30, 4} opens 2 and 4, and 25, one past the last cell, opens
    // nothing.
    const Case cases[] = {
        {{}, {}}, {{-1}, all}, {{-1, 3}, {3}}, {{7}, {7}}, {{2, 30, 4}, {2, 4}}, {{25}, {}},
    };
    for (const Case& c : cases) {
        // Locks everything again, so one case cannot leave cells open for the next.
        p.DefaultValue();
        p.UnlockArmyCells(c.list);
        std::set<int> unlocked;
        for (int i = 0; i < 25; ++i)
            if (!p.IsLock(i)) unlocked.insert(i);
        EXPECT_EQ(unlocked, c.unlocked) << ::testing::PrintToString(c.list);
        EXPECT_EQ(p.GetUnlockArmyCellCount(), static_cast<int>(c.unlocked.size()));
        EXPECT_EQ(p.armyCells.size(), 25u);
    }
}

TEST_F(PlayerConfigTest, GridCellOperationsKeepLocksAndIgnoreOffGridIndexes) {
    // An index off the grid counts as locked, so a caller that asks first will not use it.
    EXPECT_TRUE(p.IsLock(-1));
    EXPECT_TRUE(p.IsLock(25));
    p.UnlockArmyCell(-1);
    p.UnlockArmyCell(25);
    EXPECT_EQ(p.GetUnlockArmyCellCount(), 0);

    p.AddArmy(4, T, 10);  // placing a stack opens its cell
    EXPECT_FALSE(p.IsLock(4));
    EXPECT_EQ(p.armyCells[4].armyNum, 10);
    p.UnlockArmyCell(5);
    EXPECT_EQ(p.GetUnlockArmyCellCount(), 2);
    // Two cells are open but cell 4 holds a stack, which leaves cell 5 as the only empty one.
    EXPECT_EQ(p.GetEmptyArmyCellCount(), 1);

    p.armyCells[9] = {U, 8, true};  // a soldier left in a locked cell
    // Clearing removes the soldier and the count but must not open the cell.
    p.ClearArmy(9);
    EXPECT_EQ(p.armyCells[9].armyID, 0);
    EXPECT_EQ(p.armyCells[9].armyNum, 0);
    EXPECT_TRUE(p.armyCells[9].isLock);
    p.ClearArmy(-1);
    p.ClearArmy(25);

    // Placing off the grid is logged and dropped; the grid neither grows nor changes, as the next
    // checks show.
    p.AddArmy(25, T, 10);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "AddArmy"));
    EXPECT_EQ(p.armyCells.size(), 25u);
    EXPECT_EQ(GridSoldiers(), (std::map<int, int64_t>{{4, T}}));
}

TEST_F(PlayerConfigTest, ExchangeArmySwapsWholeCellsOrEmptiesTheOneLeftOnTheGrid) {
    struct Case {
        // -1 stands for a place off the grid. `at2` and `at7` are the cells expected afterwards.
        int index1, index2;
        PlayerFormationCell at2, at7;
    };
    // The two cells differ in every field, lock included, so a swap that left any field behind
    // would show.
    const PlayerFormationCell a{T, 10, false}, b{U, 8, true};
    // With both indexes on the grid the lock moves along with the stack. With one at -1 the other
    // cell is emptied but keeps its own lock: {-1, 7} leaves cell 7 as {0, 0, true} and cell 2
    // untouched.
    const Case cases[] = {
        {2, 7, b, a},
        {7, 2, b, a},
        {-1, 7, a, {0, 0, true}},
        {2, -1, {0, 0, false}, b},
        {-1, -1, a, b},
        {2, 2, a, b},
    };
    for (const Case& c : cases) {
        p.DefaultValue();
        p.armyCells[2] = a;
        p.armyCells[7] = b;
        p.ExchangeArmy(c.index1, c.index2);
        SCOPED_TRACE(::testing::Message() << c.index1 << " <-> " << c.index2);
        EXPECT_EQ(p.armyCells[2].armyID, c.at2.armyID);
        EXPECT_EQ(p.armyCells[2].armyNum, c.at2.armyNum);
        EXPECT_EQ(p.armyCells[2].isLock, c.at2.isLock);
        EXPECT_EQ(p.armyCells[7].armyID, c.at7.armyID);
        EXPECT_EQ(p.armyCells[7].armyNum, c.at7.armyNum);
        EXPECT_EQ(p.armyCells[7].isLock, c.at7.isLock);
    }
    // An index past the end is logged as an error.
    p.ExchangeArmy(2, 40);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "ExchangeArmy"));
}

TEST_F(PlayerConfigTest, CombineArmyCellMergesEqualStacksDownTheChain) {
    struct Case {
        const char* name;
        // Both maps run from cell index to soldier type; cells not named are empty.
        std::map<int, int64_t> before, after;
    };
    // The lower cell of a pair keeps the result and the other is emptied. In the second case T + T
    // in cells 0 and 1 makes a U in cell 0, which then meets the U in cell 2 and becomes V.
    const Case cases[] = {
        {"four of a kind become one of the second next type", {{3, T}, {7, T}, {12, T}, {20, T}}, {{3, V}}},
        {"a merge result merges on in the same scan", {{0, T}, {1, T}, {2, U}}, {{0, V}}},
        {"three leave one over", {{5, T}, {6, T}, {9, T}}, {{5, U}, {9, T}}},
        {"a type without a next type stays", {{0, Single}, {1, Single}, {2, K1}}, {{0, Single}, {1, Single}, {2, K1}}},
        {"different kinds never meet", {{0, T}, {1, K1}, {2, K1}, {3, T}}, {{0, U}, {1, K2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.DefaultValue();
        for (auto [index, id] : c.before) p.AddArmy(index, id, 1);
        // The result is false in these cases even though most of them merge, so it does not tell
        // whether the grid changed.
        EXPECT_FALSE(p.CombineArmyCell());
        EXPECT_EQ(GridSoldiers(), c.after);
        // Cells emptied by a merge stay unlocked.
        for (auto [index, id] : c.before) EXPECT_FALSE(p.IsLock(index)) << index;
    }
    // The merged stack takes its new type's soldier count.
    p.DefaultValue();
    p.AddArmy(0, T, 1);
    p.AddArmy(1, T, 1);
    p.CombineArmyCell();
    // 8 is the count in U's table row, not the sum 1 + 1 of the merged stacks.
    EXPECT_EQ(p.armyCells[0].armyNum, 8);
    EXPECT_EQ(p.armyCells[1].armyNum, 0);
}

TEST_F(PlayerConfigTest, AStackWithoutATableRowIsLoggedAndLeftAlone) {
    // Two equal ids would normally pair up; without a row there is no next type to turn them into.
    p.AddArmy(0, Unknown, 1);
    p.AddArmy(1, Unknown, 1);
    p.CombineArmyCell();
    EXPECT_EQ(GridSoldiers(), (std::map<int, int64_t>{{0, Unknown}, {1, Unknown}}));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "GetKnightArmyByID failed, ID: 99"));
}

// ---------------------------------------------------------------------------------------------
// Grid unlock queue

TEST_F(PlayerConfigTest, UnlockQueueTakesLockedGridCellsOnceInOfferOrder) {
    // -1 is the answer of an empty queue, for peeking and taking alike.
    EXPECT_EQ(p.PeekOpenArmyCell(), -1);
    EXPECT_EQ(p.GetOpenArmyCell(), -1);
    EXPECT_EQ(p.GetOpenArmyCellCount(), 0);

    p.UnlockArmyCell(6);
    // Only 8 and 5 enter: the second 5 is a repeat, -1 is no cell, 6 is already open and 30 is off
    // the grid, which also logs a warning. The next call adds just 9, since 5 is still waiting.
    p.AddOpenArmyCell({8, 5, 5, -1, 6, 30});
    p.AddOpenArmyCell({5, 9});
    EXPECT_EQ(p.openArmyCellList, (std::vector<int32_t>{8, 5, 9}));
    EXPECT_EQ(p.GetOpenArmyCellCount(), 3);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "grid index 30"));

    EXPECT_EQ(p.PeekOpenArmyCell(), 8);
    // Taking removes the front entry while peeking leaves it, so both calls see 8 and the next
    // take gives 5.
    EXPECT_EQ(p.GetOpenArmyCell(), 8);
    EXPECT_EQ(p.GetOpenArmyCell(), 5);
    EXPECT_EQ(p.PeekOpenArmyCell(), 9);
    EXPECT_EQ(p.GetOpenArmyCellCount(), 1);
    EXPECT_EQ(p.GetOpenArmyCell(), 9);
    EXPECT_EQ(p.GetOpenArmyCell(), -1);
}

// ---------------------------------------------------------------------------------------------
// Reserve camp

TEST_F(PlayerConfigTest, CampSortsByKindOrByStarWithEmptyCellsLast) {
    struct Case {
        int sortType;
        std::vector<int64_t> order;  // camp ids after the sort, first six cells
    };
    // Kinds: T 1, K2 2, Single 3. Stars: V 3, U 2, K2 2, T 1, Single 1.
    const Case cases[] = {
        {0, {T, V, K2, Single, 0, 0}},
        {-2, {T, V, K2, Single, 0, 0}},
        {1, {V, K2, T, Single, 0, 0}},
        {3, {V, K2, T, Single, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sortType);
        p.DefaultValue();
        p.campSortType = c.sortType;
        // Cell 1 is left empty on purpose, so the sort has to close a gap as well as order the
        // soldiers.
        p.campCells[0] = Camp(Single);
        p.campCells[2] = Camp(K2);
        p.campCells[3] = Camp(V);
        p.campCells[4] = Camp(T);
        p.SortCamp();
        std::vector<int64_t> ids = CampIds();
        ids.resize(6);
        if (c.sortType < 1) {
            // T and V share a kind, so either may lead.
            EXPECT_EQ(std::multiset<int64_t>(ids.begin(), ids.begin() + 2), (std::multiset<int64_t>{T, V}));
            // The tied pair has been checked without regard to order, so it is now written in the
            // expected order and the whole list can be compared at once.
            ids[0] = T, ids[1] = V;
        } else {
            // T and Single share a star.
            EXPECT_EQ(std::multiset<int64_t>(ids.begin() + 2, ids.begin() + 4), (std::multiset<int64_t>{T, Single}));
            ids[2] = T, ids[3] = Single;
        }
        EXPECT_EQ(ids, c.order);
    }
}

TEST_F(PlayerConfigTest, CampSortCarriesLockFlagsWithTheirCells) {
    p.campCells[7] = Camp(T, /*locked=*/true);
    // Clearing sorts the camp, which brings the soldier from cell 7 to the front together with its
    // lock.
    p.ClearCampSoldier(3);  // an empty cell: still sorts
    EXPECT_EQ(p.campCells[0].armyID, T);
    EXPECT_TRUE(p.campCells[0].isLock);
    int locked = 0;
    for (const PlayerCampCell& c : p.campCells) locked += c.isLock;
    // A default camp has 5 of its 20 cells open. Locking cell 7 changes nothing there, and the
    // sort must neither lose nor add a lock.
    EXPECT_EQ(locked, 15);
    EXPECT_EQ(p.campCells.size(), 20u);
}

TEST_F(PlayerConfigTest, CampCellsFillClearAndReplaceKeepingTheirLocks) {
    // Five soldiers exactly fill the cells open by default, so the camp is not full before any of
    // these additions.
    for (int64_t id : {T, K1, U, Single, V}) {
        EXPECT_FALSE(p.IsCampFull());
        PlayerCampCell c = Camp(id);
        p.AddCampSoldier(c.armyID, c.armyKind, c.armyStar);
    }
    EXPECT_EQ(p.GetSoldierInCampCount(), 5);
    EXPECT_TRUE(p.IsCampFull());
    p.AddCampSoldier(K2, 2, 2);  // no unlocked cell left; the locked ones stay empty
    EXPECT_EQ(CampSoldiers(), (std::multiset<int64_t>{T, U, V, K1, Single}));
    for (const PlayerCampCell& c : p.campCells) EXPECT_FALSE(c.isLock && c.armyID != 0);

    // Sorted by kind: T, U, V (kind 1), K1 (2), Single (3).
    EXPECT_EQ(p.campCells[4].armyID, Single);
    // Replacing overwrites the occupant, so Single is gone and the number of soldiers stays at
    // five.
    p.ReplaceCampSoldier(4, K2, 2, 2);
    EXPECT_EQ(CampSoldiers(), (std::multiset<int64_t>{T, U, V, K1, K2}));
    EXPECT_FALSE(p.campCells[3].isLock);
    // 20 is one past the last cell; it and -1 are ignored.
    p.ReplaceCampSoldier(20, Single, 3, 1);
    p.ReplaceCampSoldier(-1, Single, 3, 1);
    EXPECT_EQ(CampSoldiers(), (std::multiset<int64_t>{T, U, V, K1, K2}));

    p.ClearCampSoldier(0);
    // Ignored too, so the count falls by one, from five to four.
    p.ClearCampSoldier(20);
    EXPECT_EQ(p.GetSoldierInCampCount(), 4);
    EXPECT_FALSE(p.IsCampFull());
    p.AddCampSoldier(Single, 3, 1);  // the emptied cell takes a soldier again
    EXPECT_TRUE(p.IsCampFull());
    // Kind 3 is the highest here, so the sort puts Single in the last of the five open cells.
    EXPECT_EQ(p.campCells[4].armyID, Single);
}

TEST_F(PlayerConfigTest, CampUnlocksInStepsOfFiveUpToTwenty) {
    struct Case {
        int32_t from, to;
    };
    for (Case c : {Case{5, 10}, Case{10, 15}, Case{15, 20}, Case{20, 20}}) {
        SCOPED_TRACE(c.from);
        p.campCells.assign(20, PlayerCampCell{});
        // Locks are set to agree with the unlock count, as the record would have them at that
        // stage.
        for (int i = 0; i < 20; ++i) p.campCells[i].isLock = i >= c.from;
        p.curUnlockCampCount = c.from;
        p.AddCampUnlockNumber();
        EXPECT_EQ(p.curUnlockCampCount, c.to);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(p.campCells[i].isLock, i >= c.to) << i;
    }
    // The first locked cells in list order open, wherever a sort has put them.
    p.DefaultValue();
    // The open cell is now at 19 and a locked one at 0. The next step opens the first five locked
    // cells, 0, 5, 6, 7 and 8, so open cells are 0 to 8 and 19.
    std::swap(p.campCells[0], p.campCells[19]);
    p.AddCampUnlockNumber();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(p.campCells[i].isLock, i >= 9 && i != 19) << i;
}

TEST_F(PlayerConfigTest, CombineCampSoldierMergesEqualSoldiersDownTheChain) {
    struct Case {
        const char* name;
        // Soldiers are placed in every second cell, so equal ones need not be neighbours to merge.
        std::vector<int64_t> camp;
        std::multiset<int64_t> after;
    };
    const Case cases[] = {
        {"four of a kind become one of the second next type", {T, T, T, T}, {V}},
        {"a merge result merges on", {U, T, T}, {V}},
        {"kinds merge separately", {K1, T, K1, T, Single}, {K2, U, Single}},
        {"a type whose LevelUpId is 0 does not merge", {Single, Single}, {Single, Single}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.DefaultValue();
        // Raises the open cells from 5 to 10; five soldiers at every second cell reach index 8,
        // which would otherwise be locked.
        p.AddCampUnlockNumber();
        // Set to a different value so that the reset to 0 checked below is visible.
        p.campSortType = 1;
        for (size_t i = 0; i < c.camp.size(); ++i) p.campCells[i * 2] = Camp(c.camp[i]);
        EXPECT_FALSE(p.CombineCampSoldier());
        EXPECT_EQ(CampSoldiers(), c.after);
        EXPECT_EQ(p.campSortType, 0);
    }
    // The merged cell carries its new type's kind and star.
    p.DefaultValue();
    p.campCells[0] = Camp(K1);
    p.campCells[1] = Camp(K1);
    p.CombineCampSoldier();
    EXPECT_EQ(p.campCells[0].armyID, K2);
    EXPECT_EQ(p.campCells[0].armyKind, 2);
    EXPECT_EQ(p.campCells[0].armyStar, 2);
}

TEST_F(PlayerConfigTest, CombineCampToAllyMergesWeakestCampSoldiersIntoGridStacks) {
    UnlockGrid();
    // A T here would be the first match for a camp T if the lock were overlooked.
    p.armyCells[1].isLock = true;
    p.armyCells[1].armyID = T;  // locked cells take no part
    p.AddArmy(4, T, 10);
    p.AddArmy(6, Single, 5);
    p.campCells[0] = Camp(U);
    p.campCells[1] = Camp(T);
    p.campCells[2] = Camp(T);
    p.campCells[3] = Camp(Single);
    p.campCells[10] = Camp(K1, /*locked=*/true);
    // Gives the locked camp K1 a partner on the grid, so only its lock can keep it from merging.
    p.AddArmy(8, K1, 9);

    p.CombineCampToAlly();
    // The two star-1 T go first: one lifts cell 4 to U, the other finds no T left. The camp U
    // then lifts cell 4 on to V. Single has no next type; the locked K1 stays put.
    EXPECT_EQ(GridSoldiers(), (std::map<int, int64_t>{{1, T}, {4, V}, {6, Single}, {8, K1}}));
    // A stack raised from the camp ends with a count of 0, whereas CombineArmyCell() gives the
    // merged stack its new type's count.
    EXPECT_EQ(p.armyCells[4].armyNum, 0);
    // One T and the U were used up; the spare T, Single and the locked K1 remain.
    EXPECT_EQ(CampSoldiers(), (std::multiset<int64_t>{T, Single, K1}));
    // Left in reverse star order: empty cells first.
    EXPECT_EQ(p.campCells[0].armyID, 0);
}

TEST_F(PlayerConfigTest, DispatchSendsTheStrongestCampSoldiersToTheGrid) {
    struct Case {
        const char* name;
        std::map<int, int64_t> grid;     // on unlocked cells 0-4 (cell 2 is locked)
        std::vector<int64_t> camp;       // camp cells from the first
        std::map<int, int64_t> gridAfter;
        std::vector<int64_t> campAfter;  // first camp cells after, unsorted
    };
    // Strongest first, each soldier takes the first open cell that is empty or holds a lower star.
    // In the third case U (star 2) takes cell 0 from T although cell 4 is empty; T then searches
    // from the start and lands in cell 4. In the fourth, V pushes out U, U pushes out T, and T
    // ends in V's old camp cell.
    const Case cases[] = {
        {"empty cells fill in order, skipping the locked one", {{0, V}}, {U, T}, {{0, V}, {1, U}, {3, T}}, {0, 0}},
        {"a higher star displaces a lower one, which keeps the camp cell",
         {{0, U}, {1, K2}, {3, U}, {4, K2}}, {V}, {{0, V}, {1, K2}, {3, U}, {4, K2}}, {U}},
        {"the displaced soldier looks again from the first cell",
         {{0, T}, {1, V}, {3, V}}, {U}, {{0, U}, {1, V}, {3, V}, {4, T}}, {0}},
        {"a displaced soldier displaces a lower one in turn",
         {{0, U}, {1, T}, {3, V}, {4, V}}, {V}, {{0, V}, {1, U}, {3, V}, {4, V}}, {T}},
        {"an equal star finds no place", {{0, T}, {1, T}, {3, T}, {4, T}}, {Single}, {{0, T}, {1, T}, {3, T}, {4, T}},
         {Single}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.DefaultValue();
        // Cell 2 stays locked between open ones, so the search has to step over it.
        p.UnlockArmyCells({0, 1, 3, 4});
        for (auto [index, id] : c.grid) p.AddArmy(index, id, 1);
        for (size_t i = 0; i < c.camp.size(); ++i) p.campCells[i] = Camp(c.camp[i]);
        p.DispatchCampSoildier();
        EXPECT_EQ(GridSoldiers(), c.gridAfter);
        std::vector<int64_t> camp = CampIds();
        // Only the leading cells are compared, by position: a soldier sent out leaves its cell
        // empty or to the one it displaced.
        camp.resize(c.campAfter.size());
        EXPECT_EQ(camp, c.campAfter);
        EXPECT_TRUE(p.IsLock(2));
    }
}

TEST_F(PlayerConfigTest, DispatchPlacesFullStacksAndSkipsUnknownOrLockedCampSoldiers) {
    p.UnlockArmyCells({0, 1, 2});
    // Written by hand with star 5, above every real soldier here. It would claim cell 0 before the
    // others if the missing row did not rule it out.
    p.campCells[0] = {Unknown, 1, 5, false};
    // Stronger than U, so only the lock explains why U gets the place.
    p.campCells[1] = Camp(V, /*locked=*/true);
    p.campCells[2] = Camp(U);
    p.DispatchCampSoildier();
    EXPECT_EQ(GridSoldiers(), (std::map<int, int64_t>{{0, U}}));
    // The stack gets the full count from U's table row.
    EXPECT_EQ(p.armyCells[0].armyNum, 8);
    EXPECT_EQ(CampIds()[0], Unknown);
    EXPECT_EQ(CampIds()[1], V);
    EXPECT_EQ(CampIds()[2], 0);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "GetKnightArmyByID failed, ID: 99"));
}

}  // namespace
