// Level 1 played headless on the real level scene with the built content, from the start
// prompt through its real course onto the grid: a tap on the prompt starts the run, the
// bot's finger steers the crowd through the course (its gates, friends, traps, saw, jump,
// catcher and bomb), the first survivors walk onto the level's free cells and the rest to the
// collection point, the camera glides back, and the grid phase goes on with the free soldiers:
// a merge frees a cell and a free purchase fills it.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/bot/RunnerPilot.h"
#include "game/bot/Touches.h"
#include "game/data/GlobalConstant.h"
#include "game/runner/PlayerCollisions.h"
#include "game/runner/RunObstacleController.h"
#include "game/runner/StartUIController.h"
#include "tests/support/GridScenario.h"

using zorby_test::GridScenario;

namespace {

constexpr int kLevelCells = 3;  // level 1 opens three cells

TEST(LevelScenario, TheRunnerOfLevelOneHandsItsSurvivorsToTheGrid) {
    engine::testing::TestEngine t{std::filesystem::path(ZORBY_BUILT_CONTENT)};
    zorby::RegisterGameComponents();
    GridScenario s([&](int n) { t.Step(n); });
    s.Enter(ZORBY_BUILT_CONTENT);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(s.battle->mRunnerObject) << "the level made its course";
    auto* course = s.battle->mRunnerObject->GetComponent<zorby::RunObstacleController>();
    ASSERT_TRUE(course);
    EXPECT_EQ(course->gameObject()->name(), "runner_course_1(Clone)") << "the level's own course";
    EXPECT_FALSE(s.screen->buyBtn->gameObject()->activeInHierarchy()) << "no grid buttons during the run";
    const std::vector<int64_t> before = GridScenario::Cells();
    ASSERT_EQ(GridScenario::Player().GetEmptyArmyCellCount(), kLevelCells);

    // The prompt takes the tap; the finger then steers the crowd down the course.
    s.Tap({360, 640});
    ASSERT_TRUE(course->IsRuning);
    zorby::bot::Touches finger;
    zorby::bot::RunnerPilot pilot(finger);
    pilot.course().Attach(course);
    int most = 0;
    for (int i = 0; i < 60 * 40 && course->IsRuning; ++i) {
        pilot.Observe(engine::Time::deltaTime());
        pilot.Steer();
        t.Step();
        most = std::max(most, course->memberCount());
    }
    finger.Lift();
    ASSERT_TRUE(course->finished()) << "the crowd crossed the finish (it failed: " << course->failed() << ")";
    const int survivors = course->goToCellArmyNum + course->leftArmyNum;
    EXPECT_GT(most, kLevelCells) << "the gates and friends grew the crowd";
    ASSERT_GT(survivors, kLevelCells) << "more survivors than free cells";
    EXPECT_EQ(course->goToCellArmyNum, kLevelCells) << "the free cells are filled";
    EXPECT_EQ(course->leftArmyNum, survivors - kLevelCells) << "the rest go to the collection point";

    // The camera glides back and the grid takes over.
    for (int i = 0; i < 60 * 8 && !s.screen->battleBtn->gameObject()->activeInHierarchy(); ++i) t.Step();
    ASSERT_TRUE(s.screen->buyBtn->gameObject()->activeInHierarchy()) << "the buy button is up";
    ASSERT_TRUE(s.screen->battleBtn->gameObject()->activeInHierarchy()) << "the fight button is up";
    EXPECT_FALSE(s.screen->runnerUI) << "the start overlay has gone";
    EXPECT_LT(engine::Vector3::Distance(engine::Camera::main()->transform()->position(), zorby::GlobalConstant::CameraPos_Grid9),
              zorby::RunObstacleController::kArriveDistance)
        << "the camera is back over the grid";
    auto walking = [&] {
        for (engine::Transform* m : course->playerParent->children())
            if (m->gameObject()->GetComponentInChildren<zorby::PlayerCollisions>()) return true;
        return false;
    };
    for (int i = 0; i < 60 * 5 && walking(); ++i) t.Step();
    ASSERT_FALSE(walking()) << "the walkers have arrived";
    // The free soldiers are counted up on the badge one by one; then the purchase is free.
    for (int i = 0; i < 60 * 20 && !s.screen->buyBtn->interactable; ++i) t.Step();
    t.Step(30);  // the soldiers' arrival puffs
    std::vector<int> placed;
    const std::vector<int64_t> after = GridScenario::Cells();
    for (size_t i = 0; i < after.size(); ++i)
        if (before[i] <= 0 && after[i] > 0) placed.push_back(static_cast<int>(i));
    ASSERT_EQ(placed.size(), static_cast<size_t>(kLevelCells)) << "each cell has a survivor";
    EXPECT_EQ(GridScenario::Player().gold, 1000) << "the runner's soldiers cost nothing";
    EXPECT_EQ(GridScenario::Player().freeArmyNumber, course->leftArmyNum) << "the others wait as free soldiers";
    EXPECT_EQ(s.screen->armyNum->text, std::to_string(course->leftArmyNum));
    EXPECT_EQ(s.screen->buyCost->text, "0");
    EXPECT_TRUE(s.screen->buyBtn->interactable);
    s.ExpectShownAndSaved();

    // The grid phase goes on: two equal stacks merge and a free soldier takes the freed cell.
    ASSERT_EQ(after[placed[0]], after[placed[1]]) << "level 1 drops one kind of soldier";
    s.Drag(placed[0], placed[1]);
    EXPECT_EQ(GridScenario::Cells()[placed[0]], 0) << "merged away";
    s.Tap(GridScenario::Centre(s.screen->buyBtn.get()));
    ASSERT_TRUE(s.card->gameObject()->activeSelf()) << "the new-soldier card opens";
    s.Tap(GridScenario::Centre(s.card->getBtn.get()));
    t.Step(30);
    EXPECT_GT(GridScenario::Cells()[placed[0]], 0) << "the free soldier stands in the freed cell";
    EXPECT_EQ(GridScenario::Player().gold, 1000) << "and cost nothing";
    EXPECT_EQ(GridScenario::Player().freeArmyNumber, course->leftArmyNum - 1);
    s.ExpectShownAndSaved();
    for (const auto& e : t.log().entries())
        if (e.level == engine::LogLevel::Error) ADD_FAILURE() << "logged: " << e.message;
}

}  // namespace
