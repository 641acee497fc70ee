// The runner's overlays, driven from their real templates with a finger on the screen.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "game/core/MsgType.h"
#include "game/data/GlobalConstant.h"
#include "game/runner/StartUIController.h"
#include "game/runner/UnlockCampUIController.h"
#include "gmock/gmock.h"
#include "tests/game/meta/MetaFixture.h"

using namespace zorby;
using brisko::EventBus;
using engine::GameObject;
using engine::Vector2;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using zorby_test::MetaTest;

namespace {

// Builds overlays from their prefabs, taps them through the inherited pointer helpers and collects
// the broadcast messages in `sent`, so a test can compare both the kind and the order of what was
// sent.
class RunnerScreens : public MetaTest {
protected:
    GameObject* Make(const std::string& path) {
        GameObject* go = engine::Instantiate(engine::Resources::LoadPrefab(path));
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    void Record() {
        for (const std::string& name : {MsgType::RunnerStart, MsgType::GameReset}) {
            // Permanent subscriptions outlast the Purge() in the middle of the overlay test.
            // Without this mark the recorder would miss the GameReset and the second RunnerStart
            // expected after it.
            EventBus::MarkPermanent(name);  // as their real receivers do
            // `name` is captured by value because the handler outlives the list being looped over.
            EventBus::Subscribe(name, this, "rec", std::function<void()>([this, name] { sent.push_back(name); }));
        }
    }
    void Tap(Vector2 canvasPoint) {
        Press(ScreenAt(canvasPoint));
        Release();
    }
    std::vector<std::string> sent;
};

}  // namespace

TEST_F(RunnerScreens, TheOverlayStartsTheRunOnceThenOffersATryAgainThatResetsAndWaitsForTheCamera) {
    GameObject* go = Make(GlobalConstant::RunnerUIPrefab);
    ASSERT_NE(go, nullptr);
    auto* ui = go->GetComponent<StartUIController>();
    ASSERT_NE(ui, nullptr);
    // The lines below dereference these references, so a template with one missing must end the
    // test here.
    ASSERT_TRUE(ui->maskBtn && ui->beginUI && ui->lostUI && ui->tryAgainBtn && ui->loseTitle);
    Record();
    t.Step();
    // A warning or error logged while the overlay comes up fails the test before the first tap.
    for (const auto& e : t.log().entries()) EXPECT_LT(e.level, engine::LogLevel::Warning) << e.message;
    EXPECT_TRUE(ui->beginUI->activeSelf()) << "the prompt is up as the template has it";
    EXPECT_FALSE(ui->lostUI->activeSelf());

    // Any press on the screen starts the run; the steering touches after it do not.
    Tap({-250, 400});
    EXPECT_THAT(sent, ElementsAre(MsgType::RunnerStart));
    EXPECT_FALSE(ui->beginUI->activeSelf());
    Tap({0, 0});
    EXPECT_THAT(sent, ElementsAre(MsgType::RunnerStart));

    // The scene-load purge keeps the overlay listening.
    EventBus::Purge();
    EventBus::Broadcast(MsgType::GameFail);
    EXPECT_TRUE(ui->lostUI->activeSelf());
    engine::Transform* title = ui->loseTitle.get();
    engine::Transform* button = ui->tryAgainBtn->transform();
    // Both scales are read with no step since the broadcast, so the handler itself has to zero
    // them; a frame at full size would show otherwise.
    EXPECT_FLOAT_EQ(title->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(button->localScale().x, 0.0f);
    t.StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(title->localScale().x, 0.0f) << "the title waits 0.4 s";
    // Steps add up: 0.3 + 0.3 = 0.6 s lies past the title's wait of 0.4 s but short of the
    // button's 0.8 s.
    t.StepSeconds(0.3f);  // 0.6 s
    EXPECT_GT(title->localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(button->localScale().x, 0.0f) << "the button waits 0.8 s";
    t.StepSeconds(0.4f);  // 1.0 s
    EXPECT_GT(button->localScale().x, 0.0f);
    // At 1.0 s the button has been growing for 0.2 s, so its scale must lie strictly between 0 and
    // 1.
    EXPECT_LT(button->localScale().x, 1.0f);
    t.StepSeconds(1.0f);  // 2.0 s
    EXPECT_FLOAT_EQ(title->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);

    // The tap comes after the button has reached full scale.
    Tap({0, -120});  // TRY AGAIN
    EXPECT_THAT(sent, ElementsAre(MsgType::RunnerStart, MsgType::GameReset));
    EXPECT_FALSE(ui->lostUI->activeSelf());
    Tap({0, 0});  // the camera is still on its way back: no start yet
    EXPECT_THAT(sent, ElementsAre(MsgType::RunnerStart, MsgType::GameReset));

    // Sent by hand in place of the returning camera. It brings the prompt back and lets the next
    // press start a run again.
    EventBus::Broadcast(MsgType::ShowTouchBeginUI);
    EXPECT_TRUE(ui->beginUI->activeSelf());
    Tap({100, -300});
    EXPECT_THAT(sent, ElementsAre(MsgType::RunnerStart, MsgType::GameReset, MsgType::RunnerStart));

    engine::Object::Destroy(go);
    t.Step();
    // The overlay must drop its subscriptions when it is destroyed, or a later broadcast would
    // reach a dead object.
    EXPECT_FALSE(EventBus::HasListeners(MsgType::GameFail));
    EXPECT_FALSE(EventBus::HasListeners(MsgType::ShowTouchBeginUI));
}

TEST_F(RunnerScreens, TheCampNoticeStaysUntilItsOkButtonIsPressed) {
    GameObject* go = Make(GlobalConstant::UnlockCampUIPrefab);
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(go->GetComponent<UnlockCampUIController>()->btn);
    // The Ref turns false once its object is destroyed, so the checks below never touch a dangling
    // pointer as `go` would be.
    engine::Ref<GameObject> notice = go;
    t.Step();
    Tap({0, 300});  // on the dimmed screen, off the panel
    EXPECT_TRUE(notice);
    Tap({0, -110});  // OK
    EXPECT_FALSE(notice);
    for (const auto& e : t.log().entries()) EXPECT_LT(e.level, engine::LogLevel::Warning) << e.message;
}

TEST(RunnerScreensWithoutWiring, AnOverlayWithoutItsMaskIsLoggedAndANoticeWithoutItsButtonToo) {
    // There is no fixture here, so the test brings up its own engine and registers the components
    // itself before spawning them.
    engine::testing::TestEngine t;
    zorby::RegisterGameComponents();
    // Spawned bare rather than from a prefab, so the references a template would fill stay empty.
    t.Spawn<StartUIController>("Overlay");
    t.Spawn<UnlockCampUIController>("Notice");
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "no maskBtn"));
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "no close button"));
    // The bus is shared by the whole process, so whatever these components subscribed is cleared
    // before another test runs.
    brisko::EventBus::Reset();
}
