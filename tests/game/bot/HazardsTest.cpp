// The planner's foresight of the moving dangers, checked against the game: a crowd held at one
// lateral position runs through the course's real saw and cannon, and the members the game
// takes are the ones the planner saw coming, or one fewer (it errs on the side of caution).
#include <string>
#include <tuple>

#include "game/bot/CourseView.h"
#include "game/bot/Hazards.h"
#include "tests/game/runner/RunnerCourse.h"

using namespace runner_test;
using zorby::bot::ThingKind;

namespace {

struct Danger {
    const char* name;
    const char* prefab;
    ThingKind kind;
    float lookAt;  // the root's x where the planner looks ahead (the danger stands at x = -30)
    float past;    // the root's x where the whole crowd is through
};

const Danger kSaw{"Saw", "Prefabs/Runner/Obstacles/Saw", ThingKind::Saw, -18.0f, -40.0f};
const Danger kCannon{"Cannon", "Prefabs/Runner/Obstacles/Cannon", ThingKind::Cannon, -20.0f, -45.0f};

class Foresight : public RunnerCourse, public ::testing::WithParamInterface<std::tuple<Danger, int, float>> {};

TEST_P(Foresight, SeesWhatTheDangerTakes) {
    const auto& [danger, count, lateral] = GetParam();
    WriteCourse(json::array({{{"name", danger.name}, {"base", danger.prefab}, {"position", Vec({-30, 0, 0})}}}));
    ASSERT_TRUE(Build());
    zorby::bot::CourseView view;
    view.Attach(course);
    Start();
    GrowTo(count);
    course->playerParent->set_position({Root().x, 0.0f, lateral});
    int predicted = -1;
    for (int i = 0; i < 60 * 10 && Root().x > danger.past && !course->failed(); ++i) {
        view.Observe(kFrame);
        t.Step();
        if (predicted >= 0 || Root().x > danger.lookAt) continue;
        const zorby::bot::RunnerView v = view.Look(30.0f);
        for (const zorby::bot::Thing& th : v.things) {
            if (th.kind != danger.kind) continue;
            const zorby::bot::Passage p{&v.members, v.memberHalf, v.rootLateral, v.speed};
            predicted = danger.kind == ThingKind::Saw ? th.saw.Losses(p) : th.cannon.Losses(p);
        }
    }
    ASSERT_GE(predicted, 0) << "the planner saw the " << danger.name;
    ASSERT_TRUE(Root().x <= danger.past || course->failed()) << "the crowd ran through, or was lost on the way";
    const int taken = count - course->memberCount();
    EXPECT_GE(predicted, taken);
    EXPECT_LE(predicted, taken + 1);
}

INSTANTIATE_TEST_SUITE_P(Real, Foresight,
                         ::testing::Combine(::testing::Values(kSaw, kCannon), ::testing::Values(3, 10),
                                            ::testing::Values(-2.0f, 0.0f, 2.0f)),
                         [](const ::testing::TestParamInfo<Foresight::ParamType>& i) {
                             const float z = std::get<2>(i.param);
                             return std::string(std::get<0>(i.param).name) + "Of" + std::to_string(std::get<1>(i.param)) +
                                    (z < 0 ? "Left" : z > 0 ? "Right" : "Middle");
                         });

}  // namespace
