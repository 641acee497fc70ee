/*
 * Sets the frame rate and sleep policy, keeps its object across scene loads, then settles the
 * experiment group and starts the SDK bridge with it. The work is split between Awake and Start,
 * the latter only marking GMS as initialised.
 */
#include "game/boot/GameGlobal.h"

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "fmt/format.h"
#include "game/bridge/PeloraProxy.h"
#include "game/services/ContrastTest.h"
#include "game/services/GMS.h"

namespace brisko {

void GameGlobal::DeclareFields(engine::FieldTable& t) { t.Order(-1000); }

void GameGlobal::Awake() {
    engine::Application::set_targetFrameRate(60);
    engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
    engine::Object::DontDestroyOnLoad(gameObject());
    // Has to precede InitPelora, which reads the group from the player preferences and would
    // otherwise see 0 on a first launch.
    InitContrastTest(-1);
    InitPelora();
}

void GameGlobal::Start() { zorby::GMS::Instance()->hasInit = true; }

void GameGlobal::InitContrastTest(int groundID) {
    // The stored group is kept (or a new one drawn and stored); constructing a known group
    // opens the save store.
    if (groundID == -1) ContrastTest::AssignGroup();
    else ContrastTest group(groundID);
}

void GameGlobal::InitPelora() {
    int groupId = engine::PlayerPrefs::GetInt(ContrastTest::CONTRAST_TEST_KEY(), 0);
    // The group is captured by value because the callback may outlive this call; group 3 logs
    // "groupID_3".
    com::pelora::PeloraProxy::Init(
        1, 1.0f, groupId, true, [](const std::string&) {},
        [groupId](const std::string&) {
            com::pelora::PeloraProxy::LogEvent(fmt::format("groupID_{0}", groupId),
                                               com::pelora::StringMap{{"groupID", std::to_string(groupId)}});
        });
}

}  // namespace brisko
