// Dragging on the formation grid with injected touches: every drop outcome and what it saves,
// the pick-up and hover messages, placing bought soldiers, merge hints and the merge guide,
// the purchase draw, the touch pump and the camera pan during a fight.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameComponents.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "game/grid/DragDropController.h"
#include "game/grid/FormationBgController.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"
#include "tests/support/SavedRecord.h"

using brisko::EventBus;
using brisko::KnightArmyDefine;
using brisko::PlayerConfig;
using engine::Vector2;
using engine::Vector3;
using namespace zorby;
using zorby_test::ArmyIds;
using zorby_test::SavedPlayer;

namespace {

constexpr float kStartX = 10.0f;  // world x of the first row

// Goes up two folders from the fixtures folder and down into content: with the fixtures at
// repo/tests/fixtures the result is repo/content. The macro must have no trailing slash, because
// parent_path would then strip just the slash in its first step.
std::filesystem::path ContentRoot() {
    return std::filesystem::path(ZORBY_TEST_FIXTURES).parent_path().parent_path() / "content";
}

// Builds a table row from the values the tests vary. The kind is the last digit of the id, so 1
// and 11 share kind 1 and 5 and 15 share kind 5. The scale grows by 0.2 per quality level: 1.0 at
// quality 1, 1.2 at quality 2, 2.0 at quality 6. A levelUp of 0 means the soldier has no next
// level to merge into.
KnightArmyDefine Soldier(int64_t id, int quality, int64_t levelUp, int armyNum, int recycle) {
    KnightArmyDefine r;
    r.ID = id;
    r.ModelPrefab = "knight_infantry";
    r.SoldierKind = static_cast<int32_t>(id % 10);
    r.QualityLv = quality;
    r.LevelUpId = levelUp;
    r.ArmyNum = armyNum;
    r.RecycleMoney = recycle;
    r.ScaleNum = 1.0f + 0.2f * (quality - 1);
    return r;
}

// The two lists run in parallel: rates[i] is the weight of ids[i]. The purchase draw test passes
// lists of different length on purpose.
brisko::BattleStageDefine Stage(int64_t id, std::vector<int32_t> ids, std::vector<int32_t> rates) {
    brisko::BattleStageDefine s;
    s.ID = id;
    s.TakeOutCardCost = 50;
    s.DropKnightIDs = std::move(ids);
    s.DropKnightRates = std::move(rates);
    return s;
}

// Cells of a record: index -> soldier id (0 = empty).
using Cells = std::map<int, int64_t>;

// Fixture for the drag tests. SetUp prepares tables and player record, Build turns the record into
// a grid under a camera, and Press, Release and Drag feed touches frame by frame. Results are then
// read from the cells on screen, from the saved record and from the recorded messages. The pump
// and purchase draw tests do without Build, so battle and cam stay null there.
class DragTest : public ::testing::Test {
protected:
    // The bus, the tables and the save manager are shared by all tests of the process, so each is
    // set up afresh here. The engine in t already runs by then, as members are constructed before
    // SetUp is called.
    void SetUp() override {
        RegisterGameComponents();
        EventBus::Reset();
        auto tables = std::make_unique<brisko::TableData>();
        // Two merge lines exist: 1 becomes 11, and 5 becomes 15. Soldiers 11, 2 and 15 are ends of
        // a line. The figure counts (4, 5, 3, 2, 2) and sale prices (20, 40, 30, 50, 90) are what
        // the tests below expect in cells and gold.
        tables->KnightArmy = {Soldier(1, 1, 11, 4, 20), Soldier(11, 2, 0, 5, 40), Soldier(2, 1, 0, 3, 30),
                              Soldier(5, 5, 15, 2, 50), Soldier(15, 6, 0, 2, 90)};
        tables->BattleStage = {Stage(1, {1, 2}, {1, 1})};
        tables->BuildIndexes();
        brisko::DataManager::Instance().csvData = std::move(tables);

        auto& save = brisko::SaveManager::Instance();
        // Drops the file an earlier test left in the shared manager before Init sets it up for
        // this one.
        save.file.reset();
        save.Init();  // in this test's own data folder
        // The defaults are applied after Init, so they replace whatever it put into the record.
        // They reach the disk when Build saves.
        player().DefaultValue();
        save.globalConfig.DefaultValue();
        // Cells 0 to 4 and 7 are the ones the tests fill or drop on. Cell 24 is left out and
        // serves as the locked target in the drop table.
        player().UnlockArmyCells({0, 1, 2, 3, 4, 7});
    }
    // The bus handlers hold a pointer to this fixture, and some handlers and touch callbacks refer
    // to locals of the test body, so both sets are dropped here. IsActivated is a static switch
    // that the pump test turns off; it must be on again for the next test.
    void TearDown() override {
        EventBus::Reset();
        DragDropController::ClearAll();
        DragDropController::IsActivated = true;
        brisko::DataManager::Instance().csvData.reset();
    }

    static PlayerConfig& player() { return brisko::SaveManager::Instance().playerConfig; }
    // Changes the player's record in memory and nothing else: a grid that is already built shows
    // the stack after RefreshKnightCell. The id must be in the table, since the row is read
    // without a null check.
    static void Put(int index, int64_t id) {
        const KnightArmyDefine* row = brisko::DataManager::Instance().GetKnightArmyByID(id);
        player().AddArmy(index, id, row->ArmyNum);
    }

    // The grid on ground, a camera looking straight down on it and the strip, the touch pump.
    BattleController* Build(const Cells& cells) {
        // The record is filled and saved before the battle exists, because the grid is built from
        // it and the tests compare the file with the screen afterwards.
        for (const auto& [index, id] : cells) Put(index, id);
        brisko::SaveManager::Instance().SavePlayerCfg();
        auto* ground = engine::GameObject::Create("Ground");
        ground->set_layer(engine::LayerMask::Ground);
        ground->transform()->set_position({kStartX + 10, 0, 0});
        // Centred on x = 20, the box spans x from 0 to 40 and z from -20 to 20, with its top at y
        // = 0.5. The "outside" drop at x = 5 thus still lies on the ground, though off the grid.
        ground->AddComponent<engine::BoxCollider>()->size = {40, 1, 40};
        auto* camGo = engine::GameObject::Create("Main Camera");
        camGo->set_tag("MainCamera");
        cam = camGo->AddComponent<engine::Camera>();
        camGo->transform()->set_position({kStartX + 10, 60, 0});
        camGo->transform()->set_rotation(engine::Quaternion::Euler(90, 0, 0));

        auto* spawn = engine::GameObject::Create("KnightSpawn");
        auto* bgs = engine::GameObject::Create("KnightCellBg");
        bgs->transform()->set_position({kStartX, 0, 0});
        battle = t.Spawn<BattleController>("Battle");
        // The drag controller and the two transforms have to be in place before the steps below,
        // in which the grid is built.
        battle->gameObject()->AddComponent<DragDropController>();
        battle->knightSpawn = spawn->transform();
        battle->knightCellBgTran = bgs->transform();
        t.Step(3);  // the grid is built and the effect templates have arrived
        // Recording starts after the grid is built, so messages sent while building do not count
        // in the tests.
        RecordEvents();
        return battle;
    }

    // Drops the depth and keeps the pixel position. It uses the camera where it stands now, so
    // after a pan the same cell gives another point.
    Vector2 ScreenOf(Vector3 world) const {
        const Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Vector2 CellScreen(int index) const { return ScreenOf(battle->GridIndexToPosition(index)); }
    Vector2 StripScreen() const { return ScreenOf(battle->GetRecyclePos()); }

    engine::InputSystem& input() { return engine::Input::system(); }
    // Puts finger 0 down and runs one frame. Called again while the finger is held, it moves the
    // finger, so a series of presses without a release is a drag.
    void Press(Vector2 p) {
        input().PointerDown(0, p);
        t.Step();
    }
    // Lifts the finger; with `at`, it moves there in the frame it is lifted, so the release
    // frame's touch stands somewhere the last drag frame did not.
    void Release(std::optional<Vector2> at = std::nullopt) {
        if (at) input().PointerDown(0, *at);
        input().PointerUp(0);
        t.Step();
    }
    // Press on `from`, move in two steps to `to`, release there.
    void Drag(Vector2 from, Vector2 to) {
        Press(from);
        Press((from + to) * 0.5f);
        Press(to);
        Release();
    }

    // Reads the ids from the cells in the scene, in grid order, with 0 for an empty cell. This is
    // the counterpart to ArmyIds, which takes them from the saved record.
    std::vector<int64_t> ShownCells() const {
        std::vector<int64_t> out;
        for (auto& c : battle->mAllyCells) out.push_back(c->soldierID());
        return out;
    }
    // Fills a list for the whole grid with 0 and sets the given cells, so a comparison also proves
    // that the cells not named are empty: {{1, 11}} demands 11 in cell 1 and 0 elsewhere. Indexes
    // must be below kGridCells.
    static std::vector<int64_t> Expect(const Cells& cells) {
        std::vector<int64_t> out(PlayerConfig::kGridCells, 0);
        for (const auto& [index, id] : cells) out[index] = id;
        return out;
    }

    // The bus traffic of the drag, by name, with the payloads tests look at.
    void RecordEvents() {
        // These messages are recorded by bare name. The name is captured by copy because the loop
        // variable is gone when the handler runs.
        for (const std::string& name :
             {MsgType::HIDE_GUIDE, MsgType::HIDE_MERGE_STATE, MsgType::HIDE_STAR_INFO, MsgType::RECYCLE_HIDE,
              MsgType::RECYCLE_INFO, MsgType::CAMP_RECOVER_DRAG_SOLDIER, MsgType::REFRESH_GOLD, MsgType::ShowBuyGuide,
              MsgType::SHOW_GUIDE_PANEL, MsgType::CAMP_DELETE_SOLDIER})
            EventBus::Subscribe<>(name, this, "rec", std::function<void()>([this, name] { events.push_back(name); }));
        // Messages with a payload need a handler of the matching signature. Where the value
        // matters it is appended to the name, as in "SHOW_STAR_INFO 1" or "RECYCLE_GOLD 20".
        EventBus::Subscribe<Vector3>(MsgType::RECYCLE_INIT, this, "rec",
                                     std::function<void(Vector3)>([this](Vector3) { events.push_back("RECYCLE_INIT"); }));
        EventBus::Subscribe<engine::Transform*, int>(
            MsgType::SHOW_STAR_INFO, this, "rec", std::function<void(engine::Transform*, int)>([this](engine::Transform*, int lv) {
                events.push_back("SHOW_STAR_INFO " + std::to_string(lv));
            }));
        EventBus::Subscribe<int>(MsgType::RECYCLE_GOLD, this, "rec", std::function<void(int)>([this](int g) {
                                     events.push_back("RECYCLE_GOLD " + std::to_string(g));
                                 }));
        EventBus::Subscribe<bool>(MsgType::SHOW_MERGE_STATE, this, "rec", std::function<void(bool)>([this](bool m) {
                                      events.push_back(std::string("SHOW_MERGE_STATE ") + (m ? "merge" : "swap"));
                                  }));
        EventBus::Subscribe<int64_t>(MsgType::MergeArmy, this, "rec", std::function<void(int64_t)>([this](int64_t id) {
                                         events.push_back("MergeArmy " + std::to_string(id));
                                     }));
        EventBus::Subscribe<bool>(MsgType::SHOW_UNLOCK_GRID_PANEL, this, "rec", std::function<void(bool)>([this](bool p) {
                                      events.push_back(std::string("SHOW_UNLOCK_GRID_PANEL ") + (p ? "true" : "false"));
                                  }));
        // Keeps the two ends of the latest guide arrow. A second message would overwrite them, so
        // a test should check the count before it reads the positions.
        EventBus::Subscribe<Vector3, Vector3>(MsgType::SHOW_MERGE_SOLDIER, this, "rec",
                                              std::function<void(Vector3, Vector3)>([this](Vector3 a, Vector3 b) {
                                                  guideFrom = a;
                                                  guideTo = b;
                                                  events.push_back("SHOW_MERGE_SOLDIER");
                                              }));
    }
    // Compares whole strings: a message recorded with a payload is found by "MergeArmy 11" but not
    // by "MergeArmy".
    int Count(const std::string& name) const { return static_cast<int>(std::count(events.begin(), events.end(), name)); }
    bool Saw(const std::string& name) const { return Count(name) > 0; }

    // Declared first, so the engine is constructed before the other members and destroyed after
    // them.
    engine::testing::TestEngine t{ContentRoot()};
    // Set by Build and owned by the scene, as is the camera; null until then.
    BattleController* battle = nullptr;
    engine::Camera* cam = nullptr;
    std::vector<std::string> events;
    Vector3 guideFrom, guideTo;
};

// ---- the drop table ----

struct DropCase {
    const char* name;
    Cells before;
    int from;
    int to;  // a cell, or kStrip / kOutside
    Cells after;
    int goldGained;
};
constexpr int kStrip = 100, kOutside = 101;
// Names the case in test listings and failure messages instead of its bytes.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class DropOutcomes : public DragTest, public ::testing::WithParamInterface<DropCase> {};

// Checks each outcome in three places: the cells on screen, the player's record in memory and the
// saved file. Gold is read after Build and compared as a difference, so the starting amount does
// not matter.
TEST_P(DropOutcomes, ShowTheResultAndSaveIt) {
    const DropCase& c = GetParam();
    Build(c.before);
    const int64_t gold = player().gold;
    // The outside point is x = 5, five units before the first row, at the height of the ground's
    // top.
    const Vector2 target = c.to == kStrip     ? StripScreen()
                           : c.to == kOutside ? ScreenOf({kStartX - 5, 0.5f, 0})
                                              : CellScreen(c.to);
    Drag(CellScreen(c.from), target);

    EXPECT_EQ(ShownCells(), Expect(c.after));
    EXPECT_EQ(ArmyIds(SavedPlayer()), Expect(c.after));
    EXPECT_EQ(player().gold, gold + c.goldGained);
    EXPECT_EQ(SavedPlayer().gold, gold + c.goldGained);
    // The gold display is refreshed once for a sale and not at all for the other drops.
    EXPECT_EQ(Count(MsgType::REFRESH_GOLD), c.goldGained > 0 ? 1 : 0);
    // Every drop ends the drag display.
    EXPECT_TRUE(Saw(MsgType::HIDE_STAR_INFO));
    EXPECT_TRUE(Saw(MsgType::RECYCLE_HIDE));
    EXPECT_FALSE(battle->mRecycleArea->activeSelf());
    EXPECT_FALSE(battle->mDragAlly);
    // The dragged cell is back at rest (or empty there).
    EXPECT_NEAR(battle->GetAllyCell(c.from)->transform()->position().y, battle->GridIndexToPosition(c.from).y, 1e-4f);
}

// A merge needs equal ids and a next level. Two stacks of soldier 2 have no next level, so they
// swap, which leaves the cells looking as before. The sale brings 40, the price in row 11, not
// multiplied by its five figures.
INSTANTIATE_TEST_SUITE_P(
    Grid, DropOutcomes,
    ::testing::Values(DropCase{"MergeIntoTheNextLevel", {{0, 1}, {1, 1}}, 0, 1, {{1, 11}}, 0},
                      DropCase{"EqualStacksWithoutNextLevelSwap", {{0, 2}, {7, 2}, {3, 1}}, 0, 7, {{0, 2}, {7, 2}, {3, 1}}, 0},
                      DropCase{"OtherStacksSwap", {{0, 1}, {3, 11}}, 0, 3, {{0, 11}, {3, 1}}, 0},
                      DropCase{"EmptyUnlockedCellTakesTheStack", {{0, 1}}, 0, 7, {{7, 1}}, 0},
                      DropCase{"LockedCellReturnsIt", {{0, 1}}, 0, 24, {{0, 1}}, 0},
                      DropCase{"OwnCellReturnsIt", {{0, 1}, {1, 1}}, 0, 0, {{0, 1}, {1, 1}}, 0},
                      DropCase{"OutsideReturnsIt", {{0, 1}}, 0, kOutside, {{0, 1}}, 0},
                      DropCase{"StripSellsIt", {{0, 11}, {2, 1}}, 0, kStrip, {{2, 1}}, 40}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(DragTest, AMergeWritesBothCellsAndAnnouncesAFirstMergeOnce) {
    Build({{0, 1}, {1, 1}, {2, 1}, {3, 1}});
    Drag(CellScreen(0), CellScreen(1));
    EXPECT_EQ(Count("MergeArmy 11"), 1);
    // Row 11 has 5 figures, while the two merged stacks had 4 each: the count comes from the new
    // row and is not a sum.
    EXPECT_EQ(player().armyCells[1].armyNum, 5) << "the merged stack's figure count is recorded";
    EXPECT_FALSE(player().armyCells[0].isLock) << "the source keeps its unlocked cell";
    EXPECT_EQ(battle->GetAllyCell(1)->mArmyNum, 5);
    EXPECT_FLOAT_EQ(battle->GetAllyCell(1)->mTmpGoArray[0]->transform()->localScale().x, 1.2f) << "merged figures are bigger";

    // Once the level has been shown, a merge points at the next pair or the buy button.
    player().MergeAdd(11);
    Put(4, 11);  // a second level-2 stack: a pair once cell 3 merges into 2
    // Put changed the record alone; the refresh brings the new stack into its cell before the
    // drag.
    battle->RefreshKnightCell();
    events.clear();
    // Cell 2 now becomes 11 too, next to the stacks in cells 1 and 4. Since the level is already
    // known, the guide panel is called for and the first-merge message stays away.
    Drag(CellScreen(3), CellScreen(2));
    EXPECT_EQ(Count("MergeArmy 11"), 0);
    EXPECT_TRUE(Saw(MsgType::SHOW_GUIDE_PANEL));
    EXPECT_FALSE(Saw(MsgType::ShowBuyGuide));
}

TEST_F(DragTest, ReachingTheTopGuideLevelTurnsTheMergeGuideSettingOn) {
    auto& tables = *brisko::DataManager::Instance().csvData;
    // Soldier 4 merges into 5, a step the shared table lacks. The indexes are rebuilt before
    // Build, whose Put looks the new row up by id.
    tables.KnightArmy.push_back(Soldier(4, 4, 5, 2, 10));
    tables.BuildIndexes();
    Build({{0, 4}, {1, 4}});
    // Makes sure the setting starts off, so that the merge is what turns it on.
    ASSERT_FALSE(brisko::SaveManager::Instance().globalConfig.showMergeGuide);
    Drag(CellScreen(0), CellScreen(1));
    EXPECT_EQ(battle->GetAllyCell(1)->soldierID(), 5);
    EXPECT_TRUE(brisko::SaveManager::Instance().globalConfig.showMergeGuide);
}

TEST_F(DragTest, PickingUpShowsTheStripAndHoverMessagesFollowTheFinger) {
    Build({{0, 1}, {1, 1}, {3, 2}});
    AllyController* cell = battle->GetAllyCell(0);
    const Vector3 rest = cell->transform()->position();

    Press(CellScreen(0));
    EXPECT_TRUE(Saw(MsgType::HIDE_GUIDE));
    EXPECT_TRUE(Saw("RECYCLE_INIT"));
    EXPECT_TRUE(Saw("SHOW_STAR_INFO 1"));
    EXPECT_TRUE(battle->mRecycleArea->activeSelf());
    EXPECT_NEAR(cell->transform()->position().y, rest.y + AllyController::mOffsetY, 1e-4f) << "lifted";

    // One target per kind of hover: an equal stack that can merge, a different stack, an empty
    // unlocked cell and the strip, where the price of soldier 1 is shown.
    const std::pair<Vector2, std::string> hovers[] = {
        {CellScreen(1), "SHOW_MERGE_STATE merge"}, {CellScreen(3), "SHOW_MERGE_STATE swap"},
        {CellScreen(2), MsgType::HIDE_MERGE_STATE}, {StripScreen(), "RECYCLE_GOLD 20"},
    };
    for (const auto& [screen, expected] : hovers) {
        // Cleared before each move, so the counts below belong to a single frame. RECYCLE_INFO
        // comes once in a frame away from the strip and gives way to RECYCLE_GOLD over it.
        events.clear();
        Press(screen);
        EXPECT_EQ(Count(expected), 1) << expected;
        EXPECT_EQ(Count(MsgType::RECYCLE_INFO), expected.starts_with("RECYCLE_GOLD") ? 0 : 1) << expected;
        EXPECT_NEAR(cell->transform()->position().y, AllyController::mOffsetY, 1e-4f) << "follows at the lifted height";
    }
    Release();
    EXPECT_EQ(battle->GetAllyCell(0)->soldierID(), 0) << "released over the strip: sold";
}

TEST_F(DragTest, TouchingAPlusCellOpensTheUnlockPanelAndEmptyCellsPickNothingUp) {
    Build({});
    // Marks cell 2 as one that can be unlocked; cell 3 stays a plain empty cell for comparison.
    battle->OnShowCanUnlockGrid(2);
    ASSERT_TRUE(battle->GetCellBg(2)->IsCanUnlock);
    Press(CellScreen(2));
    Release();
    EXPECT_EQ(Count("SHOW_UNLOCK_GRID_PANEL false"), 1);
    Press(CellScreen(3));
    Release();
    // Still 1 from the first touch: the plain empty cell added no second message.
    EXPECT_EQ(Count("SHOW_UNLOCK_GRID_PANEL false"), 1);
    EXPECT_FALSE(battle->mRecycleArea->activeSelf());
    EXPECT_FALSE(Saw(MsgType::CAMP_RECOVER_DRAG_SOLDIER)) << "nothing was dragged";
}

TEST_F(DragTest, ADropOnAScreenWidgetPutsTheStackBackWithoutSaving) {
    Build({{0, 1}});
    auto* canvasGo = engine::GameObject::Create("Canvas");
    canvasGo->AddComponent<engine::RectTransform>();
    canvasGo->AddComponent<engine::Canvas>();
    auto* button = engine::GameObject::Create("Button");
    button->transform()->SetParent(canvasGo->transform(), false);
    auto* rt = button->AddComponent<engine::RectTransform>();
    button->AddComponent<engine::Image>();
    t.Step();
    // Cell 7 is empty and unlocked, so without the button on top this drop would move the stack
    // there, as the drop table shows.
    const Vector2 target = CellScreen(7);
    rt->set_sizeDelta({80, 80});
    // The anchored position counts from the middle of the screen, so half its size is subtracted:
    // on a 1000 x 800 screen a target at (700, 500) becomes (200, 100).
    rt->set_anchoredPosition(target - Vector2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f));
    t.Step();

    Drag(CellScreen(0), target);
    EXPECT_EQ(ShownCells(), Expect({{0, 1}}));
    EXPECT_EQ(ArmyIds(SavedPlayer()), Expect({{0, 1}}));
    EXPECT_NEAR(battle->GetAllyCell(0)->transform()->position().y, battle->GridIndexToPosition(0).y, 1e-4f);
    // The drag display ends as with any drop, so the next stack lifts again.
    EXPECT_FALSE(battle->mRecycleArea->activeSelf());
    EXPECT_EQ(Count(MsgType::RECYCLE_HIDE), 1);
    Press(CellScreen(0));
    EXPECT_NEAR(battle->GetAllyCell(0)->transform()->position().y,
                battle->GridIndexToPosition(0).y + AllyController::mOffsetY, 1e-4f);
    Release();
}

TEST_F(DragTest, DuringAFightDragsPanTheCameraAndEditNothing) {
    Build({{0, 1}, {1, 1}});
    // Stands for a running fight: with this flag set, touches pan the camera and leave the stacks
    // alone.
    battle->closeMergeTouch = true;
    std::vector<Vector3> pans;
    EventBus::Subscribe<Vector3>(MsgType::REPEAT_CALCULATE_POS, this, "pan",
                                 std::function<void(Vector3)>([&](Vector3 p) { pans.push_back(p); }));
    const Vector3 before = cam->transform()->position();
    Press({300, 600});
    Press({320, 570});  // dx = 20, dy = -30
    Release();
    // One pan for three frames: the press just starts the drag, the move pans, and the release
    // ends it without a further delta.
    ASSERT_EQ(pans.size(), 1u);
    // Sideways and upward finger movement act on swapped axes at 0.05 units per pixel. From x = 20
    // and z = 0 the camera goes to x = 20 - 1.5 = 18.5 and z = 0 - 1 = -1, while its height stays
    // at 60.
    EXPECT_NEAR(pans[0].x, before.x + 0.05f * -30, 1e-4f);
    EXPECT_NEAR(pans[0].y, before.y, 1e-4f);
    EXPECT_NEAR(pans[0].z, before.z - 0.05f * 20, 1e-4f);
    EXPECT_NEAR(cam->transform()->position().x, pans[0].x, 1e-4f);

    // The same drag would merge the two stacks outside a fight.
    Drag(CellScreen(0), CellScreen(1));
    EXPECT_EQ(ShownCells(), Expect({{0, 1}, {1, 1}}));
    EXPECT_FALSE(Saw(MsgType::HIDE_GUIDE)) << "no editing at all during the fight";
}

// ---- placing bought soldiers ----

// Live scene roots whose name starts with `prefix` (effects are made at the root).
int RootsNamed(const std::string& prefix) {
    int n = 0;
    for (engine::GameObject* go : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        if (go->name().starts_with(prefix) && !go->isDestroying()) ++n;
    return n;
}

TEST_F(DragTest, ABoughtSoldierIsPlacedWithAPuffAndSaved) {
    Build({});
    // The id is written as int64_t so that the payload type deduced for the message is that of an
    // id and not int.
    EventBus::Broadcast(MsgType::BUY_SOLDIER, int64_t{2}, 4);
    EXPECT_EQ(battle->GetAllyCell(4)->soldierID(), 2);
    EXPECT_EQ(battle->GetAllyCell(4)->mTmpGoArray.size(), 3u);
    EXPECT_EQ(ArmyIds(SavedPlayer())[4], 2);
    EXPECT_EQ(player().armyCells[4].armyNum, 3);
    EXPECT_EQ(RootsNamed("FX_SmokeClouds"), 1) << "the placement puff plays on the tile";

    // Cell 2 is empty and unlocked, so it is the unknown id alone that stops the placement.
    EventBus::Broadcast(MsgType::BUY_SOLDIER, int64_t{999}, 2);  // not in the table
    EXPECT_TRUE(battle->GetAllyCell(2)->IsEmpty());
    EXPECT_EQ(ArmyIds(SavedPlayer())[2], 0);
}

// ---- merge hints and guide ----

TEST_F(DragTest, MergeHintsMarkStacksThatHaveAPartner) {
    Build({{0, 1}, {2, 1}, {3, 2}, {4, 11}});
    battle->ShowMergeEffect(true);
    // Cells 0 and 2 pair up with soldier 1; soldiers 2 and 11 stand alone.
    EXPECT_EQ(battle->mMergeEffects.size(), 2u);
    EXPECT_TRUE(battle->mMergeEffects.count(0) && battle->mMergeEffects.count(2));
    battle->ShowMergeEffect(true);
    EXPECT_EQ(battle->mMergeEffects.size(), 2u) << "one hint per cell";

    // A merge leaves no pair: the follow-up refresh takes both hints away.
    Drag(CellScreen(0), CellScreen(2));
    t.Step();
    EXPECT_TRUE(battle->mMergeEffects.empty());
    EXPECT_EQ(RootsNamed("FX_Synthesis"), 0);

    // Cells 1, 2 and 4 now hold soldier 11, yet equal ids are not enough for a hint without a next
    // level.
    Put(1, 11);
    battle->RefreshKnightCell();
    EXPECT_EQ(battle->mMergeEffects.size(), 0u) << "level 2 has no next level in this table";
    battle->ShowMergeEffect(false);
    EXPECT_TRUE(battle->mMergeEffects.empty());
}

TEST_F(DragTest, PickingUpMarksOnlyThePartnersOfTheDraggedStack) {
    Build({{0, 1}, {1, 1}, {2, 1}, {3, 5}, {4, 5}});
    battle->ShowMergeEffect(true);
    ASSERT_EQ(battle->mMergeEffects.size(), 5u);
    Press(CellScreen(0));
    // Of the marks on cells 0 to 4, those on 0, 1 and 2 stay; the dragged stack keeps its own.
    EXPECT_EQ(battle->mMergeEffects.size(), 3u);
    EXPECT_FALSE(battle->mMergeEffects.count(3) || battle->mMergeEffects.count(4));
    Release();
}

TEST_F(DragTest, TheMergeGuidePointsAtTheFirstPairBelowTheTopGuideLevel) {
    Build({{0, 5}, {1, 5}, {2, 2}, {3, 1}, {4, 1}, {7, 2}});
    EventBus::Broadcast(MsgType::SHOW_GUIDE_PANEL);
    ASSERT_EQ(Count("SHOW_MERGE_SOLDIER"), 1) << "the guide stops at the first pair";
    // Cells 0 and 1 hold level-5 stacks and are passed over; 3 and 4 pair up before 2 and 7.
    EXPECT_NEAR(guideFrom.z, battle->GetAllyCellPosition(3).z, 1e-4f);
    EXPECT_NEAR(guideTo.z, battle->GetAllyCellPosition(4).z, 1e-4f);
    EXPECT_TRUE(battle->CheckMergeGuide());

    // Above level 5 a pair no longer counts for the guide.
    for (int i : {0, 1, 3, 4, 7}) player().ClearArmy(i);
    Put(0, 15);
    Put(1, 15);
    battle->RefreshKnightCell();
    EXPECT_FALSE(battle->CheckMergeGuide());
}

// ---- the purchase draw ----

TEST_F(DragTest, ThePurchaseDrawFollowsTheStageRates) {
    auto& tables = *brisko::DataManager::Instance().csvData;
    // Stage 1 has weights 0, 3 and 1. Stage 2 has fewer rates than ids and stage 3 has rates that
    // add up to 0; both must give 0 for no soldier. Stage 80 is the last and serves levels beyond
    // the table.
    tables.BattleStage = {Stage(1, {1, 2, 5}, {0, 3, 1}), Stage(2, {1, 2}, {1}), Stage(3, {1, 2}, {0, 0}),
                          Stage(80, {11}, {5})};
    tables.BuildIndexes();
    std::map<int64_t, int> drawn;
    for (int i = 0; i < 4000; ++i) ++drawn[BattleController::TakeOutSoldierID()];
    EXPECT_EQ(drawn[1], 0) << "a zero rate is never drawn";
    EXPECT_EQ(drawn[2] + drawn[5], 4000);
    // With weights 3 to 1, about 3000 of the 4000 draws give soldier 2. The tolerance accepts
    // roughly 2889 to 3091, which leaves room for the spread of random draws.
    EXPECT_NEAR(static_cast<double>(drawn[2]) / drawn[5], 3.0, 0.4);

    // curLevelID counts from 0 and stages from 1, so 1 draws from stage 2. A value of 500 asks for
    // stage 501 and falls back to stage 80, hence soldier 11.
    const std::pair<int, int64_t> levels[] = {{1, 0}, {2, 0}, {500, 11}};  // by curLevelID
    for (const auto& [cur, id] : levels) {
        player().curLevelID = cur;
        EXPECT_EQ(BattleController::TakeOutSoldierID(), id) << "level " << cur + 1;
    }
    // Back to stage 1, where soldier 1 has rate 0 but must still turn up in the shop draw.
    player().curLevelID = 0;
    std::map<int64_t, int> uniform;
    for (int i = 0; i < 400; ++i) ++uniform[BattleController::RandomSoldierID()];
    EXPECT_GT(uniform[1], 0);
    EXPECT_GT(uniform[5], 0) << "the shop draw ignores the rates";
}

// ---- the touch pump ----

TEST_F(DragTest, ThePumpReportsTheLastDraggedPositionAndStopsWhenSwitchedOff) {
    auto* pump = t.Spawn<DragDropController>("Pump");
    std::vector<std::string> calls;
    // Makes a callback that logs its label and the position cut to whole pixels, so all four
    // events land in one list in the order they fire.
    auto at = [&](const char* what) {
        return [&calls, what](Vector3 p) {
            calls.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
        };
    };
    DragDropController::SetEvent(at("start"), at("drag"), at("delta"), at("end"));
    Press({100, 200});
    Press({130, 260});
    input().PointerDown(1, {600, 600});  // a second finger does not take over the drag
    t.Step();
    input().PointerUp(1);
    t.Step();
    Release(Vector2{400, 500});
    ASSERT_EQ(engine::Input::touchCount(), 1);
    ASSERT_TRUE(engine::Input::GetTouch(0).position == Vector2(400, 500)) << "the release frame stands elsewhere";
    // The press frame gives a start and each held frame a drag with its delta. The two frames in
    // which the second finger comes and goes repeat the position with delta 0,0. The release at
    // 400,500 is ignored, and the end reports 130,260.
    const std::vector<std::string> expected = {"start 100,200", "drag 130,260", "delta 30,60", "drag 130,260",
                                               "delta 0,0",     "drag 130,260", "delta 0,0",  "end 130,260"};
    EXPECT_EQ(calls, expected);
    EXPECT_FALSE(pump->mDragging);

    calls.clear();
    // No held frame lies between press and release, so no drag is reported and the end falls back
    // to the start position.
    Press({50, 60});
    Release(Vector2{90, 95});
    EXPECT_EQ(calls, (std::vector<std::string>{"start 50,60", "end 50,60"})) << "a tap drops where it started";

    calls.clear();
    DragDropController::IsActivated = false;
    Press({10, 10});
    Release();
    EXPECT_TRUE(calls.empty());
}

// ---- grid unlocking hints ----

TEST_F(DragTest, TheNextGridUnlockStageShowsItsLevelOnItsFirstCell) {
    auto& tables = *brisko::DataManager::Instance().csvData;
    // With curLevelID at 0, stage 1 is being played. The search has to pass over early as not
    // ahead, gold as another stage type and bad for its unreadable cell number, and settle on
    // stage 4.
    brisko::BattleStageDefine gold = Stage(2, {1}, {1}), early = Stage(1, {1}, {1}), bad = Stage(3, {1}, {1}),
                              next = Stage(4, {1}, {1});
    early.StageType = bad.StageType = next.StageType = BattleController::kGridUnlockStageType;
    early.UnlockItemValue = "5";
    bad.UnlockItemValue = "x|6";
    next.UnlockItemValue = "12|13";
    tables.BattleStage = {early, gold, bad, next};
    tables.BuildIndexes();
    Build({{0, 1}});

    battle->OnFindNextUnlockGrid();
    EXPECT_TRUE(battle->GetCellBg(12)->IsShowUnlockLevel);
    // The level is the stage's ID, 4, and the sign hangs on 12, the first cell of "12|13".
    EXPECT_EQ(battle->GetCellBg(12)->signText->text, "Lv.4");
    EXPECT_FALSE(battle->GetCellBg(5)->IsShowUnlockLevel) << "stages up to the one being played are past";

    battle->OnShowCanUnlockGrid(0);
    EXPECT_FALSE(battle->GetCellBg(0)->IsCanUnlock) << "a cell with a stack gets no plus";
    battle->PlayUnlockGridFx(30);
    // The text must match the logged message letter for letter, its spelling included.
    EXPECT_TRUE(t.log().Contains("exit erro data:CheckGirdUnLock"));
}

}  // namespace
