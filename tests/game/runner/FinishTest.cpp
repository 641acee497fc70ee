// The end of a run: the camera from the begin pose through the run offset back to the battle
// pose, the survivors walking to the lowest free cells of the grid and the rest to the
// collection point, the hand-off messages, and nothing starting again once the run is over.
#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "game/data/GlobalConstant.h"
#include "game/runner/FriendsController.h"
#include "game/runner/StartUIController.h"
#include "gmock/gmock.h"
#include "tests/game/runner/RunnerCourse.h"
#include "tests/support/Approx.h"

using namespace runner_test;
using zorby::GlobalConstant;
using zorby::MsgType;
using ::testing::ElementsAreArray;
using zorby_test::ExpectNear;

namespace {

// The run goes towards negative x, so the line lies 20 units ahead of the start.
constexpr float kFinishX = -20.0f;

json FinishLine() { return FinishLineAt(kFinishX); }

// Shared by the tests of a run's end. Finished turns true when the course reaches its line, while
// AllArrived waits for the walkers that set off from there to leave the scene.
class Finish : public RunnerCourse {
protected:
    bool Finished() const { return course->finished(); }
    // Every walker has arrived and gone.
    bool AllArrived() const { return LiveMembers() == 0; }
};

// A grid with some cells unlocked and some of those filled, and a crowd to be spread over the
// rest. Survivors beyond the size of cells are expected at the collection point.
struct WalkCase {
    const char* name;
    std::vector<int32_t> unlocked;
    std::vector<int32_t> filled;  // cells holding a soldier already
    int crowd;
    std::vector<int> cells;  // where the oldest survivors go, in order
    Vector3 collection;
    friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
};

class FinishWalk : public Finish, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(FinishWalk, TheOldestFillTheLowestFreeCellsAndTheNewestGoToTheCollectionPoint) {
    const WalkCase& c = GetParam();
    for (int32_t cell : c.filled) player().AddArmy(cell, 1, 1);
    WriteCourse(json::array({FinishLine()}));
    ASSERT_TRUE(Build(c.unlocked));
    Start();
    GrowTo(c.crowd);
    // Copied before the finish, since the course empties its own list there. The order is oldest
    // first, which is what lets index i be matched with cells[i] below.
    const std::vector<PlayerCollisions*> members = Members();
    ASSERT_TRUE(RunUntil([&] { return Finished(); }, 3.0f));
    // The soldiers without a cell: a crowd of 5 with 3 free cells leaves 2.
    const int left = c.crowd - static_cast<int>(c.cells.size());
    EXPECT_THAT(showBuy, ::testing::ElementsAre(left)) << "the free soldiers are announced at the finish";
    for (size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(members[i]->isGoingToCell);
        if (i < c.cells.size()) {
            EXPECT_EQ(members[i]->destCellID, c.cells[i]);
            ExpectNear(members[i]->destPos, battle->GetAllyCellPosition(c.cells[i]));
        } else {
            // A destination cell of -1 marks a walker bound for the collection point.
            EXPECT_EQ(members[i]->destCellID, -1);
            ExpectNear(members[i]->destPos, c.collection);
        }
    }
    EXPECT_TRUE(course->playerList.empty()) << "the walkers act on their own";
    EXPECT_EQ(course->leftArmyNum, left);
    EXPECT_EQ(course->goToCellArmyNum, static_cast<int>(c.cells.size()));

    ASSERT_TRUE(RunUntil([&] { return AllArrived() && !fight.empty(); }, 8.0f));
    // Sorted on both sides because walkers arrive in an order set by their distances, not by their
    // age.
    std::vector<int> bought = boughtCells;
    std::sort(bought.begin(), bought.end());
    std::vector<int> expected = c.cells;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(bought, expected);
    EXPECT_EQ(Heard(MsgType::ModifyLeftNumber), left);
    for (int cell : c.cells) EXPECT_EQ(player().armyCells[cell].armyID, 1) << "cell " << cell << " holds its soldier";
    // One pair and no more: the hand-over happens once, with the free soldiers first and the
    // number that went to cells second.
    EXPECT_THAT(fight, ::testing::ElementsAre(std::pair<int, int>(left, static_cast<int>(c.cells.size()))));
}

// With cells 0 to 5 unlocked and 1 filled, three survivors get 0, 2 and 3. The last two cases
// differ by one unlocked cell, and that decides the collection point: nine still use the Grid9
// point, ten the base point. In both, one cell is free, so two of the three survivors walk there.
INSTANTIATE_TEST_SUITE_P(
    Walks, FinishWalk,
    ::testing::Values(WalkCase{"EveryoneHasACell", {0, 1, 2, 3, 4, 5}, {1}, 3, {0, 2, 3}, GlobalConstant::finalPos_Grid9},
                      WalkCase{"MoreSurvivorsThanFreeCells", {0, 1, 2}, {}, 5, {0, 1, 2}, GlobalConstant::finalPos_Grid9},
                      WalkCase{"NineUnlockedCellsKeepTheNearPoint", {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7}, 3,
                               {8}, GlobalConstant::finalPos_Grid9},
                      WalkCase{"TenUnlockedCellsUseTheBasePoint", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 3,
                               {9}, GlobalConstant::finalPos_Base}),
    ByName());

TEST_F(Finish, TheCameraWaitsAtTheBeginPoseFollowsTheRunAndGlidesBackToTheBattlePose) {
    // Fog is switched on with a known density, so that its fading during the glide and its end can
    // be measured.
    engine::RenderSettings::set_fog(true);
    engine::RenderSettings::set_fogDensity(0.02f);
    WriteCourse(json::array({FinishLine()}));
    ASSERT_TRUE(Build());
    EXPECT_FALSE(zorby::DragDropController::IsActivated) << "no grid dragging during the run";
    ExpectNear(camera->position(), {12, 9, 0});
    EXPECT_LT(engine::Quaternion::Angle(camera->rotation(), engine::Quaternion::Euler(30, -90, 0)), 0.1f);
    t.StepSeconds(0.5f);
    ExpectNear(camera->position(), {12, 9, 0});  // nothing moves before the start

    Start();
    t.StepSeconds(0.25f);
    // Measured from the root, because the crowd is already moving. The x distance shrinks from 12
    // at the begin pose to 9 at the run offset, so a value between them means the blend is under
    // way.
    const Vector3 halfway = camera->position() - Root();
    EXPECT_GT(halfway.x, 9.0f);
    EXPECT_LT(halfway.x, 12.0f) << "the camera closes in on the run offset";
    t.StepSeconds(0.5f);
    ExpectNear(camera->position() - Root(), {9, 11, 0}, 1e-3f);

    ASSERT_TRUE(RunUntil([&] { return Finished(); }, 3.0f));
    const float finishedAt = engine::Time::time();
    const Vector3 atFinish = camera->position();
    t.StepSeconds(0.15f);
    ExpectNear(camera->position(), atFinish);  // the glide waits cameraFinishDelayTime
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogDensity(), 0.02f);
    // Together with the 0.15 seconds before, this is 0.45 seconds after the finish, past the
    // delay, so the fog has begun to thin but is not yet off.
    t.StepSeconds(0.3f);
    EXPECT_LT(engine::RenderSettings::fogDensity(), 0.02f);
    EXPECT_TRUE(engine::RenderSettings::fog());
    ASSERT_TRUE(RunUntil([&] { return !fight.empty(); }, 5.0f));
    // The hand-over comes once the camera is within the arrival distance, so the pose is compared
    // by that margin and not for equality.
    EXPECT_LT(Vector3::Distance(camera->position(), kBattlePose), RunObstacleController::kArriveDistance);
    const float handedAt = engine::Time::time();
    EXPECT_GT(handedAt - finishedAt, 0.2f);
    EXPECT_TRUE(mergeHintsAt.empty());
    ASSERT_TRUE(RunUntil([&] { return !mergeHintsAt.empty(); }, 3.0f));
    // Both moments are seen only at frame ends, hence the tolerance of two frames.
    EXPECT_NEAR(mergeHintsAt[0] - handedAt, RunObstacleController::kMergeHintDelay, 2 * kFrame);
    EXPECT_FALSE(engine::RenderSettings::fog()) << "the fog has faded out and is off";
    const Vector3 handedPose = camera->position();
    t.StepSeconds(1.0f);
    ExpectNear(camera->position(), handedPose);  // the grid's camera from here on
}

TEST_F(Finish, NothingStartsAgainAfterTheFinishNeitherFromTheOverlayNorFromAFriend) {
    WriteCourse(json::array({FinishLine()}));
    ASSERT_TRUE(Build());
    engine::GameObject* overlay = engine::Instantiate(engine::Resources::LoadPrefab(GlobalConstant::RunnerUIPrefab));
    ASSERT_TRUE(overlay);
    auto* ui = overlay->GetComponent<zorby::StartUIController>();
    t.Step();
    // Press and release fall in separate frames, so that each is seen by the frame that handles
    // it.
    auto tap = [&] {
        engine::Input::system().PointerDown(0, {360, 640});
        t.Step();
        engine::Input::system().PointerUp(0);
        t.Step();
    };
    tap();
    EXPECT_EQ(Heard(MsgType::RunnerStart), 1);
    EXPECT_TRUE(course->IsRuning);
    // The same tap now lands during the run, where touches steer.
    tap();
    EXPECT_EQ(Heard(MsgType::RunnerStart), 1) << "a steering touch starts nothing";
    ASSERT_TRUE(RunUntil([&] { return Finished(); }, 3.0f));

    // Whatever shows the prompt again, the overlay starts no second run...
    brisko::EventBus::Broadcast(MsgType::ShowTouchBeginUI);
    EXPECT_TRUE(ui->beginUI->activeSelf());
    tap();
    EXPECT_EQ(Heard(MsgType::RunnerStart), 1);
    // ...and neither does the course when told to.
    const Vector3 gliding = camera->position();
    // Sent straight to the bus, past the overlay, so the course's own refusal is tested apart from
    // the overlay's.
    brisko::EventBus::Broadcast(MsgType::RunnerStart);
    t.StepSeconds(0.5f);
    EXPECT_FALSE(course->IsRuning);
    EXPECT_LT(Vector3::Distance(camera->position(), kBattlePose), Vector3::Distance(gliding, kBattlePose))
        << "the camera goes on gliding to the battle pose";
    EXPECT_FALSE(brisko::SoundManager::Instance().IsPlaying(GlobalConstant::Running, brisko::SoundManager::AUDIO_FX_MUSK));
    std::vector<std::string> events = AnalyticsEvents();
    // Finding the prefix with rfind from position 0 is a starts-with test. The count of 1 shows
    // that the later start messages opened no second level.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("EventLevelStart", 0) == 0; }), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& e) { return e == R"(EVT_RunnerFinish_00001 {"groupID":"0","leftArmyNumber":"1"})"; }),
              1);

    // A friend touched by a walker after the finish does not join.
    engine::GameObject* spot = engine::GameObject::Create("FriendSpot");
    auto* waiting = engine::GameObject::Create("Friend");
    waiting->transform()->SetParent(spot->transform(), false);
    auto* friendly = waiting->AddComponent<zorby::FriendsController>();
    t.Step();
    // Counted before the touch, so a friend that moved under the crowd root would raise it.
    const int crowdRoots = course->playerParent->childCount();
    // Called directly instead of through a collision, with the camera's transform standing in as
    // the one that touched the friend.
    friendly->DoAction(camera);
    t.Step();
    EXPECT_TRUE(course->playerList.empty());
    EXPECT_EQ(course->playerParent->childCount(), crowdRoots);
}

}  // namespace
