#pragma once
// A small real runner course for the runner tests: the test writes the crowd member, the
// counter label and a course (a straight track along -x with the obstacles each test puts on
// it) into a copy of the built content, then makes a level around it: the main camera at the
// battle pose, flat ground and a battle controller whose stage names the course, so the
// course is made and set up exactly as in the game. The bus traffic the course sends out is
// recorded.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/bridge/PeloraProxy.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/data/TableData.h"
#include "game/grid/BattleController.h"
#include "game/grid/DragDropController.h"
#include "game/runner/PlayerCollisions.h"
#include "game/runner/RunObstacleController.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "sdk/SimulatedSdk.h"

namespace runner_test {

using engine::Vector3;
using json = nlohmann::json;
using zorby::PlayerCollisions;
using zorby::RunObstacleController;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kSpeed = 10.0f;                              // the crowd's forward speed on the test track
inline const Vector3 kBattlePose{40.0f, 30.0f, 0.0f};        // where the level's camera waits
inline const Vector3 kBattleEuler{49.0f, -90.0f, 0.0f};
inline const Vector3 kGridStart{-70.0f, 0.0f, 0.0f};         // the formation grid, rows along +x
constexpr const char* kCourse = "test_course";

// The content as built, copied so the test can add its templates beside it.
inline std::filesystem::path CopyBuiltContent(const engine::testing::TempDir& dir) {
    const std::filesystem::path built(ZORBY_BUILT_CONTENT);
    for (const char* sub : {"Scenes", "Resources"})
        std::filesystem::copy(built / sub, dir.path() / sub, std::filesystem::copy_options::recursive);
    return dir.path();
}

inline json Vec(Vector3 v) { return json::array({v.x, v.y, v.z}); }

// A course object: a box trigger tagged `tag` centred at `pos`, with `component` (or a list
// of them) beside it.
inline json Trigger(const std::string& name, const std::string& tag, Vector3 pos, Vector3 size, json component,
                    json children = json::array()) {
    json components = json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec(size)}}});
    if (component.is_array())
        for (json& c : component) components.push_back(std::move(c));
    else if (!component.is_null())
        components.push_back(std::move(component));
    return {{"name", name}, {"tag", tag}, {"position", Vec(pos)}, {"components", components}, {"children", children}};
}

// Ground from x = `fromX` down to `toX` (the course runs towards -x), across z, its top at `top`.
inline json Ground(const std::string& name, float fromX, float toX, float zMin = -10.0f, float zMax = 10.0f,
                   float top = 0.0f) {
    const Vector3 size(fromX - toX, 1.0f, zMax - zMin);
    return {{"name", name},
            {"layer", "Ground"},
            {"position", Vec({(fromX + toX) * 0.5f, top - 0.5f, (zMin + zMax) * 0.5f})},
            {"components", json::array({{{"type", "BoxCollider"}, {"size", Vec(size)}}})}};
}

// A gate across the lanes z in [zMin, zMax] at x.
inline json GateAt(const std::string& name, float x, int group, const std::string& operation, int value,
                 float zMin = -6.0f, float zMax = 6.0f) {
    return Trigger(name, "Gate", {x, 1.5f, (zMin + zMax) * 0.5f}, {0.4f, 3.0f, zMax - zMin},
                   {{"type", "GateController"},
                    {"group", group},
                    {"gateOperation", operation},
                    {"value", value},
                    {"operationText", name + "/Label"}},
                   json::array({{{"name", "Label"}, {"components", json::array({{{"type", "TextMesh"}}})}}}));
}

// A finish line across the track at x.
inline json FinishLineAt(float x) { return Trigger("Finish", "Finish", {x, 1.5f, 0}, {0.4f, 3, 12}, nullptr); }

// A clip of half a second that swings a child, for traps and switches.
inline json Swing(const std::string& child) {
    return {{"type", "Animation"},
            {"playAutomatically", false},
            {"clips",
             json::array({{{"name", "swing"},
                           {"length", 0.5},
                           {"curves", json::array({{{"path", child},
                                                    {"property", "localEulerAngles"},
                                                    {"keys", json::array({{{"time", 0}, {"value", Vec({0, 0, 0})}},
                                                                          {{"time", 0.5}, {"value", Vec({90, 0, 0})}}})}}})}}})}};
}

// The crowd member (a root with the soldier on its first child: trigger, kinematic body, the
// animator with "run" and "idle", a shadow renderer, the ray and head points) and the counter
// label, written into the engine's content as the game's templates.
inline void WriteCrowdTemplates(engine::testing::TestEngine& t) {
    const json member = {
        {"name", "Player"},
        {"children",
         json::array({{{"name", "Soldier"},
                       {"components",
                        json::array({{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", Vec({0.6f, 1.6f, 0.6f})},
                                      {"center", Vec({0, 0.9f, 0})}},
                                     {{"type", "Rigidbody"}},
                                     {{"type", "Animator"},
                                      {"states", json::array({{{"name", "Idle"}, {"loop", true}},
                                                              {{"name", "Run"}, {"length", 0.6}, {"loop", true}}})},
                                      {"parameters", json::array({{{"name", "run"}}, {{"name", "idle"}}})},
                                      {"transitions",
                                       json::array({{{"from", "*"}, {"to", "Run"},
                                                     {"conditions", json::array({{{"parameter", "run"}}})}},
                                                    {{"from", "*"}, {"to", "Idle"},
                                                     {"conditions", json::array({{{"parameter", "idle"}}})}}})}},
                                     {{"type", "MeshRenderer"}, {"materials", json::array({"Materials/FigureSteel"})}},
                                     {{"type", "TargetRendererChange"}, {"Renderers", json::array({"Soldier"})}},
                                     {{"type", "PlayerCollisions"},
                                      {"shadowRender", "Soldier"},
                                      {"bodyRoot", "Soldier/Body"},
                                      {"headRoot", "Soldier/Head"},
                                      {"mAnimator", "Soldier"}}})},
                       {"children", json::array({{{"name", "Body"}, {"position", Vec({0, 0.5f, 0})}},
                                                 {{"name", "Head"}, {"position", Vec({0, 2.2f, 0})}}})}}})}};
    t.WriteContent("Resources/Prefabs/Runner/Player.json", member.dump());
    const json label = {
        {"name", "ArmyNumber"},
        {"components", json::array({{{"type", "ArmyNumberController"}, {"bg", "Bg"}, {"armyNum", "Bg/Text"}}})},
        {"children", json::array({{{"name", "Bg"},
                                   {"children", json::array({{{"name", "Text"},
                                                              {"components", json::array({{{"type", "TextMesh"}}})}}})}}})}};
    t.WriteContent("Resources/Prefabs/Runner/ArmyNumber.json", label.dump());
}

class RunnerCourse : public ::testing::Test {
protected:
    RunnerCourse() : t(CopyBuiltContent(content)) {}

    void SetUp() override {
        brisko::EventBus::Reset();
        zorby::RegisterGameComponents();
        brisko::DataManager::Instance().csvData = Tables();
        save().file.reset();
        save().Init();
        player().DefaultValue();
        save().globalConfig.DefaultValue();
        brisko::SoundManager::Instance().InitAudioSound();
        // The splash starts the ad and analytics SDK before any level; the simulated one here.
        sdk::SimulatedSdk::Install();
        com::pelora::PeloraProxy::Init(com::pelora::PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f, 0, false, nullptr,
                                       nullptr);
        WriteMember();
    }
    void TearDown() override {
        // The course, its members and obstacles set themselves up without a complaint.
        if (expectQuietLog) {
            for (const auto& e : t.log().entries()) EXPECT_LT(e.level, engine::LogLevel::Warning) << e.message;
        }
        brisko::EventBus::Reset();
        brisko::DataManager::Instance().csvData.reset();
        zorby::DragDropController::IsActivated = true;
    }

    static brisko::SaveManager& save() { return brisko::SaveManager::Instance(); }
    static brisko::PlayerConfig& player() { return save().playerConfig; }

    // Stage 1 runs the test course and drops soldier 1.
    static std::unique_ptr<brisko::TableData> Tables() {
        auto tables = std::make_unique<brisko::TableData>();
        brisko::KnightArmyDefine knight;
        knight.ID = 1;
        knight.ModelPrefab = "knight_infantry";
        knight.ArmyNum = 1;
        knight.ScaleNum = 1.0f;
        tables->KnightArmy = {knight};
        brisko::BattleStageDefine stage;
        stage.ID = 1;
        stage.SceneName = "Battle";
        stage.RunObstacle = kCourse;
        stage.DropKnightIDs = {1};
        stage.DropKnightRates = {1};
        tables->BattleStage = {stage};
        tables->BuildIndexes();
        return tables;
    }

    void WriteMember() { WriteCrowdTemplates(t); }

    // The course: the crowd starts at the origin heading for -x, the camera's begin pose behind
    // it, a track from x = 15 to x = -80, and `children` on it. `fields` override the
    // controller's designer fields.
    void WriteCourse(json children = json::array(), json fields = json::object(), bool track = true) {
        json controller = {{"type", "RunObstacleController"},
                           {"playerPoint", "PlayerPoint"},
                           {"cameraBeginPoint", "CameraBegin"},
                           {"cameraRunPoint", "CameraRun"},
                           {"playerMoveSpeed", kSpeed},
                           {"sidewaySpeed", 0.05},
                           {"maxLeftMoveWidth", 4},
                           {"maxRightMoveWidth", 4},
                           {"cameraZoomInTime", 0.5},
                           {"cameraBackSpeed", 6},
                           {"cameraFinishSpeed", 2},
                           {"cameraFinishDelayTime", 0.2},
                           {"moveToCellSpeed", 30},
                           {"moveToRecycleSpeed", 30},
                           {"hideFogTime", 0.5}};
        for (auto it = fields.begin(); it != fields.end(); ++it) controller[it.key()] = it.value();
        json all = json::array({{{"name", "PlayerPoint"}, {"rotation", Vec({0, -90, 0})}},
                                {{"name", "CameraBegin"}, {"position", Vec({12, 9, 0})}, {"rotation", Vec({30, -90, 0})}},
                                {{"name", "CameraRun"}, {"position", Vec({9, 11, 0})}}});
        if (track) all.push_back(Ground("Track", 15.0f, -80.0f));
        for (const json& c : children) all.push_back(c);
        const json course = {{"name", "TestCourse"}, {"components", json::array({controller})}, {"children", all}};
        t.WriteContent(std::string("Resources/Prefabs/Runner/") + kCourse + ".json", course.dump());
    }

    // The level: the camera at the battle pose, the grid's anchors and the battle controller,
    // whose first frame makes the course. `unlocked` cells of the grid are open.
    RunObstacleController* Build(const std::vector<int32_t>& unlocked = {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
        player().UnlockArmyCells(unlocked);
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->set_tag("MainCamera");
        cam->AddComponent<engine::Camera>();
        cam->transform()->SetPositionAndRotation(kBattlePose, engine::Quaternion::Euler(kBattleEuler));
        camera = cam->transform();
        auto* spawn = engine::GameObject::Create("KnightSpawn");
        auto* cells = engine::GameObject::Create("KnightCellBg");
        cells->transform()->set_position(kGridStart);
        battle = t.Spawn<zorby::BattleController>("BattleController");
        battle->knightSpawn = spawn->transform();
        battle->knightCellBgTran = cells->transform();
        Listen();
        t.Step();
        course = nullptr;
        if (battle->mRunnerObject) course = battle->mRunnerObject->GetComponent<RunObstacleController>();
        EXPECT_TRUE(course) << "the battle made the course";
        return course;
    }

    // ---- the bus ----
    void Listen() {
        using brisko::EventBus;
        namespace M = zorby;
        auto note = [this](const std::string& what) { heard.push_back(what); };
        for (const std::string* name : {&M::MsgType::GameFail, &M::MsgType::ShowTouchBeginUI, &M::MsgType::ModifyLeftNumber,
                                        &M::MsgType::RunnerStart, &M::MsgType::GameReset})
            EventBus::Subscribe(*name, this, "rec", std::function<void()>([note, name] { note(*name); }));
        EventBus::Subscribe(M::MsgType::ShowBuyBtn, this, "rec", std::function<void(int)>([this, note](int n) {
                                showBuy.push_back(n);
                                note(M::MsgType::ShowBuyBtn);
                            }));
        EventBus::Subscribe(M::MsgType::ShowFightBtn, this, "rec", std::function<void(int, int)>([this, note](int l, int c) {
                                fight.push_back({l, c});
                                note(M::MsgType::ShowFightBtn);
                            }));
        EventBus::Subscribe(M::MsgType::ShowCanMergeEffect, this, "rec", std::function<void(bool)>([this, note](bool on) {
                                if (on) mergeHintsAt.push_back(engine::Time::time());
                                note(M::MsgType::ShowCanMergeEffect);
                            }));
        EventBus::Subscribe(M::MsgType::BUY_SOLDIER, this, "rec", std::function<void(int64_t, int)>([this](int64_t, int cell) {
                                boughtCells.push_back(cell);
                            }));
    }
    int Heard(const std::string& name) const { return static_cast<int>(std::count(heard.begin(), heard.end(), name)); }

    // ---- driving ----
    void Start() {
        brisko::EventBus::Broadcast(zorby::MsgType::RunnerStart);
        t.Step();
    }
    // A gate of its own group: the running crowd grows or shrinks by it.
    void PassGate(RunObstacleController::OperationType op, int number) {
        RunObstacleController::OperationParam param{mNextGroup++, op, number, 0};
        brisko::EventBus::Broadcast(zorby::MsgType::UpdatePlayerNumber, param);
    }
    // The running crowd grows to n members.
    void GrowTo(int n) {
        if (n > course->memberCount()) PassGate(RunObstacleController::OperationType::addition, n - course->memberCount());
        ASSERT_EQ(course->memberCount(), n);
    }
    // Steps until `done` holds, at most `seconds` of game time; false if it never did.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f) + 1; ++i) {
            if (done()) return true;
            t.Step();
        }
        return done();
    }
    std::vector<PlayerCollisions*> Members() const { return course->playerList.InOrder(); }
    // The lattice place of every member, oldest first.
    std::vector<Vector3> Places() const {
        std::vector<Vector3> out;
        for (PlayerCollisions* m : Members()) out.push_back(m->Root()->transform()->localPosition());
        return out;
    }
    // The analytics events the SDK received, "event {params}" each.
    static std::vector<std::string> AnalyticsEvents() {
        std::vector<std::string> events;
        std::ifstream in(std::filesystem::path(engine::Application::persistentDataPath()) / sdk::SimulatedSdk::kAnalyticsFile);
        for (std::string line; std::getline(in, line);) {
            const json j = json::parse(line);
            if (j.value("call", "") == "logEvent") events.push_back(j["event"].get<std::string>() + " " + j["params"].dump());
        }
        return events;
    }
    // Member roots under the crowd root that are not on their way out.
    int LiveMembers() const {
        int n = 0;
        if (!course->playerParent) return 0;
        for (engine::Transform* c : course->playerParent->children())
            if (!c->gameObject()->isDestroying() && c->gameObject()->GetComponentInChildren<PlayerCollisions>()) ++n;
        return n;
    }
    // The crowd's root position.
    Vector3 Root() const { return course->playerParent->position(); }

    engine::testing::TempDir content;
    engine::testing::TestEngine t;
    zorby::BattleController* battle = nullptr;
    RunObstacleController* course = nullptr;
    engine::Transform* camera = nullptr;
    std::vector<std::string> heard;
    std::vector<int> showBuy;
    std::vector<std::pair<int, int>> fight;
    std::vector<float> mergeHintsAt;
    std::vector<int> boughtCells;
    bool expectQuietLog = true;  // a test that provokes a logged fault clears it

private:
    int32_t mNextGroup = 1000;
};

// Names parameterised cases after their `name` member.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};

}  // namespace runner_test
