// Level 1 played headless on the real level scene with the built content, from the start
// prompt through the runner onto the grid: a tap on the prompt starts the run, the finger
// steers the crowd through the better of two gates (the other one would lose it), the
// survivors walk onto the level's free cells, the camera glides back, and the grid phase goes
// on with a purchase.
//
// The course is one this test writes in the place of the level's "runner_course_1", with the
// crowd and counter templates beside it.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/Harness.h"
#include "engine/render/Camera.h"
#include "game/GameComponents.h"
#include "game/data/GlobalConstant.h"
#include "game/runner/RunObstacleController.h"
#include "game/runner/StartUIController.h"
#include "tests/game/runner/RunnerCourse.h"
#include "tests/support/GridScenario.h"

using namespace runner_test;
using zorby_test::GridScenario;

namespace {

constexpr float kStartX = 100.0f;

// The crowd starts at x = 100 heading for the grid; a doubling gate on the +z side and a
// losing one on the -z side at x = 80, the finish at x = 30.
void WriteLevelCourse(engine::testing::TestEngine& t) {
    const json controller = {{"type", "RunObstacleController"},
                             {"playerPoint", "PlayerPoint"},
                             {"cameraBeginPoint", "CameraBegin"},
                             {"cameraRunPoint", "CameraRun"},
                             {"playerMoveSpeed", kSpeed},
                             {"sidewaySpeed", 0.02},
                             {"maxLeftMoveWidth", 4},
                             {"maxRightMoveWidth", 4},
                             {"cameraFinishDelayTime", 0.3},
                             {"cameraFinishSpeed", 1},
                             {"moveToCellSpeed", 15}};
    const json children = json::array({
        {{"name", "PlayerPoint"}, {"position", Vec({kStartX, 0, 0})}, {"rotation", Vec({0, -90, 0})}},
        {{"name", "CameraBegin"}, {"position", Vec({kStartX + 12, 9, 0})}, {"rotation", Vec({30, -90, 0})}},
        {{"name", "CameraRun"}, {"position", Vec({kStartX + 9, 11, 0})}},
        Ground("Track", kStartX + 10, 50),
        GateAt("Double", 80, 1, "multiplication", 2, 0.5f, 5),
        GateAt("Lose", 80, 1, "difference", 1, -5, -0.5f),
        FinishLineAt(30),
    });
    const json course = {{"name", "runner_course_1"}, {"components", json::array({controller})}, {"children", children}};
    t.WriteContent("Resources/Prefabs/Runner/runner_course_1.json", course.dump());
}

TEST(LevelScenario, TheRunnerOfLevelOneHandsItsSurvivorsToTheGrid) {
    engine::testing::TempDir content;
    engine::testing::TestEngine t(CopyBuiltContent(content));
    zorby::RegisterGameComponents();
    WriteCrowdTemplates(t);
    WriteLevelCourse(t);
    GridScenario s([&](int n) { t.Step(n); });
    s.Enter(ZORBY_BUILT_CONTENT);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    ASSERT_TRUE(s.battle->mRunnerObject) << "the level made its course";
    auto* course = s.battle->mRunnerObject->GetComponent<zorby::RunObstacleController>();
    ASSERT_TRUE(course);
    EXPECT_FALSE(s.screen->buyBtn->gameObject()->activeInHierarchy()) << "no grid buttons during the run";
    const std::vector<int64_t> before = GridScenario::Cells();
    ASSERT_EQ(GridScenario::Player().GetEmptyArmyCellCount(), 3) << "level 1 opens three cells";

    // The prompt takes the tap; the finger then steers to the +z side for the doubling gate.
    s.Tap({360, 640});
    ASSERT_TRUE(course->IsRuning);
    auto& input = engine::Input::system();
    for (int i = 0; i <= 25; ++i) {
        input.PointerDown(0, {300.0f + 5.0f * i, 500});
        t.Step();
    }
    input.PointerUp(0);
    EXPECT_NEAR(course->playerParent->position().z, 2.5f, 0.01f);
    for (int i = 0; i < 60 * 3 && course->memberCount() != 2; ++i) t.Step();
    EXPECT_EQ(course->memberCount(), 2) << "through the doubling gate";

    // The finish: both survivors walk to free cells, the camera glides back, the grid takes over.
    for (int i = 0; i < 60 * 8 && !course->finished(); ++i) t.Step();
    ASSERT_TRUE(course->finished());
    EXPECT_EQ(course->goToCellArmyNum, 2);
    EXPECT_EQ(course->leftArmyNum, 0);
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
    t.Step(30);  // the soldiers' arrival puffs
    const std::vector<int64_t> after = GridScenario::Cells();
    int placed = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (before[i] <= 0 && after[i] > 0) ++placed;
    EXPECT_EQ(placed, 2) << "each survivor stands in a cell";
    EXPECT_EQ(GridScenario::Player().gold, 1000) << "the runner's soldiers cost nothing";
    s.ExpectShownAndSaved();

    // The grid phase goes on: the last free cell is bought.
    s.Buy();
    EXPECT_EQ(GridScenario::Player().GetEmptyArmyCellCount(), 0);
    for (const auto& e : t.log().entries())
        if (e.level == engine::LogLevel::Error) ADD_FAILURE() << "logged: " << e.message;
}

}  // namespace
