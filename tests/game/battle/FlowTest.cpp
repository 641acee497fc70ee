// The flow of a battle on the real level scene: what the stage sets up at the start, the
// enemies' march out of their castle, the camera approach, the end of the fight and its
// result two seconds of real time later, the result panel closing the battle and the scene
// of the level that follows. The units are made directly and die by the test's hand.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/battle/SoldierController.h"
#include "game/boot/GameGlobal.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/grid/BattleController.h"
#include "game/grid/MainBattleController.h"
#include "game/meta/BattleShowGoldController.h"
#include "game/meta/GameEndController.h"
#include "game/meta/GamePauseController.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"
#include "gtest/gtest.h"

using namespace zorby;
using brisko::EventBus;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr int kNextSceneStage = 2;   // its scene is not the battle scene, so a move is visible
constexpr int kRandomStageA = 5;     // the random pool: one stage on the battle scene...
constexpr int kRandomStageB = 6;     // ...and one elsewhere
const char* const kElsewhere = "Sample";

// The content as built, copied so a test can add a runner course beside it.
std::filesystem::path CopyContent(const engine::testing::TempDir& dir) {
    const std::filesystem::path built(ZORBY_BUILT_CONTENT);
    for (const char* sub : {"Scenes", "Resources"})
        std::filesystem::copy(built / sub, dir.path() / sub, std::filesystem::copy_options::recursive);
    return dir.path();
}

// Builds the smallest tables these tests need: one knight, stages 1 to 80 in ID order and one
// random pool. The order matters, because Stage(id) reads row id - 1. Stages 2 and 6 get the other
// scene, the rest the battle scene.
std::unique_ptr<brisko::TableData> Tables() {
    auto tables = std::make_unique<brisko::TableData>();
    brisko::KnightArmyDefine knight;
    knight.ID = 1;
    knight.ModelPrefab = "knight_infantry";
    knight.ArmyNum = 1;
    knight.ScaleNum = 1.0f;
    tables->KnightArmy = {knight};
    for (int id = 1; id <= 80; ++id) {
        brisko::BattleStageDefine s;
        s.ID = id;
        s.SceneName = id == kNextSceneStage || id == kRandomStageB ? kElsewhere : "Battle";
        s.TakeOutCardCost = 100;
        s.DropKnightIDs = {1};
        s.DropKnightRates = {1};
        tables->BattleStage.push_back(s);
    }
    brisko::RandomStageDefine pool;
    pool.ID = 1001;
    pool.Stages = {kRandomStageA, kRandomStageB};
    pool.TakeOutCardCost = 100;
    tables->RandomStage = {pool};
    // Comes after the last row is pushed. Tests later change fields of a stage in place, but they
    // add no rows and leave the IDs alone.
    tables->BuildIndexes();
    return tables;
}

class Flow : public ::testing::Test {
protected:
    // Relies on `content` being declared before `t`: members are built in that order, so the
    // temporary folder exists when the copy runs, and it is removed only after the engine is gone.
    Flow() : t(CopyContent(content)) {}

    void SetUp() override {
        EventBus::Reset();
        RegisterGameComponents();
        brisko::DataManager::Instance().csvData = Tables();
        // The save manager is a singleton and outlives a test, so its old file is dropped before
        // Init. The defaults come after Init, so that whatever Init leaves in the player and
        // global records is overwritten.
        save().file.reset();
        save().Init();
        player().DefaultValue();
        save().globalConfig.DefaultValue();
        save().globalConfig.unlockedCamp = true;  // no camp notice over the fight button past level 5
        player().UnlockArmyCells({0, 1, 2});
        brisko::GameGlobal::randomStageID = 0;
        brisko::SoundManager::Instance().InitAudioSound();
    }
    void TearDown() override {
        EventBus::Reset();
        brisko::DataManager::Instance().csvData.reset();
        brisko::GameGlobal::randomStageID = 0;
    }

    static brisko::SaveManager& save() { return brisko::SaveManager::Instance(); }
    static brisko::PlayerConfig& player() { return save().playerConfig; }
    // Hands out the live row, not a copy, so a test can edit a stage before Open and the battle
    // reads the edited values. Valid for IDs 1 to 80.
    static brisko::BattleStageDefine& Stage(int id) {
        return brisko::DataManager::Instance().csvData->BattleStage[id - 1];
    }

    // The level scene of `level`, started, with the flow's events noted as they come.
    void Open(int level) {
        // curLevelID is the last level finished, so playing level 1 means storing 0. It is saved
        // as well, so that memory and save file agree before the scene starts.
        player().curLevelID = level - 1;
        save().SavePlayerCfg();
        t.LoadScene("Battle");
        t.Step();
        battle = Find<BattleController>();
        screen = Find<MainBattleController>();
        // The two panels are searched for with inactive objects included, since they stay hidden
        // until the battle shows them.
        result = Find<GameEndController>(true);
        pause = Find<GamePauseController>(true);
        ASSERT_TRUE(battle && screen && result && pause) << "the level scene has its battle, screen and panels";
        // The recorders are attached after the scene's first frame, so events sent while it starts
        // are not in `heard`. A test that wants those has to subscribe before Open. The lambdas
        // keep the pointer to the MsgType string, which outlives the loop.
        for (const std::string* name : {&MsgType::CAMERA_START_MOVE, &MsgType::ENEMY_WALKING_OUT_CASTLE}) {
            Forget<>(*name);
            EventBus::Subscribe(*name, this, "note", std::function<void()>([this, name] { Note(*name); }));
        }
        for (const std::string* name : {&MsgType::BATTLE_WIN, &MsgType::BATTLE_LOSE, &MsgType::BATTLE_END_AD}) {
            Forget<int>(*name);
            EventBus::Subscribe(*name, this, "note", std::function<void(int)>([this, name](int v) { Note(*name, v); }));
        }
    }
    // Names the scene keeps permanent still carry the last case's recorders.
    template <class... P>
    void Forget(const std::string& name) {
        // Unsubscribing a name that has no such handler throws, which is the normal case on the
        // first Open of a test. P must match the argument types used to subscribe: none for plain
        // events, int for the results.
        try {
            EventBus::Unsubscribe<P...>(name, this, "note");
        } catch (const brisko::EventBusError&) {
            // not subscribed: nothing to forget
        }
    }
    // Stamped with real time, not game time, because the delay before the result is measured while
    // the time scale is zero.
    void Note(const std::string& name, int value = 0) {
        heard[name].push_back({engine::Time::realtimeSinceStartup(), value});
    }
    // Looks with count and not with [], which would insert an empty entry and make an event that
    // never came look heard.
    bool Heard(const std::string& name) const { return heard.count(name) > 0; }

    // A unit made directly, standing at `at` (its formation place, for an enemy from the castle).
    SoldierController* Unit(bool enemy, int killMoney = 0, bool born = false, Vector3 at = Vector3::zero()) {
        GameObject* go = GameObject::Create(enemy ? "Enemy" : "Knight");
        go->transform()->set_position(at);
        auto* unit = go->AddComponent<SoldierController>();
        // The formation place goes in twice, as the object's position and as the last argument of
        // InitData. The data is filled in before AddSoldier, so the battle receives a complete
        // unit.
        SoldierData data;
        data.isEnemy = enemy;
        data.maxHp = 1000000;  // nobody falls but by the test's hand
        data.killMoney = killMoney;
        unit->InitData(data, battle, born, at);
        battle->AddSoldier(unit);
        return unit;
    }
    // A death as the unit itself reports it.
    void Kill(SoldierController* unit) {
        // The flag is set before the battle is told. The gold event goes out for enemies only.
        // Kill does not destroy the object itself, and the gold test still reads the fallen unit's
        // position afterwards.
        unit->IsDead = true;
        battle->RemoveSoldier(unit, unit->sData().killMoney);
        if (unit->IsEnemy())
            EventBus::Broadcast(MsgType::KILL_ENEMY_GOLD, unit->transform()->position(), unit->sData().killMoney);
    }

    // The runner has handed over and the fight button is pressed.
    void PressFight() {
        // The step between the event and the tap gives the button a frame to appear before its
        // position on the screen is worked out.
        EventBus::Broadcast(MsgType::ShowFightBtn, 0, 0);
        t.Step();
        Tap(screen->battleBtn.get());
    }
    // Steps until the camera has arrived and the armies fight.
    void UntilTheFight() {
        // Gives up after 1200 frames, twenty seconds at sixty frames a second, so a camera that
        // never arrives fails the test instead of hanging it.
        for (int i = 0; i < 60 * 20 && !battle->mBattleStarted; ++i) t.Step();
        ASSERT_TRUE(battle->mBattleStarted) << "the camera reached the battle view";
    }
    void Tap(engine::Component* widget) {
        ASSERT_TRUE(widget);
        Vector3 c[4];
        widget->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the widget.
        // Press and release get a frame each, so the interface sees a press first and a release
        // after it.
        const Vector2 at = engine::RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
        engine::Input::system().PointerDown(0, at);
        t.Step();
        engine::Input::system().PointerUp(0);
        t.Step();
    }
    // A missing component counts as not shown, and so does one whose parent is hidden.
    static bool Shown(engine::Component* c) { return c && c->gameObject()->activeInHierarchy(); }
    // How many channels play the clip of that name.
    static int Playing(const std::string& clip) {
        int n = 0;
        for (int i = 0; i < brisko::SoundManager::AUDIO_SOURCE_MAX_COUNT; ++i) {
            engine::AudioSource* s = brisko::SoundManager::Instance().Channel(i);
            // Each test guards the one after it: a channel may be missing, silent or without a
            // clip. The result adds 1 or 0 to the count.
            n += s && s->isPlaying() && s->clip() && s->clip()->name() == clip;
        }
        return n;
    }

    template <class T>
    static T* Find(bool includeInactive = false) {
        for (GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (T* c = root->GetComponentInChildren<T>(includeInactive)) return c;
        return nullptr;
    }

    engine::testing::TempDir content;
    engine::testing::TestEngine t;
    engine::Ref<BattleController> battle;
    MainBattleController* screen = nullptr;
    GameEndController* result = nullptr;
    GamePauseController* pause = nullptr;
    struct Event {
        float at;  // real time
        int value;
    };
    std::map<std::string, std::vector<Event>> heard;
};

// ---- the start ----

TEST_F(Flow, TheStartPlacesTheStagesCourseAndReadsItsBirthPoints) {
    // Must be written before the scene opens. Only `meadow` is created, so the case that asks for
    // `cliffs` finds no prefab and expects a logged line instead of a course.
    t.WriteContent("Resources/Prefabs/Runner/meadow.json", R"({"name": "Course", "children": [{"name": "Gate"}]})");
    struct Case {
        const char* name;
        std::string course;
        std::vector<float> coursePos;
        float teamFightTime;
        bool placed;
        Vector3 at;
        const char* logged;  // part of a line the level logs, or nothing
        size_t birthPoints;
    };
    // A place with fewer than three numbers falls back to the origin and is logged. An empty list
    // also ends at the origin, with no message expected. With a team-fight time of 0 no birth
    // point is read, although the stage still lists four strings.
    const Case cases[] = {
        {"a course at its place", "meadow", {4, 0, -30}, 2, true, {4, 0, -30}, nullptr, 2},
        {"a course whose place is short of a number", "meadow", {4, 0}, 2, true, {0, 0, 0}, "RunObstaclePos has 2", 2},
        {"no such course", "cliffs", {}, 2, false, {}, "no runner course at Prefabs/Runner/cliffs", 2},
        {"no team fight, no birth points", "meadow", {}, 0, true, {0, 0, 0}, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& stage = Stage(1);
        stage.RunObstacle = c.course;
        stage.RunObstaclePos = c.coursePos;
        stage.TeamFightTime = c.teamFightTime;
        // The first and third strings parse, and spaces around a number are allowed. The other two
        // are dropped without leaving a gap, so the third string ends up at index 1.
        stage.EnemyBornPos = {"-20;0;4", "not a point", "-20; 0.5 ;-4", "-20;0"};  // two of them are points
        std::vector<std::pair<int, int>> sizes;
        int flags = 0;
        // These two events are sent while the scene starts, so the handlers have to be in place
        // before Open, and the names are marked permanent to keep them through the scene load.
        EventBus::MarkPermanent(MsgType::FALL_FLAG_BEGIN);
        EventBus::Subscribe(MsgType::FALL_FLAG_BEGIN, this, "flags", std::function<void()>([&] { ++flags; }));
        EventBus::MarkPermanent(MsgType::BATTLE_INFO);
        EventBus::Subscribe(MsgType::BATTLE_INFO, this, "sizes",
                            std::function<void(int, int)>([&](int e, int k) { sizes.push_back({e, k}); }));
        Open(1);
        // The handlers hold references to this case's `flags` and `sizes`, so they must be gone
        // before those locals are.
        EventBus::Unsubscribe<>(MsgType::FALL_FLAG_BEGIN, this, "flags");
        EventBus::Unsubscribe<int, int>(MsgType::BATTLE_INFO, this, "sizes");

        EXPECT_EQ(static_cast<bool>(battle->mRunnerObject), c.placed);
        if (c.placed) {
            EXPECT_EQ(battle->mRunnerObject->name(), "meadow(Clone)");
            EXPECT_TRUE(battle->mRunnerObject->transform()->position() == c.at);
        }
        if (c.logged) {
            EXPECT_TRUE(t.log().Contains(c.logged)) << c.logged;
        }
        ASSERT_EQ(battle->mEnemyBornPos.size(), c.birthPoints);
        if (c.birthPoints) {
            EXPECT_TRUE(battle->mEnemyBornPos[1] == Vector3(-20, 0.5f, -4));
            EXPECT_TRUE(t.log().Contains("birth point 'not a point' is not x;y;z"));
        }
        // Compares addresses: the battle points at the table row itself.
        EXPECT_EQ(battle->mStageData, &Stage(1));
        EXPECT_EQ(flags, 1) << "the flags fall once the level is set up";
        // Both sizes are 0 because no unit has been added yet.
        EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{0, 0}})) << "the army sizes, once";
        // All 25 cells are made, although SetUp unlocked only three of them.
        EXPECT_EQ(battle->mAllyCells.size(), 25u) << "and the grid is built";
    }
}

// ---- begin and march-out ----

TEST_F(Flow, OnlyAStageWithATeamFightAndBirthPointsMarchesOutBeforeTheCamera) {
    struct Case {
        const char* name;
        float teamFightTime;
        std::vector<std::string> birthPoints;
        bool marches;
    };
    // Each of the first two cases lacks one of the two conditions, so a march that checked only
    // one of them would fail here.
    const Case cases[] = {
        {"no team fight", 0, {"-20;0;2", "-20;0;-2"}, false},
        {"a team fight but no castle gate to leave by", 3, {}, false},
        {"a team fight and birth points", 3, {"-20;0;2", "-20;0;-2"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage(1).TeamFightTime = c.teamFightTime;
        Stage(1).EnemyBornPos = c.birthPoints;
        heard.clear();
        Open(1);
        Unit(false);
        Unit(true, 10, !c.birthPoints.empty(), {-10, 0.5f, 0});
        PressFight();
        EXPECT_EQ(battle->MarchesOut(), c.marches);
        EXPECT_EQ(Heard(MsgType::ENEMY_WALKING_OUT_CASTLE), c.marches);
        EXPECT_EQ(Heard(MsgType::CAMERA_START_MOVE), !c.marches) << "straight to the camera approach";
        EXPECT_EQ(battle->CheckEnemyReady, c.marches);
        // One enemy exists, and it is in the first group, which leaves as soon as the button is
        // pressed.
        EXPECT_EQ(battle->WalkedOutCount(), c.marches ? 1 : 0);
        EXPECT_TRUE(battle->mKnightGridBgs.empty()) << "the grid tiles go at the begin";
    }
}

TEST_F(Flow, GroupsLeaveTheCastleAThirdOfASecondApartAndTheCameraWaitsForTheTeamSkills) {
    auto& stage = Stage(1);
    stage.TeamFightTime = 2.0f;
    stage.EnemyBornPos = {"-24;0;3", "-24;0;1", "-24;0;-1", "-24;0;-3"};
    Open(1);
    Unit(false);
    std::vector<SoldierController*> enemies;
    // Four to a row, by integer division and remainder: enemy 9 is in row 2, column 1, so it
    // stands at x -10 - 3.6 = -13.6 and z 2.
    for (int i = 0; i < 10; ++i) enemies.push_back(Unit(true, 5, true, {-10.0f - 1.8f * (i / 4), 0.5f, 2.0f * (i % 4)}));
    PressFight();
    const float begun = engine::Time::time();
    // As each enemy is sent on its way it walks until it stands in line; here it arrives at once.
    auto stepAndStand = [&](float seconds) {
        // Puts in line only the enemies already sent out, which works because they leave in the
        // order they were added. The small tolerance keeps float rounding from adding an extra
        // frame.
        const float until = engine::Time::time() + seconds;
        while (engine::Time::time() < until - 1e-4f) {
            t.Step();
            for (int i = 0; i < battle->WalkedOutCount(); ++i) enemies[i]->State = EnemyState::StandInLine;
        }
    };
    EXPECT_EQ(battle->WalkedOutCount(), 4) << "the first group leaves at once";
    // Seconds since the fight button, and how many have left by then (a frame either side of 0.3 and 0.6).
    const std::pair<float, int> schedule[] = {{0.28f, 4}, {0.34f, 8}, {0.57f, 8}, {0.65f, 10}};
    // With four birth points, ten enemies leave as 4, 4 and 2. Each wait is worked out from
    // `begun` and not from the last check, so frame rounding does not add up.
    for (const auto& [since, out] : schedule) {
        stepAndStand(begun + since - engine::Time::time());
        EXPECT_EQ(battle->WalkedOutCount(), out) << "at " << engine::Time::time() - begun << " s";
    }
    EXPECT_FALSE(battle->CheckEnemyReady) << "all in line";
    EXPECT_FALSE(Heard(MsgType::CAMERA_START_MOVE)) << "the team skills get their time";
    // The last group left at about 0.6 s and stood at once, so the 2 s for the team skills end
    // near 2.6 s. The checks fall on either side, at about 2.55 s and 2.75 s.
    stepAndStand(1.9f);
    EXPECT_FALSE(Heard(MsgType::CAMERA_START_MOVE));
    stepAndStand(0.2f);
    EXPECT_TRUE(Heard(MsgType::CAMERA_START_MOVE));
    UntilTheFight();
}

TEST_F(Flow, AnEnemyThatNeverStandsInLineHoldsTheMarchUpForTenSecondsAtMost) {
    auto& stage = Stage(1);
    stage.TeamFightTime = 1.0f;
    stage.EnemyBornPos = {"-24;0;2", "-24;0;-2"};
    Open(1);
    Unit(false);
    std::vector<SoldierController*> enemies;
    // Two birth points send two enemies at once and the third at 0.3 s, so the third is the one
    // the march waits for.
    for (int i = 0; i < 3; ++i) enemies.push_back(Unit(true, 5, true, {-10.0f, 0.5f, 2.0f * i}));
    PressFight();
    auto step = [&](float seconds) {
        const float until = engine::Time::time() + seconds;
        while (engine::Time::time() < until) {
            t.Step();
            enemies[0]->State = EnemyState::StandInLine;
            enemies[1]->State = EnemyState::StandInLine;
            // Forced back every frame while the battle waits, so nothing can bring this enemy into
            // line. Once the wait is over the test leaves it alone.
            if (battle->CheckEnemyReady) enemies[2]->State = EnemyState::WalkingOut;  // stuck on its way
        }
    };
    // The limit counts from the last departure, so it runs out at 0.3 s plus kMarchTimeLimit. This
    // stops 0.2 s short of that, and the next step ends 0.2 s past it.
    step(0.3f + BattleController::kMarchTimeLimit - 0.2f);  // the last left at 0.3 s
    EXPECT_TRUE(battle->CheckEnemyReady) << "still waiting";
    step(0.4f);
    EXPECT_FALSE(battle->CheckEnemyReady) << "the wait has given up";
    EXPECT_TRUE(t.log().Contains("1 enemies not in line"));
    step(1.1f);
    EXPECT_TRUE(Heard(MsgType::CAMERA_START_MOVE)) << "after the team-skill time the camera goes";
    UntilTheFight();
}

// ---- the end ----

TEST_F(Flow, TheResultComesTwoSecondsOfRealTimeAfterTheFightEndsWithTheSummedKillGold) {
    enum End { LastEnemyDies, LastKnightDies, BothInOneFrame, EnemyVanishes };
    struct Case {
        const char* name;
        End end;
        bool win;
        int gold;
    };
    // The first enemy falls in every case and brings 30. The second adds its 90 only if it is
    // killed, so an enemy that just vanishes still gives the win but no gold.
    const Case cases[] = {
        {"the last enemy dies", LastEnemyDies, true, 30 + 90},
        {"the last knight dies", LastKnightDies, false, 30},
        {"both sides fall in one frame: lost", BothInOneFrame, false, 30 + 90},
        {"the last enemy is gone without a death", EnemyVanishes, true, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        Open(1);
        SoldierController* knight = Unit(false);
        SoldierController* first = Unit(true, 30);
        SoldierController* last = Unit(true, 90);
        PressFight();
        UntilTheFight();
        EXPECT_EQ(Playing("battleBGM"), 1);
        for (int i = 0; i < 3; ++i) EventBus::Broadcast(MsgType::PLAY_KILL_SOUND);  // every unit that strikes
        EXPECT_EQ(Playing("battleKill"), 1) << "the fight sound starts once";
        Kill(first);
        t.StepSeconds(0.5f);
        switch (c.end) {
            case LastEnemyDies: Kill(last); break;
            case LastKnightDies: Kill(knight); break;
            case BothInOneFrame:
                Kill(knight);
                Kill(last);
                break;
            case EnemyVanishes:
                // Skips Kill, so neither RemoveSoldier nor the gold event is called from here, and
                // the battle has to notice the missing enemy itself.
                engine::Object::Destroy(last->gameObject());
                t.Step();  // gone at the end of the frame
                break;
        }
        const float ended = engine::Time::realtimeSinceStartup();
        t.Step();
        EXPECT_FALSE(battle->mBattleStarted);
        EXPECT_EQ(Playing("battleKill") + Playing("battleBGM"), 0) << "the fight's loops end with it";
        EXPECT_FALSE(Shown(screen->pauseBtn.get())) << "no pause once the fight is over";
        // Sends the request directly, as hiding the button alone would not stop it. The panel must
        // stay closed.
        EventBus::Broadcast(MsgType::SHOW_PAUSE_PANEL);
        EXPECT_FALSE(pause->gameObject()->activeSelf());
        // A frozen game clock does not hold the result up.
        engine::Time::set_timeScale(0.0f);
        // 1.9 s is just short of the two seconds and the next 0.2 s passes them. The time scale is
        // global, so it is put back to 1 before the panel and the next case run.
        t.StepSeconds(1.9f);
        EXPECT_FALSE(Heard(MsgType::BATTLE_WIN) || Heard(MsgType::BATTLE_LOSE));
        t.StepSeconds(0.2f);
        engine::Time::set_timeScale(1.0f);

        const std::string& said = c.win ? MsgType::BATTLE_WIN : MsgType::BATTLE_LOSE;
        ASSERT_TRUE(Heard(said));
        ASSERT_EQ(heard[said].size(), 1u);
        EXPECT_NEAR(heard[said][0].at - ended, 2.0f, 4.0f / 60.0f);  // the frames that see the end
        EXPECT_EQ(heard[said][0].value, c.gold);
        EXPECT_FALSE(Heard(c.win ? MsgType::BATTLE_LOSE : MsgType::BATTLE_WIN));
        EXPECT_EQ(screen->tempGoldText->text, std::to_string(c.gold)) << "the fight's gold on the screen";
        // Open(1) stored 0 as the level reached. A win raises it to 1 and a loss leaves it.
        const int level = c.win ? 1 : 0;
        ASSERT_TRUE(Heard(MsgType::BATTLE_END_AD));
        EXPECT_EQ(heard[MsgType::BATTLE_END_AD][0].value, level) << "the level reached, for the ad pacing";
        EXPECT_EQ(player().curLevelID, level);
        // Reloading replaces the values in memory, so the next check sees what was really written
        // to the save.
        save().LoadPlayerCfg();
        EXPECT_EQ(player().curLevelID, level) << "as saved";
        EXPECT_TRUE(result->gameObject()->activeSelf()) << "the result panel takes over";
        EXPECT_EQ(result->awardGold->text, std::to_string(c.gold));
        t.StepSeconds(3.0f);
        EXPECT_EQ(heard[said].size(), 1u) << "announced once";
    }
}

TEST_F(Flow, AKilledEnemysGoldPopsUpOnTheBattleScreenWhereItFell) {
    Open(1);
    Unit(false);
    SoldierController* enemy = Unit(true, 45, false, {-8, 0.5f, 3});
    // A second enemy stays alive, so the fight goes on and no result panel comes up. Its different
    // worth, 10, would show if the wrong unit's gold were displayed.
    Unit(true, 10);
    PressFight();
    UntilTheFight();
    Kill(enemy);
    t.Step();
    std::vector<BattleShowGoldController*> pops;
    for (auto* p : screen->GetComponentsInChildren<BattleShowGoldController>()) pops.push_back(p);
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->goldNum->text, "45");
    // Where the player saw the enemy fall, give or take the pop-up's first rise.
    Vector3 c[4];
    pops[0]->groupRect->GetWorldCorners(c);
    const Vector2 shown = engine::RectTransformUtility::WorldToScreenPoint(nullptr, (c[0] + c[2]) * 0.5f);
    const Vector3 fell = engine::Camera::main()->WorldToScreenPoint(enemy->transform()->position());
    // The height gets the wider margin because the pop-up is already rising when it is measured.
    EXPECT_NEAR(shown.x, fell.x, 2.0f);
    EXPECT_NEAR(shown.y, fell.y, 10.0f);
}

// ---- the next level ----

TEST_F(Flow, TheResultPanelClosesTheBattleAndTheLevelTheRecordNamesIsLoaded) {
    struct Case {
        const char* name;
        int level;
        bool win;
        int nextLevel;
    };
    const Case cases[] = {
        {"a win goes on to the next level", 1, true, 2},
        {"a loss plays the same level again", 1, false, 1},
        {"past the campaign a loss draws a random stage", 81, false, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Level 81 has no row of its own, so a random stage must be set before Open. This one is
        // on the battle scene that Open loads.
        if (c.level > 80) brisko::GameGlobal::randomStageID = kRandomStageA;
        heard.clear();
        Open(c.level);
        const int64_t gold = player().gold;
        SoldierController* knight = Unit(false);
        SoldierController* rich = Unit(true, 40);
        // Worth nothing, so the payout is 40 whether this enemy dies (the win) or the knight does
        // (the loss).
        SoldierController* poor = Unit(true, 0);
        PressFight();
        UntilTheFight();
        Kill(rich);
        Kill(c.win ? poor : knight);
        t.StepSeconds(2.2f);
        ASSERT_TRUE(result->gameObject()->activeSelf());
        int loads = 0;
        // Added after Open, so the load of the battle scene itself is not counted.
        const int watch = engine::SceneManager::sceneLoaded().Add([&](engine::Scene&, engine::LoadSceneMode) { ++loads; });
        // The battle as it closes, before its scene goes.
        bool closed = false, emptied = false;
        int drawn = 0;
        // Open does not renew this subscription, so the handler of the previous case, which refers
        // to that case's locals, is removed here.
        Forget<>(MsgType::END_BATTLE);
        EventBus::Subscribe(MsgType::END_BATTLE, this, "note", std::function<void()>([&] {
                                // Only the first event counts. `closed` is set before
                                // DestroyBattle is called again below, so if that call sends the
                                // event once more, the handler returns at once.
                                if (closed) return;
                                closed = static_cast<bool>(battle->NextSceneLoad());
                                emptied = battle->mKnightSoldiers.empty() && battle->mEnemySoldiers.empty() &&
                                          battle->mAllyCells.empty();
                                // Kept to compare later: if the second close drew again,
                                // randomStageID could differ from this.
                                drawn = brisko::GameGlobal::randomStageID;
                                battle->DestroyBattle();  // a second close changes nothing
                            }));
        Tap(result->nextBtn.get());
        for (int i = 0; i < 60 * 8 && !closed; ++i) t.Step();
        ASSERT_TRUE(closed) << "the coins landed and the battle closed";
        EXPECT_TRUE(emptied) << "the armies and the grid cells are gone";
        EXPECT_EQ(player().gold, gold + 40) << "paid once";
        t.StepSeconds(1.0f);
        engine::SceneManager::sceneLoaded().Remove(watch);
        EXPECT_EQ(brisko::GameGlobal::randomStageID, drawn) << "one draw";

        // After a loss on level 1 the next scene has the same name as the old one, so only this
        // count shows that it was loaded afresh.
        EXPECT_EQ(loads, 1) << "one scene follows";
        EXPECT_EQ(player().NextLevel(), c.nextLevel);
        // The cap keeps the index inside the 80 rows when the next level is 81. That case then
        // takes its scene from the stage that was drawn.
        std::string expected = Stage(std::min(c.nextLevel, 80)).SceneName;
        if (c.nextLevel > 80) {
            EXPECT_TRUE(drawn == kRandomStageA || drawn == kRandomStageB) << drawn;
            expected = Stage(drawn).SceneName;
        }
        EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), expected);
        save().LoadPlayerCfg();
        EXPECT_EQ(player().gold, gold + 40) << "as saved";
    }
}

}  // namespace
