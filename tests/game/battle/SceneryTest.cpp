// The battle field's scenery as the content builds it: each piece comes from a prefab file
// written with the designer names, so a renamed field shows up as a load error here. The
// flags' fall and landing, the castle door's two states, and the three-layer life bar.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/battle/CastleDoorController.h"
#include "game/battle/FallingFlagController.h"
#include "game/battle/HpManager.h"
#include "game/battle/MeshItem.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/GlobalConstant.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"
#include "gtest/gtest.h"
#include "tests/engine/audio/WavWriter.h"

using brisko::EventBus;
using engine::Vector2;
using engine::Vector3;
using namespace zorby;

namespace {

constexpr float kFrame = engine::Time::kFixedStep;

// Case tables print by their names in failure messages.
template <class C>
    requires requires(const C& c) { c.name; }
// The constraint limits this to types with a name member, so the printing of other types is left
// to the test library.
void PrintTo(const C& c, std::ostream* os) {
    *os << c.name;
}

// The two Trans fields name child objects, and the flags hang from those. The different heights,
// 10 and 8, make the flags land at different times.
const char* const kFlagsPrefab = R"({
  "name": "Flags",
  "components": [{"type": "FallingFlagController", "redFlagTrans": "RedAt", "blueFlagTrans": "BlueAt", "moveSpeed": 20}],
  "children": [{"name": "RedAt", "position": [5, 10, 2]}, {"name": "BlueAt", "position": [-5, 8, 1]}]
})";

const char* const kDoorPrefab = R"({
  "name": "Castle",
  "components": [{"type": "CastleDoorController", "anim": "Door"}],
  "children": [{"name": "Door", "components": [{"type": "Animator", "defaultState": "Idle", "states": [
    {"name": "Idle", "loop": true}, {"name": "OpenDoor", "length": 1}, {"name": "CloseDoor", "length": 1}]}]}]
})";

std::string Bar(const char* name, float halfWidth) {
    return std::string(R"({"name": ")") + name + R"(", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
      {"type": "MeshItem", "mat": "Materials/Bar", "vertexX": )" + std::to_string(halfWidth) +
           R"(, "vertexY": 0.2, "timeTakenDuringLerp": 1}]})";
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_LT(Vector3::Distance(actual, expected), 1e-4f) << actual.x << ", " << actual.y << ", " << actual.z;
}

// Starts a glide from inside a frame, before the bar's own update, as a unit taking damage does.
class GlideStarter : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "GlideStarter";
    static void DeclareFields(engine::FieldTable& t) { t.Order(-10); }
    engine::Ref<MeshItem> bar;
    float rate = -1.0f;  // pending
    // A request is used up in one update, even when the bar is gone. Zero is a valid rate, an
    // empty bar, so a negative value stands for no request.
    void Update() override {
        if (rate >= 0.0f && bar) bar->StartLerping(rate);
        rate = -1.0f;
    }
};

class SceneryTest : public ::testing::Test {
protected:
    // Component types are registered and the content is written before a prefab is loaded. The
    // bus, the save and the sound are shared by the whole process, so they are put back to a known
    // state here; otherwise a listener or setting left by an earlier test could leak in.
    void SetUp() override {
        RegisterGameComponents();
        EventBus::Reset();
        auto& save = brisko::SaveManager::Instance();
        save.file.reset();
        save.Init();
        save.globalConfig.DefaultValue();
        brisko::SoundManager::Instance().InitAudioSound();
        Write("Prefabs/Model/flagRed", R"({"name": "flagRed"})");
        Write("Prefabs/Model/flagBlue", R"({"name": "flagBlue"})");
        // The puff lasts a second, so a landing can be seen after the frame it happened in.
        Write("Prefabs/Effects/FX_SmokeClouds", R"({"name": "FX_SmokeClouds", "components": [{"type": "DelayDisable"},
            {"type": "ParticleSystem", "main": {"duration": 1, "loop": false, "playOnAwake": false}}]})");
        Write("Prefabs/Test/Flags", kFlagsPrefab);
        Write("Prefabs/Test/Castle", kDoorPrefab);
        Write("Materials/Bar", R"({"shader": "Unlit", "color": "#FF0000"})");
        Write("Prefabs/Test/HpBar", std::string(R"({"name": "HpBar", "components": [{"type": "HpManager",
            "hpTop": "Top", "hpMiddle": "Middle", "hpbottom": "Bottom"}], "children": [)") +
                                        Bar("Top", 1) + "," + Bar("Middle", 1) + "," + Bar("Bottom", 1) + "]}");
        Write("Prefabs/Test/Bar", Bar("Bar", 1));
        // The creak is a generated sound under the name the door asks for, so a missing file
        // cannot be the reason for silence.
        zorby_test::WavSpec creak;
        creak.frames = 16000;
        t.WriteContent("Resources/" + GlobalConstant::openCastleDoor + ".wav", zorby_test::MakeWav(creak));
    }
    void TearDown() override { EventBus::Reset(); }

    void Write(const std::string& path, const std::string& json) { t.WriteContent("Resources/" + path + ".json", json); }
    // A copy of a test prefab; the designer names in it must all be known.
    template <class T>
    T* Make(const std::string& path) {
        // The log is searched for the prefab's path after the copy is made, because a misspelt or
        // renamed field is reported there rather than by a null result. Messages without this
        // path, such as one about a missing flag template, do not fail the test.
        engine::GameObject* go = engine::Instantiate(engine::Resources::LoadPrefab(path));
        EXPECT_TRUE(go) << path;
        for (const auto& e : t.log().entries())
            EXPECT_EQ(e.message.find(path), std::string::npos) << "the prefab's fields load without complaint: " << e.message;
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Where puffs of smoke are showing.
    static std::vector<Vector3> Puffs() {
        // Walks the whole scene from its roots with a stack of its own. Names are matched by their
        // beginning, so copies with a suffix count too, and inactive ones are left out. The order
        // of the result follows the walk, so sort it before comparing.
        std::vector<Vector3> out;
        std::vector<engine::Transform*> open;
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            open.push_back(root->transform());
        while (!open.empty()) {
            engine::Transform* tr = open.back();
            open.pop_back();
            if (tr->gameObject()->activeInHierarchy() && tr->gameObject()->name().rfind("FX_SmokeClouds", 0) == 0)
                out.push_back(tr->position());
            for (engine::Transform* c : tr->children()) open.push_back(c);
        }
        return out;
    }

    engine::testing::TestEngine t;
};

// ---- flags ----

struct FlagCase {
    const char* name;
    const char* missing;  // a template the content lacks
    bool red, blue;       // which flags fall
    bool puffs;
};

class FallingFlags : public SceneryTest, public ::testing::WithParamInterface<FlagCase> {};

TEST_P(FallingFlags, WaitForTheirEventFallAtTheirSpeedAndStayWhereTheyLanded) {
    const FlagCase& c = GetParam();
    // The file written by SetUp is taken away before the controller exists, so its load of that
    // template fails.
    if (*c.missing) std::filesystem::remove(t.contentDir() / "Resources" / (std::string(c.missing) + ".json"));
    auto* flags = Make<FallingFlagController>("Prefabs/Test/Flags");
    ASSERT_TRUE(flags);
    t.Step(10);  // the templates are in long before the battle asks
    EXPECT_FALSE(flags->RedFlag() || flags->BlueFlag()) << "nothing falls before FALL_FLAG_BEGIN";

    EventBus::Purge();  // the scene load's purge keeps the subscription
    EventBus::Broadcast(MsgType::FALL_FLAG_BEGIN);
    t.Step();
    ASSERT_EQ(flags->RedFlag() != nullptr, c.red);
    ASSERT_EQ(flags->BlueFlag() != nullptr, c.blue);
    if (c.red) {
        EXPECT_EQ(flags->RedFlag()->transform()->parent()->gameObject()->name(), "RedAt");
        EXPECT_NEAR(flags->RedFlag()->transform()->position().y, 10.0f - 20.0f * kFrame, 1e-3f) << "20 m/s";
    }
    t.StepSeconds(0.25f);
    if (c.red) {
        // 0.25 s and the first frame at 20 a second come to a little over 5 units. The slack
        // covers the rounding of the time to whole frames.
        EXPECT_NEAR(flags->RedFlag()->transform()->position().y, 10.0f - 20.0f * (0.25f + kFrame), 0.35f);
    }
    EXPECT_TRUE(flags->IsFalling);

    t.StepSeconds(0.3f);  // red needs 0.5 s, blue 0.4 s
    EXPECT_FALSE(flags->IsFalling);
    // A flag that could not be made counts as finished too, so a missing template does not keep
    // the fall going for ever.
    EXPECT_TRUE(flags->IsRedFlagFinish && flags->IsBlueFlagFinish);
    std::vector<Vector3> landed;
    // Red at x 5 goes in before blue at x -5, which matches the order of the puffs once they are
    // sorted from high to low x. With one flag, front and back are the same entry.
    if (c.red) landed.push_back({5, 0, 2});
    if (c.blue) landed.push_back({-5, 0, 1});
    if (c.red) {
        // The landing height is 0 within a tiny tolerance: the last step may not carry the flag
        // through the ground.
        ExpectNear(flags->RedFlag()->transform()->position(), landed.front());
    }
    if (c.blue) {
        ExpectNear(flags->BlueFlag()->transform()->position(), landed.back());
    }
    std::vector<Vector3> puffs = Puffs();
    std::sort(puffs.begin(), puffs.end(), [](Vector3 a, Vector3 b) { return a.x > b.x; });
    ASSERT_EQ(puffs.size(), c.puffs ? landed.size() : 0u);
    for (size_t i = 0; i < puffs.size(); ++i) ExpectNear(puffs[i], landed[i]);
    if (*c.missing) {
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, std::string("template ") + c.missing + " did not load"));
    }

    t.StepSeconds(1.0f);
    if (c.red) {
        ExpectNear(flags->RedFlag()->transform()->position(), landed.front());  // it stays
    }
}

INSTANTIATE_TEST_SUITE_P(
    Content, FallingFlags,
    ::testing::Values(FlagCase{"Complete", "", true, true, true},
                      FlagCase{"NoBlueFlag", "Prefabs/Model/flagBlue", true, false, true},
                      FlagCase{"NoLandingEffect", "Prefabs/Effects/FX_SmokeClouds", true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- castle door ----

TEST_F(SceneryTest, DoorOpensWithItsCreakForTheMarchAndClosesForTheCamera) {
    auto* door = Make<CastleDoorController>("Prefabs/Test/Castle");
    ASSERT_TRUE(door && door->anim);
    t.Step();
    EventBus::Purge();
    EXPECT_EQ(door->anim->GetCurrentStateInfo().name, "Idle");
    EventBus::Broadcast(MsgType::ENEMY_WALKING_OUT_CASTLE);
    EXPECT_EQ(door->anim->GetCurrentStateInfo().name, "OpenDoor");
    EXPECT_TRUE(brisko::SoundManager::Instance().IsPlaying(GlobalConstant::openCastleDoor,
                                                           brisko::SoundManager::AUDIO_FX_MUSK));
    t.Step(10);
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    EXPECT_EQ(door->anim->GetCurrentStateInfo().name, "CloseDoor");
}

// A bare controller has no animator. The sound file is there, so the silence comes from the
// controller, and both messages must pass without touching the null animator.
TEST_F(SceneryTest, DoorWithoutAnAnimatorStaysSilent) {
    auto* door = t.Spawn<CastleDoorController>("Castle");
    EventBus::Broadcast(MsgType::ENEMY_WALKING_OUT_CASTLE);
    EventBus::Broadcast(MsgType::CAMERA_START_MOVE);
    EXPECT_FALSE(
        brisko::SoundManager::Instance().IsPlaying(GlobalConstant::openCastleDoor, brisko::SoundManager::AUDIO_FX_MUSK));
    EXPECT_FALSE(door->anim);
}

TEST_F(SceneryTest, DestroyedSceneryLeavesTheBus) {
    auto* door = t.Spawn<CastleDoorController>("Castle");
    auto* flags = t.Spawn<FallingFlagController>("Flags");
    // The bus was reset in SetUp, so exactly one listener a message means that the door took two
    // of them and the flags the third.
    for (const std::string* name : {&MsgType::ENEMY_WALKING_OUT_CASTLE, &MsgType::CAMERA_START_MOVE, &MsgType::FALL_FLAG_BEGIN})
        EXPECT_EQ(EventBus::ListenerCount(*name), 1u) << *name;
    engine::Object::Destroy(door->gameObject());
    engine::Object::Destroy(flags->gameObject());
    // The listeners are gone once the step has carried out the destruction. One left behind would
    // be called on a dead object by the next broadcast.
    t.Step();
    for (const std::string* name : {&MsgType::ENEMY_WALKING_OUT_CASTLE, &MsgType::CAMERA_START_MOVE, &MsgType::FALL_FLAG_BEGIN})
        EXPECT_EQ(EventBus::ListenerCount(*name), 0u) << *name;
    EventBus::Broadcast(MsgType::FALL_FLAG_BEGIN);  // nobody left to call
}

// ---- the three-layer life bar ----

TEST_F(SceneryTest, MeshItemBuildsOneQuadOfTheBarAtFullLength) {
    auto* bar = Make<MeshItem>("Prefabs/Test/Bar");
    ASSERT_TRUE(bar);
    bar->Init();
    const engine::Mesh& mesh = *bar->mesh();
    // The half sizes from the prefab, 1 and 0.2, give corners in the order lower left, upper left,
    // upper right, lower right. Taken in that order the triangles turn so that their normals point
    // to -z.
    EXPECT_EQ(mesh.vertices(), (std::vector<Vector3>{{-1, -0.2f, 0}, {-1, 0.2f, 0}, {1, 0.2f, 0}, {1, -0.2f, 0}}));
    EXPECT_EQ(mesh.triangles(), (std::vector<int>{0, 1, 2, 0, 2, 3}));
    EXPECT_EQ(mesh.uv(), (std::vector<Vector2>{{0, 0}, {0, 0.25f}, {0.5f, 0.25f}, {0.5f, 0}}));
    ASSERT_EQ(mesh.normals().size(), 4u);
    EXPECT_NEAR(mesh.normals()[0].z, -1.0f, 1e-5f) << "facing the viewer";
    auto* renderer = bar->GetComponent<engine::MeshRenderer>();
    EXPECT_EQ(renderer->sharedMaterial(), engine::Resources::Load<engine::Material>("Materials/Bar"));
    // The filter shares the item's own mesh object, so later changes of the rate show without
    // handing it over again.
    EXPECT_EQ(bar->GetComponent<engine::MeshFilter>()->sharedMesh().get(), &mesh);

    // The split of the bar for a rate: only the right edge moves.
    for (auto [rate, edge] : {std::pair{0.25f, -0.5f}, {0.0f, -1.0f}, {0.5f, 0.0f}, {1.0f, 1.0f}}) {
        // The right edge is -1 + 2 * rate for a half width of 1: 0.25 gives -0.5, and 0 folds the
        // bar onto its left edge.
        bar->SetBarRate(rate);
        EXPECT_FLOAT_EQ(mesh.vertices()[2].x, edge) << rate;
        EXPECT_FLOAT_EQ(mesh.vertices()[3].x, edge) << rate;
        EXPECT_FLOAT_EQ(mesh.vertices()[0].x, -1.0f);
        EXPECT_FLOAT_EQ(mesh.vertices()[1].x, -1.0f);
    }
}

struct GlideCase {
    const char* name;
    float timeTaken;
    float glideSeconds;
};

class BarGlide : public SceneryTest, public ::testing::WithParamInterface<GlideCase> {};

// The glide lasts half of timeTakenDuringLerp, so 1 gives 0.5 s. With a time of 0 the edge is at
// its end after the first step and no glide is left to watch.
TEST_P(BarGlide, TakesHalfOfItsLerpTime) {
    const GlideCase& c = GetParam();
    auto* bar = Make<MeshItem>("Prefabs/Test/Bar");
    ASSERT_TRUE(bar);
    bar->timeTakenDuringLerp = c.timeTaken;
    bar->Init();
    auto* starter = t.Spawn<GlideStarter>("Unit");
    starter->bar = bar;
    starter->rate = 0.25f;  // from the full 1 to -0.5
    t.Step();
    if (c.glideSeconds > 0) {
        EXPECT_FLOAT_EQ(bar->RightEdge(), 1.0f) << "the glide starts where the edge was";
        t.StepSeconds(c.glideSeconds / 2);
        // Half way from 1 to -0.5 is 0.25. The slack is what the edge covers in two frames: a way
        // of 1.5 over glideSeconds, times 2 frames.
        EXPECT_NEAR(bar->RightEdge(), 0.25f, 1.5f * 2 * kFrame / c.glideSeconds) << "half way at half time";
        EXPECT_TRUE(bar->IsLerping());
        // Stops two frames short of the end, where the edge must still be on its way; the three
        // steps after that bring it home exactly.
        t.StepSeconds(c.glideSeconds / 2 - 2 * kFrame);
        EXPECT_GT(bar->RightEdge(), -0.5f);
        t.Step(3);
    }
    EXPECT_FLOAT_EQ(bar->RightEdge(), -0.5f);
    EXPECT_FALSE(bar->IsLerping());
}

INSTANTIATE_TEST_SUITE_P(Durations, BarGlide,
                         ::testing::Values(GlideCase{"Default", 1.0f, 0.5f}, GlideCase{"Slower", 2.0f, 1.0f},
                                           GlideCase{"NoLerpTimeJumps", 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneryTest, HpManagerJumpsTheTopBarAndGlidesTheMiddleOne) {
    auto* hp = Make<HpManager>("Prefabs/Test/HpBar");
    ASSERT_TRUE(hp && hp->hpTop && hp->hpMiddle && hp->hpbottom);
    hp->Init(200);
    EXPECT_FALSE(hp->gameObject()->activeSelf()) << "hidden until wanted";
    for (MeshItem* bar : {hp->hpTop.get(), hp->hpMiddle.get(), hp->hpbottom.get()})
        EXPECT_FLOAT_EQ(bar->RightEdge(), 1.0f);

    hp->gameObject()->SetActive(true);
    // 50 of 200 is a rate of 0.25, so the edge goes to -0.5. The top layer is there at once, the
    // middle one glides for 0.5 s, which the wait of 0.55 s covers, and the bottom layer does not
    // move.
    hp->OnModifyHp(50);
    EXPECT_FLOAT_EQ(hp->hpTop->RightEdge(), -0.5f);
    EXPECT_FLOAT_EQ(hp->hpMiddle->RightEdge(), 1.0f) << "the loss shows for a moment";
    t.StepSeconds(0.55f);
    EXPECT_FLOAT_EQ(hp->hpMiddle->RightEdge(), -0.5f);
    EXPECT_FLOAT_EQ(hp->hpbottom->RightEdge(), 1.0f);

    // Zero and negative life are both passed over, so the top keeps the place given by the last
    // positive value.
    hp->OnModifyHp(0);
    hp->OnModifyHp(-20);
    t.Step();
    EXPECT_FLOAT_EQ(hp->hpTop->RightEdge(), -0.5f) << "no life left changes nothing";
    EXPECT_FLOAT_EQ(hp->hpMiddle->RightEdge(), -0.5f);
}

TEST_F(SceneryTest, HpManagerWithoutALifeLogsAndNeverDividesByIt) {
    auto* hp = Make<HpManager>("Prefabs/Test/HpBar");
    ASSERT_TRUE(hp);
    hp->Init(0);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "HpManager Init with a life of 0"));
    // Dividing 30 by a full life of 0 would give an infinite rate. The top bar has to stay at full
    // length instead.
    hp->OnModifyHp(30);
    EXPECT_FLOAT_EQ(hp->hpTop->RightEdge(), 1.0f);
}

}  // namespace
