// The battle camera: the home view by grid size, the event-driven glides, the arrival at the
// battle view and the clamped pan of the fight.
#include "game/grid/CameraController.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/BattleController.h"
#include "game/grid/DragDropController.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"

using brisko::EventBus;
using engine::Quaternion;
using engine::Vector3;
using namespace zorby;

namespace {

// The battle, camp and born views lie far apart compared with the arrival tolerance, so a glide to
// the wrong one cannot pass for the right one.
const Vector3 kBattlePos(20, 30, 10), kBattleRot(40, -90, 0);
const Vector3 kCampPos(60, 50, 0), kCampRot(60, -90, 0);
const Vector3 kBornPos(-10, 25, 0), kBornRot(30, -120, 0);

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Measures the single angle between two rotations. Comparing Euler angles one by one would fail
// for equal rotations written differently, such as -90 and 270 degrees.
float AngleTo(const engine::Transform* t, Vector3 euler) { return Quaternion::Angle(t->rotation(), Quaternion::Euler(euler)); }

class CameraControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset has to come before ListenForArrival, since it drops the bus's subscriptions
        // and would take the fixture's own with it.
        EventBus::Reset();
        // Nine cells is the largest grid that still has the CameraPos_Grid9 home, which most tests
        // below expect to return to.
        UnlockCells(9);
        ListenForArrival();
    }
    // The bus holds a subscription that points at this fixture, so it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { EventBus::Reset(); }

    void UnlockCells(int count) {
        auto& player = brisko::SaveManager::Instance().playerConfig;
        // The save belongs to a singleton and outlives a test, so it goes back to its defaults
        // before the cells are unlocked.
        player.DefaultValue();
        std::vector<int32_t> cells;
        for (int i = 0; i < count; ++i) cells.push_back(i);
        player.UnlockArmyCells(cells);
    }

    CameraController* MakeCamera() {
        // The home view is already chosen when Spawn returns, so cells must be unlocked before
        // this call. The views assigned below can come later because they are read when an event
        // starts a glide.
        auto* cam = t.Spawn<CameraController>("Main Camera");
        cam->battlePos = kBattlePos;
        cam->battleRotation = kBattleRot;
        cam->campPos = kCampPos;
        cam->campRotation = kCampRot;
        cam->bornPos = kBornPos;
        cam->bornRotation = kBornRot;
        cam->mMoveSpeed = 4.0f;
        return cam;
    }

    // Steps until the glide has ended (at most `seconds`).
    void Settle(CameraController* cam, float seconds = 10.0f) {
        // Counts 60 steps to a second, so the default allows 600. Running out of steps raises no
        // failure here; callers check the moving type, the position or the arrival count
        // themselves.
        for (int i = 0; i < int(seconds * 60) && cam->mMovingType != MoveType::None; ++i) t.Step();
    }

    CameraController* ArriveAtBattle() {
        CameraController* cam = MakeCamera();
        EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
        Settle(cam);
        // An expectation rather than an assertion, because ASSERT macros return without a value
        // and cannot be used in a function that returns the camera.
        EXPECT_TRUE(cam->mMovingOffset);
        return cam;
    }

    void OnArrived() { ++arrivals; }
    // Kept apart from SetUp so that a test whose scene load clears the bus can subscribe again.
    void ListenForArrival() { EventBus::Subscribe(MsgType::CAMERA_ARRIVED, this, &CameraControllerTest::OnArrived); }

    // Removes a camera before the next case makes another.
    void Drop(CameraController* cam) {
        engine::Object::Destroy(cam->gameObject());
        // The step lets the removal go through. A camera still listening would react to the next
        // case's events and could add to the arrival count.
        t.Step();
    }

    // As a member the engine exists before SetUp and is destroyed after TearDown, so both run with
    // it alive.
    engine::testing::TestEngine t;
    int arrivals = 0;
};

}  // namespace

TEST_F(CameraControllerTest, HomeViewDependsOnTheUnlockedCells) {
    struct Case {
        int unlocked;
        Vector3 home;
    };
    // The cases sit on both sides of the switch: 9 is the last count with the near home and 10 the
    // first with the wide one.
    for (Case c : {Case{0, GlobalConstant::CameraPos_Grid9}, Case{9, GlobalConstant::CameraPos_Grid9},
                   Case{10, GlobalConstant::CameraPos_Base}, Case{25, GlobalConstant::CameraPos_Base}}) {
        UnlockCells(c.unlocked);
        CameraController* cam = MakeCamera();
        SCOPED_TRACE(c.unlocked);
        ExpectNear(cam->transform()->position(), c.home);
        // Both homes share this rotation; only the position depends on the grid.
        EXPECT_LT(AngleTo(cam->transform(), Vector3(49, -90, 0)), 0.01f);
        ExpectNear(cam->mOriginPos, c.home);
        t.Step(5);  // nothing is gliding: the camera stays put
        ExpectNear(cam->transform()->position(), c.home);
        Drop(cam);
    }
}

TEST_F(CameraControllerTest, ArrivingAtTheBattleViewAnnouncesItOnceAndOpensThePan) {
    CameraController* cam = MakeCamera();
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    // No step lies between the broadcast and this check, so the glide is set up inside the event
    // call.
    EXPECT_EQ(cam->mMovingType, MoveType::Battle);
    t.Step(3);
    // Before the battle view is reached a pan is ignored.
    Vector3 before = cam->transform()->position();
    // An accepted pan would move the camera during this call, so comparing the position straight
    // afterwards is enough to show it was ignored.
    EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, Vector3(0, 0, 0));
    ExpectNear(cam->transform()->position(), before);
    EXPECT_FALSE(cam->mMovingOffset);
    EXPECT_EQ(arrivals, 0);

    Settle(cam);
    EXPECT_EQ(cam->mMovingType, MoveType::None);
    EXPECT_EQ(arrivals, 1);
    EXPECT_TRUE(cam->mMovingOffset);
    // A glide ends once it is within the arrival tolerances and need not land exactly on the view,
    // so the distance and the angle are tested as bounds.
    EXPECT_LT(Vector3::Distance(cam->transform()->position(), kBattlePos), CameraController::kArriveDistance);
    EXPECT_LT(AngleTo(cam->transform(), kBattleRot), CameraController::kArriveAngle);
    // Further frames at the battle view must not announce the arrival again.
    t.Step(30);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(CameraControllerTest, OtherGlidesArriveWithoutAnnouncingTheBattle) {
    struct Case {
        const std::string* event;
        Vector3 pos, rot;
    };
    // Camp and shop share one view. The two MOVE_DOWN events return to the home picked for nine
    // cells, while RefreshCameraToBase goes to the wide view even though the grid has not grown.
    for (Case c : {Case{&MsgType::CAMP_PANEL_MOVE_UP, kCampPos, kCampRot},
                   Case{&MsgType::SHOP_PANEL_MOVE_UP, kCampPos, kCampRot},
                   Case{&MsgType::ENEMY_WALKING_OUT_CASTLE, kBornPos, kBornRot},
                   Case{&MsgType::CAMP_PANEL_MOVE_DOWN, GlobalConstant::CameraPos_Grid9, GlobalConstant::CameraRotate_Base},
                   Case{&MsgType::SHOP_PANEL_MOVE_DOWN, GlobalConstant::CameraPos_Grid9, GlobalConstant::CameraRotate_Base},
                   Case{&MsgType::RefreshCameraToBase, GlobalConstant::CameraPos_Base, GlobalConstant::CameraRotate_Base}}) {
        SCOPED_TRACE(*c.event);
        CameraController* cam = MakeCamera();
        // The camera starts at its home, so without this the MOVE_DOWN cases would hold before the
        // glide had done anything.
        cam->transform()->SetPositionAndRotation(Vector3(0, 10, 0), Quaternion::identity());  // away from all views
        EventBus::Broadcast(*c.event);
        EXPECT_NE(cam->mMovingType, MoveType::None);
        Settle(cam);
        EXPECT_EQ(cam->mMovingType, MoveType::None);
        EXPECT_LT(Vector3::Distance(cam->transform()->position(), c.pos), CameraController::kArriveDistance);
        EXPECT_LT(AngleTo(cam->transform(), c.rot), CameraController::kArriveAngle);
        EXPECT_FALSE(cam->mMovingOffset);
        Drop(cam);
    }
    // The count is not reset between cases, so zero here covers all six glides.
    EXPECT_EQ(arrivals, 0);
}

TEST_F(CameraControllerTest, PanIsClampedToTheBoundsAndKeepsTheHeight) {
    CameraController* cam = ArriveAtBattle();
    // Taken from the destination and not from the camera, which may have stopped slightly off it.
    // Pans use the destination's height.
    float height = cam->mDestPos.y;
    struct Case {
        Vector3 pan, expected;
    };
    // The pan carries a target position, not a shift. Together the cases show x held within -40 to
    // 30 and z within -5 to 25: x 35 becomes 30 and z -8 becomes -5. The y of 99 is dropped, and
    // the last case, exactly on both upper bounds, passes unchanged.
    for (Case c : {Case{{10, 99, 3}, {10, height, 3}}, Case{{35, 0, 0}, {30, height, 0}}, Case{{0, 0, -8}, {0, height, -5}},
                   Case{{-50, 0, 30}, {-40, height, 25}}, Case{{30, 0, 25}, {30, height, 25}}}) {
        EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, c.pan);
        ExpectNear(cam->transform()->position(), c.expected);
        // The requested position is stored as sent; only the camera's own position is clamped.
        ExpectNear(cam->mOffsetPos, c.pan);
    }
    t.Step(10);  // a pan is a jump, not a glide
    ExpectNear(cam->transform()->position(), Vector3(30, height, 25));
}

TEST_F(CameraControllerTest, OneFingerDragPansTheCamera) {
    // The fight as the battle scene has it: this camera is the main one, and the grid's touch
    // pump and controller turn the finger into pans.
    CameraController* cam = MakeCamera();
    cam->gameObject()->set_tag("MainCamera");
    cam->gameObject()->AddComponent<engine::Camera>();
    auto* battle = t.Spawn<BattleController>("Battle");
    battle->knightSpawn = engine::GameObject::Create("KnightSpawn")->transform();
    battle->knightCellBgTran = engine::GameObject::Create("KnightCellBg")->transform();
    battle->gameObject()->AddComponent<DragDropController>();
    battle->closeMergeTouch = true;
    auto& input = engine::Input::system();
    // Pressing the same pointer again at a new place stands for moving it. The step after it lets
    // the touch code see each place in a frame of its own, so two calls make one drag.
    auto finger = [&](engine::Vector2 p) {
        input.PointerDown(0, p);
        t.Step();
    };

    // On the way to the battle view a drag leaves the glide's destination alone, and the
    // camera arrives there all the same.
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    t.Step(3);
    finger({100, 100});
    finger({60, 140});  // 40 px left, 40 px up
    ExpectNear(cam->mDestPos, kBattlePos);
    // Starting the battle glide set the pan position to the battle view, and the drag must not
    // have shifted it.
    ExpectNear(cam->mOffsetPos, kBattlePos);
    EXPECT_EQ(cam->mMovingType, MoveType::Battle);
    // The finger is lifted before the camera arrives, so the drag after the arrival starts afresh
    // at its own first point.
    input.PointerUp(0);
    t.Step();
    Settle(cam);
    // Asserted, because the pans below mean nothing unless the battle view has been reached.
    ASSERT_EQ(arrivals, 1);
    EXPECT_LT(Vector3::Distance(cam->transform()->position(), kBattlePos), CameraController::kArriveDistance);

    // After the arrival each drag frame moves the camera by (0.05 dy, 0, -0.05 dx), at the
    // view's exact height.
    const Vector3 start = cam->transform()->position();
    // The glide may stop a little off the view, so x and z are measured from where the camera
    // really is, while the height is expected to be exactly that of the view.
    const float height = kBattlePos.y;
    finger({100, 100});
    finger({60, 140});
    // From (100, 100) to (60, 140) dx is -40 and dy is 40, so x grows by 0.05 * 40 = 2 and z by
    // -0.05 * -40 = 2.
    ExpectNear(cam->transform()->position(), Vector3(start.x + 2, height, start.z + 2));
    // The pan position keeps the height the camera arrived at; the exact height is put in only
    // when the camera is placed.
    ExpectNear(cam->mOffsetPos, Vector3(start.x + 2, start.y, start.z + 2));
    t.Step(5);  // a held finger is no pan, and nothing glides
    ExpectNear(cam->transform()->position(), Vector3(start.x + 2, height, start.z + 2));
    // A long drag right runs into the lower z bound and stays there.
    finger({2060, 140});
    // Here dx is 2000, which asks for a z shift of -100, far past the bound. dy is 0, so x keeps
    // its value.
    ExpectNear(cam->transform()->position(), Vector3(start.x + 2, height, cam->maxLeft));
    input.PointerUp(0);
    t.Step();
    // Lifting the finger must not move the camera either.
    ExpectNear(cam->transform()->position(), Vector3(start.x + 2, height, cam->maxLeft));
}

TEST_F(CameraControllerTest, QuickShopCloseJumpsHomeWithoutGliding) {
    CameraController* cam = MakeCamera();
    EventBus::Broadcast(MsgType::SHOP_PANEL_MOVE_UP);
    t.Step(5);
    // Makes sure the shop glide has really left home; otherwise the jump back would prove nothing.
    ASSERT_GT(Vector3::Distance(cam->transform()->position(), GlobalConstant::CameraPos_Grid9), 1.0f);
    EventBus::Broadcast(MsgType::SHOP_PANEL_QUICK_MOVE_DOWN);
    // Checked before any step, so the move home has to happen inside the event call and also has
    // to cancel the running glide.
    EXPECT_EQ(cam->mMovingType, MoveType::None);
    ExpectNear(cam->transform()->position(), GlobalConstant::CameraPos_Grid9);
    EXPECT_LT(AngleTo(cam->transform(), GlobalConstant::CameraRotate_Base), 0.01f);
    t.Step(5);  // the shop glide does not resume
    ExpectNear(cam->transform()->position(), GlobalConstant::CameraPos_Grid9);
}

TEST_F(CameraControllerTest, NewEventReplacesRunningGlideButBattleStartDoesNotRestartItself) {
    CameraController* cam = MakeCamera();
    EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_UP);
    t.Step(3);
    EventBus::Broadcast(MsgType::ENEMY_WALKING_OUT_CASTLE);
    // The later event wins at once, without waiting for the camp glide to end.
    EXPECT_EQ(cam->mMovingType, MoveType::LookEnemy);
    ExpectNear(cam->mDestPos, kBornPos);

    // The battle glide takes over from another one...
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    EXPECT_EQ(cam->mMovingType, MoveType::Battle);
    ExpectNear(cam->mDestPos, kBattlePos);
    // ...but a second start while it runs is ignored, pan position included.
    cam->battlePos = Vector3(0, 5, 0);
    // Both values are markers: a restarted battle glide would pick up the changed battlePos as its
    // destination and overwrite this pan position.
    cam->mOffsetPos = Vector3(1, 2, 3);
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    ExpectNear(cam->mDestPos, kBattlePos);
    ExpectNear(cam->mOffsetPos, Vector3(1, 2, 3));

    // Any other event replaces the battle glide, and then nothing announces the battle.
    EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_DOWN);
    ExpectNear(cam->mDestPos, GlobalConstant::CameraPos_Grid9);
    Settle(cam);
    EXPECT_EQ(arrivals, 0);
    // The battle glide was replaced before it could finish, so the camera ends at home, and the
    // count above stays at zero.
    EXPECT_LT(Vector3::Distance(cam->transform()->position(), GlobalConstant::CameraPos_Grid9), 0.5f);
}

TEST_F(CameraControllerTest, BattleResultStopsGlideAndPan) {
    // Win and lose are run through the same two situations, since either result has to stop the
    // camera.
    for (const std::string* result : {&MsgType::BATTLE_WIN, &MsgType::BATTLE_LOSE}) {
        SCOPED_TRACE(*result);
        // Mid-glide: the camera stays where it was stopped and never announces the battle.
        CameraController* cam = MakeCamera();
        EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
        t.Step(3);
        EventBus::Broadcast(*result, 50);
        Vector3 stopped = cam->transform()->position();
        // 120 steps are two seconds at the rate Settle counts with, enough for a glide that was
        // still running to show.
        t.Step(120);
        ExpectNear(cam->transform()->position(), stopped);
        EXPECT_EQ(arrivals, 0);
        Drop(cam);

        // After arrival: the pan closes.
        cam = ArriveAtBattle();
        EventBus::Broadcast(*result, 50);
        Vector3 at = cam->transform()->position();
        EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, Vector3(0, 0, 0));
        ExpectNear(cam->transform()->position(), at);
        EXPECT_FALSE(cam->mMovingOffset);
        Drop(cam);
        // ArriveAtBattle raised the count to one, and the next round again expects zero after its
        // interrupted glide.
        arrivals = 0;
    }
}

TEST_F(CameraControllerTest, WideViewBecomesHomeOnceTheGridGrows) {
    CameraController* cam = MakeCamera();
    // Only nine cells are unlocked here, so it is this event, not the cell count, that makes the
    // wide view the home.
    EventBus::Broadcast(MsgType::RefreshCameraToBase);
    Settle(cam);
    // Takes the camera away first, so the event that follows has to choose a home to return to.
    EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_UP);
    Settle(cam);
    EventBus::Broadcast(MsgType::CAMP_PANEL_MOVE_DOWN);
    Settle(cam);
    EXPECT_LT(Vector3::Distance(cam->transform()->position(), GlobalConstant::CameraPos_Base), 0.5f);
    // The quick close uses the same home, and as a jump it lands there exactly, so the tight
    // comparison applies.
    EventBus::Broadcast(MsgType::SHOP_PANEL_QUICK_MOVE_DOWN);
    ExpectNear(cam->transform()->position(), GlobalConstant::CameraPos_Base);
}

TEST_F(CameraControllerTest, GlideRateThatCouldNeverArriveFallsBackWithAWarning) {
    CameraController* cam = MakeCamera();
    // With a rate of zero the camera would never get closer to its destination, and the glide
    // would never end.
    cam->mMoveSpeed = 0.0f;
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    Settle(cam);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Warning, "glide rate"));
    // The fallback replaces the field itself, so later glides use the default rate as well.
    EXPECT_EQ(cam->mMoveSpeed, CameraController::kDefaultMoveSpeed);
    // The default rate also has to bring the camera to the battle view within the steps Settle
    // allows.
    EXPECT_EQ(arrivals, 1);
}

TEST_F(CameraControllerTest, SceneCameraReadsItsViewsAndKeepsListeningAfterTheLoad) {
    // Must come before the load, so that the component names in the scene file can be resolved to
    // types.
    zorby::RegisterGameComponents();
    t.WriteContent("Scenes/Level.json", R"({"roots": [{"name": "Main Camera", "tag": "MainCamera",
        "components": [{"type": "Camera"},
                       {"type": "CameraController", "battlePos": [20, 30, 10], "battleRotation": [40, -90, 0],
                        "mMoveSpeed": 5, "maxLeft": -2, "depthTextureMode": "Depth"}]}]})");
    t.LoadScene("Level");
    ListenForArrival();  // the load forgot ours
    auto* cam = engine::GameObject::Find("Main Camera")->GetComponent<CameraController>();
    ASSERT_NE(cam, nullptr);
    // The scene gives the mode by name, so this checks the conversion from text to the enum value.
    EXPECT_EQ(cam->depthTextureMode, DepthTextureMode::Depth);
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    Settle(cam);
    EXPECT_EQ(arrivals, 1);
    EventBus::Broadcast(MsgType::REPEAT_CALCULATE_POS, Vector3(0, 0, -8));
    // A requested z of -8 stops at the -2 set as maxLeft in the scene, and not at the -5 the
    // spawned cameras have, so the bound was read from the file.
    EXPECT_NEAR(cam->transform()->position().z, -2.0f, 1e-4f);
    EXPECT_FALSE(t.log().Contains(engine::LogLevel::Error, ""));
}
