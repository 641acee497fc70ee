// The runner's content as the built game ships it: the crowd member, its counter, every obstacle,
// the five courses and the stage scenery load without a complaint and carry what the runner asks of
// them; each course has ground from its start to its finish line except over its jump gaps, is
// narrow enough to steer on, has its raised levels reachable and left again, makes a choice at every
// gate pair; between them they hold every obstacle; and a course in the battle scene ends beside
// the formation grid without touching the grid's ground, rays or navigation mesh.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Fields.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectBuilder.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/testing/Harness.h"
#include "fmt/format.h"
#include "game/GameComponents.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableCsv.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/support/GridScenario.h"

using engine::Bounds;
using engine::GameObject;
using engine::Vector3;
using nlohmann::json;

namespace {

// Runner components that the runner code is still writing. Content using them keeps those
// entries under "_pendingComponents" (the loader skips "_" keys) and is checked from the files
// here. Once a type is registered: move its entries into "components" and drop it from this list.
const std::set<std::string> kTypesNotYetRegistered = {};

// What a designer field of a runner component holds: a plain value, one or more objects of the
// same file (carrying `component` when it is named), or material assets.
enum class Holds { Value, Object, Objects, Materials };
struct FieldRule {
    Holds holds = Holds::Value;
    std::string component;
};
const FieldRule kValue{};
FieldRule Object(std::string component = "") { return {Holds::Object, std::move(component)}; }
FieldRule Objects(std::string component = "") { return {Holds::Objects, std::move(component)}; }

// The designer fields of the runner's components, as the runner code declares them.
const std::map<std::string, std::map<std::string, FieldRule>> kRunnerFields = {
    {"RunObstacleController",
     {{"playerPoint", Object()}, {"cameraBeginPoint", Object()}, {"cameraRunPoint", Object()},
      {"cameraZoomInTime", kValue}, {"maxLeftMoveWidth", kValue}, {"maxRightMoveWidth", kValue},
      {"sidewaySpeed", kValue}, {"playerMoveSpeed", kValue}, {"cameraBackSpeed", kValue},
      {"cameraFinishSpeed", kValue}, {"cameraFinishDelayTime", kValue}, {"moveToCellSpeed", kValue},
      {"moveToRecycleSpeed", kValue}, {"hideFogTime", kValue}, {"lightDir", kValue}, {"shadowColor", kValue}}},
    {"PlayerCollisions",
     {{"shadowRender", Object("TargetRendererChange")}, {"bodyRoot", Object()}, {"headRoot", Object()},
      {"mAnimator", Object("Animator")}}},
    {"TargetRendererChange", {{"Renderers", Objects("MeshRenderer")}}},
    {"ArmyNumberController", {{"bg", Object("MeshRenderer")}, {"armyNum", Object("TextMesh")}}},
    {"GateController",
     {{"group", kValue}, {"gateOperation", kValue}, {"value", kValue}, {"operationText", Object("TextMesh")},
      {"forceField", Object("MeshRenderer")}, {"operationTypeMaterial", {Holds::Materials, ""}}}},
    {"AnimalTrapController", {{"trigerAnim", Object("Animation")}}},
    {"BoomController", {{"boomObj", Object()}, {"boomRange", kValue}, {"colTran", Object("SphereCollider")}, {"boomTime", kValue}}},
    {"CannonController",
     {{"bullet", Object("SphereCollider")}, {"arrivedPoint", Object()}, {"bulletMoveSpeed", kValue}, {"bulletDelayTime", kValue}}},
    {"CatchUpController", {{"fatherObj", Object()}, {"moveSpeed", kValue}}},
    {"FriendsController", {{"fatherObj", Object()}, {"rotateTime", kValue}, {"chaseTime", kValue}}},
    {"JumpTrigerController", {{"jumpHeigh", kValue}, {"jumpTime", kValue}, {"cameraDelayTime", kValue}}},
    {"JumpUpController", {{"jumpHeigh", kValue}, {"jumpUpTime", kValue}, {"jumpUpBackTime", kValue}, {"cameraDelayTime", kValue}}},
    {"FallDownController", {{"landTime", kValue}, {"cameraDelayTime", kValue}}},
    {"RotateKillController",
     {{"sawObject", Object()}, {"edges", Objects()}, {"rotationSpeed", kValue}, {"delayTime", kValue},
      {"movementSpeed", kValue}, {"rotateAxis", kValue}}},
    {"SwitchController", {{"trigerAnim", Objects("Animation")}}},
    {"TopBrigeContriller", {}}};

// The tags a soldier reacts to, and the component the touched object carries for each.
const std::map<std::string, std::string> kTagController = {
    {"Gate", "GateController"},       {"Kill", ""},
    {"Finish", ""},                   {"Switch", "SwitchController"},
    {"Cannon", "CannonController"},   {"CatchUp", "CatchUpController"},
    {"Jump", "JumpTrigerController"}, {"JumpUp", "JumpUpController"},
    {"FallDown", "FallDownController"}, {"Friends", "FriendsController"},
    {"TNT", "BoomController"},        {"Trap", "AnimalTrapController"}};

const std::vector<std::string> kObstaclePrefabs = {"Gate",   "AnimalTrap", "Bomb",       "Cannon",    "Catcher",
                                                   "Friend", "JumpPad",    "JumpUpPad",  "DropEdge",  "Saw",
                                                   "Switch", "SpikeFence", "TopBridge",  "Finish"};

const std::filesystem::path kBuilt = ZORBY_BUILT_CONTENT;
std::filesystem::path SourceRoot() { return std::filesystem::path(ZORBY_TEST_FIXTURES).parent_path().parent_path(); }

bool Registered(const std::string& type) { return engine::ComponentRegistry::Global().Find(type) != nullptr; }

std::string CoursePath(int n) { return "Prefabs/Runner/runner_course_" + std::to_string(n); }

// A runner prefab instantiated beside its expanded spec, object by object, so that the fields of
// components the loader does not know yet are checked as the loader will read them.
class Loaded {
public:
    struct Part {
        const json* spec;
        GameObject* go;
        GameObject* scope;  // root of the nearest prefab instance around the object, if any
    };

    explicit Loaded(const std::string& path, std::optional<Vector3> at = std::nullopt) : path(path) {
        auto prefab = engine::Resources::LoadPrefab(path);
        EXPECT_NE(prefab, nullptr) << path;
        if (!prefab) return;
        root = engine::Instantiate(prefab);
        if (at) root->transform()->set_position(*at);
        std::ifstream in(kBuilt / "Resources" / (path + ".json"));
        spec = engine::ExpandSpec(json::parse(in), path);
        Walk(spec, root, nullptr);
    }
    Loaded(const Loaded&) = delete;  // the parts point into this spec
    Loaded& operator=(const Loaded&) = delete;

    // Every component spec of the object, pending ones included.
    std::vector<const json*> Components(const Part& p) const {
        std::vector<const json*> out;
        for (const char* key : {"components", "_pendingComponents"})
            if (p.spec->contains(key))
                for (const json& c : (*p.spec)[key]) out.push_back(&c);
        return out;
    }
    const json* Component(const GameObject* go, const std::string& type) const {
        for (const Part& p : parts)
            if (p.go == go)
                for (const json* c : Components(p))
                    if (c->value("type", "") == type) return c;
        return nullptr;
    }
    bool Has(const GameObject* go, const std::string& type) const { return Component(go, type) != nullptr; }
    // The objects whose specs carry `type`, with the spec.
    std::vector<std::pair<const Part*, const json*>> WithComponent(const std::string& type) const {
        std::vector<std::pair<const Part*, const json*>> out;
        for (const Part& p : parts)
            for (const json* c : Components(p))
                if (c->value("type", "") == type) out.emplace_back(&p, c);
        return out;
    }
    // An object path of a field the way the loader resolves it for the field's owner.
    GameObject* Resolve(const Part& owner, const std::string& objectPath) const {
        engine::LoadContext ctx;
        ctx.pathRoot = root;
        ctx.current = owner.go;
        ctx.scope = owner.scope;
        return ctx.FindObject(objectPath);
    }
    const Part* PartOf(const GameObject* go) const {
        for (const Part& p : parts)
            if (p.go == go) return &p;
        return nullptr;
    }

    std::string path;
    GameObject* root = nullptr;
    json spec;
    std::vector<Part> parts;

private:
    void Walk(const json& s, GameObject* go, GameObject* scope) {
        if (s.contains("_scope")) scope = go;
        parts.push_back({&s, go, scope});
        const json kids = s.value("children", json::array());
        ASSERT_EQ(static_cast<int>(kids.size()), go->transform()->childCount()) << path << ": " << go->name();
        for (size_t i = 0; i < kids.size(); ++i)
            Walk(s["children"][i], go->transform()->GetChild(static_cast<int>(i))->gameObject(), scope);
    }
};

// Pending entries wait for a type on the list; every runner component names only its declared
// fields, and its references lead to objects that carry what the field needs.
void ExpectRunnerComponentsWellFormed(const Loaded& l) {
    for (const auto& part : l.parts) {
        if (part.spec->contains("_pendingComponents"))
            for (const json& c : (*part.spec)["_pendingComponents"]) {
                const std::string type = c.value("type", "");
                EXPECT_TRUE(kTypesNotYetRegistered.count(type)) << l.path << ": " << type << " waits for nothing";
                EXPECT_FALSE(Registered(type)) << l.path << ": " << type << " is registered now; move it into components";
            }
        for (const json* c : l.Components(part)) {
            const std::string type = c->value("type", "");
            const auto rules = kRunnerFields.find(type);
            if (rules == kRunnerFields.end()) continue;
            const std::string where = l.path + ": " + part.go->name() + " " + type;
            for (auto it = c->begin(); it != c->end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled" || it.key()[0] == '_') continue;
                const auto rule = rules->second.find(it.key());
                if (rule == rules->second.end()) {
                    ADD_FAILURE() << where << " has no field " << it.key();
                    continue;
                }
                auto object = [&](const json& ref) {
                    GameObject* go = ref.is_string() ? l.Resolve(part, ref.get<std::string>()) : nullptr;
                    EXPECT_NE(go, nullptr) << where << "." << it.key() << ": no object " << ref.dump();
                    if (go && !rule->second.component.empty()) {
                        EXPECT_TRUE(l.Has(go, rule->second.component))
                            << where << "." << it.key() << ": " << go->name() << " has no " << rule->second.component;
                    }
                };
                switch (rule->second.holds) {
                    case Holds::Value: EXPECT_FALSE(it->is_null()) << where << "." << it.key(); break;
                    case Holds::Object: object(*it); break;
                    case Holds::Objects:
                        ASSERT_TRUE(it->is_array()) << where << "." << it.key();
                        for (const json& ref : *it) object(ref);
                        break;
                    case Holds::Materials:
                        ASSERT_TRUE(it->is_array()) << where << "." << it.key();
                        for (const json& m : *it)
                            EXPECT_NE(engine::Resources::Load<engine::Material>(m.get<std::string>()), nullptr) << where << " " << m;
                        break;
                }
            }
        }
    }
}

float Number(const json* spec, const std::string& field) {
    EXPECT_TRUE(spec && spec->contains(field) && (*spec)[field].is_number()) << field;
    return spec && spec->contains(field) && (*spec)[field].is_number() ? (*spec)[field].get<float>() : 0.0f;
}

// A gate's operation by its name or number.
int Operation(const json& gate) {
    const json& op = gate["gateOperation"];
    if (op.is_number_integer()) return op.get<int>();
    const std::vector<std::string> names = {"addition", "difference", "multiplication", "division"};
    const auto it = std::find(names.begin(), names.end(), op.get<std::string>());
    EXPECT_NE(it, names.end()) << op;
    return static_cast<int>(it - names.begin());
}
int Apply(int n, int op, int v) {
    switch (op) {
        case 0: return n + v;
        case 1: return std::max(0, n - v);
        case 2: return n * v;
        default: return v > 0 ? n / v : n;
    }
}

float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }

// These tests look at a course on its own, away from the level scene, so the course rightly
// says it has no battle and no camera to work with; anything else logged is a fault.
bool AloneOnStage(const std::string& message) {
    return message.find("RunObstacleController: no BattleController in the scene") != std::string::npos ||
           message.find("RunObstacleController: no main camera") != std::string::npos;
}

void ExpectQuietLog(engine::testing::TestEngine& t) {
    for (const auto& e : t.log().entries())
        if (e.level != engine::LogLevel::Info && !AloneOnStage(e.message)) ADD_FAILURE() << "logged: " << e.message;
}

class RunnerContent : public ::testing::Test {
protected:
    void SetUp() override { zorby::RegisterGameComponents(); }
    engine::testing::TestEngine t{kBuilt};
};

// The triangles of everything drawn under `go`, the share of their surface that is blue (vertex
// colour times material colour), and the highest point drawn.
struct Drawn {
    size_t triangles = 0;
    float blueShare = 0;
    float top = 0;
};
Drawn Measure(const GameObject& go) {
    Drawn d;
    double blue = 0, total = 0;
    for (auto* f : go.GetComponentsInChildren<engine::MeshFilter>(true)) {
        const auto& mesh = f->sharedMesh();
        if (!mesh) continue;
        auto* renderer = f->GetComponent<engine::MeshRenderer>();
        const engine::Color tint =
            renderer && renderer->sharedMaterial() ? renderer->sharedMaterial()->color() : engine::Color::white();
        const auto& v = mesh->vertices();
        const auto& colors = mesh->colors();
        const auto& tris = mesh->triangles();
        d.triangles += tris.size() / 3;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            const Vector3 a = f->transform()->TransformPoint(v[tris[i]]), b = f->transform()->TransformPoint(v[tris[i + 1]]),
                          c = f->transform()->TransformPoint(v[tris[i + 2]]);
            const double area = 0.5 * Vector3::Cross(b - a, c - a).magnitude();
            engine::Color col = colors.empty() ? engine::Color::white() : colors[tris[i]];
            col = engine::Color(col.r * tint.r, col.g * tint.g, col.b * tint.b, 1);
            total += area;
            if (col.b > col.r && col.b > col.g) blue += area;
            d.top = std::max({d.top, a.y, b.y, c.y});
        }
    }
    d.blueShare = total > 0 ? static_cast<float>(blue / total) : 0.0f;
    return d;
}

}  // namespace

TEST_F(RunnerContent, TheCrowdMemberIsASmallBlueSoldierWithItsAnimatorTriggerAndBody) {
    Loaded l(zorby::GlobalConstant::RunnerPlayerPrefab);
    ASSERT_NE(l.root, nullptr);
    ExpectRunnerComponentsWellFormed(l);
    ASSERT_GE(l.root->transform()->childCount(), 1);
    GameObject* member = l.root->transform()->GetChild(0)->gameObject();
    const json* collisions = l.Component(member, "PlayerCollisions");
    ASSERT_NE(collisions, nullptr) << "the member is the root's first child";

    // 500 run at once: a few hundred triangles, royal blue at a glance.
    const Drawn body = Measure(*l.root);
    EXPECT_GT(body.triangles, 50u);
    EXPECT_LE(body.triangles, 300u);
    EXPECT_GT(body.blueShare, 0.5f) << "mostly blue";

    // A trigger on a kinematic body without gravity, off the ground it runs on and narrower than
    // the lattice, so a member touches neither the track nor its neighbours.
    auto* box = member->GetComponent<engine::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    const Bounds b = box->bounds();
    EXPECT_GT(b.min().y, 0.05f);
    EXPECT_LT(b.size().x, 1.0f);
    EXPECT_LT(b.size().z, 1.0f);
    auto* rigid = member->GetComponent<engine::Rigidbody>();
    ASSERT_NE(rigid, nullptr);
    EXPECT_TRUE(rigid->isKinematic);
    EXPECT_FALSE(rigid->useGravity);

    // The ground ray starts above the running surface; the counter floats above the head.
    const Loaded::Part* part = l.PartOf(member);
    GameObject* bodyRoot = l.Resolve(*part, (*collisions)["bodyRoot"].get<std::string>());
    GameObject* headRoot = l.Resolve(*part, (*collisions)["headRoot"].get<std::string>());
    ASSERT_TRUE(bodyRoot && headRoot);
    EXPECT_GT(bodyRoot->transform()->position().y, 0.1f);
    EXPECT_LT(bodyRoot->transform()->position().y, b.max().y);
    EXPECT_GT(headRoot->transform()->position().y, body.top);

    // "run" and "idle" switch between the states "Run" and "Idle".
    auto* anim = member->GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_TRUE(anim->HasState("Run"));
    ASSERT_TRUE(anim->HasState("Idle"));
    t.Step();
    const std::pair<const char*, const char*> steps[] = {{"run", "Run"}, {"idle", "Idle"}, {"run", "Run"}};
    for (const auto& [trigger, state] : steps) {
        anim->SetTrigger(trigger);
        t.Step();
        EXPECT_TRUE(anim->GetCurrentStateInfo().IsName(state)) << trigger << " -> " << anim->GetCurrentStateInfo().name;
    }
    ExpectQuietLog(t);
}

TEST_F(RunnerContent, TheCounterShowsItsNumberInsideTheBubbleThatHidesIt) {
    Loaded l(zorby::GlobalConstant::ArmyNumPrefab);
    ASSERT_NE(l.root, nullptr);
    ExpectRunnerComponentsWellFormed(l);
    const auto label = l.WithComponent("ArmyNumberController");
    ASSERT_EQ(label.size(), 1u);
    const auto& [part, spec] = label[0];
    GameObject* bg = l.Resolve(*part, (*spec)["bg"].get<std::string>());
    GameObject* num = l.Resolve(*part, (*spec)["armyNum"].get<std::string>());
    ASSERT_TRUE(bg && num);
    EXPECT_TRUE(num->transform()->IsChildOf(bg->transform())) << "hiding the bubble hides the number";
    auto* text = num->GetComponent<engine::TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->anchor, engine::TextAnchor::MiddleCenter);
    ExpectQuietLog(t);
}

TEST_F(RunnerContent, EveryObstacleCarriesTheControllerOfItsTagOnATrigger) {
    for (const std::string& name : kObstaclePrefabs) {
        SCOPED_TRACE(name);
        Loaded l("Prefabs/Runner/Obstacles/" + name);
        ASSERT_NE(l.root, nullptr);
        ExpectRunnerComponentsWellFormed(l);
        bool tagged = false;
        for (const auto& part : l.parts) {
            const auto it = kTagController.find(part.go->tag());
            if (it == kTagController.end()) continue;
            tagged = true;
            auto* col = part.go->GetComponent<engine::Collider>();
            ASSERT_NE(col, nullptr) << part.go->name() << " is touched through its collider";
            EXPECT_TRUE(col->isTrigger) << part.go->name();
            if (!it->second.empty()) {
                EXPECT_TRUE(l.Has(part.go, it->second)) << part.go->name() << " (" << it->first << ")";
            }
        }
        const bool marker = name == "TopBridge" || name == "Saw" || name == "SpikeFence";
        EXPECT_TRUE(tagged || marker) << "nothing a soldier reacts to";
        engine::Object::Destroy(l.root);
    }
    // The parts the controllers move or grow are the deadly ones.
    Loaded bomb("Prefabs/Runner/Obstacles/Bomb"), cannon("Prefabs/Runner/Obstacles/Cannon"), saw("Prefabs/Runner/Obstacles/Saw");
    auto target = [](const Loaded& l, const std::string& type, const std::string& field) {
        const auto c = l.WithComponent(type);
        return c.empty() ? nullptr : l.Resolve(*c[0].first, (*c[0].second)[field].get<std::string>());
    };
    GameObject* blast = target(bomb, "BoomController", "colTran");
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->CompareTag("Kill"));
    EXPECT_EQ(blast->transform()->localScale(), Vector3::zero()) << "no blast before the bang";
    GameObject* ball = target(cannon, "CannonController", "bullet");
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->CompareTag("Kill"));
    GameObject* blade = target(saw, "RotateKillController", "sawObject");
    ASSERT_NE(blade, nullptr);
    EXPECT_TRUE(blade->CompareTag("Kill"));
    t.Step();
    ExpectQuietLog(t);
}

// The trap snaps shut, the switch's button goes down, the spike fence sinks out of every soldier's
// reach; each plays back to where it started (how a restart re-arms them).
TEST_F(RunnerContent, TheTrapAndSwitchClipsMoveWhatTheyNameAndPlayBack) {
    struct Case {
        std::string prefab, animated, moved;
    };
    for (const Case& c : {Case{"AnimalTrap", "Jaws", "Jaws/JawA"}, Case{"Switch", "Button", "Button"},
                          Case{"SpikeFence", "", "Spikes"}}) {
        SCOPED_TRACE(c.prefab);
        Loaded l("Prefabs/Runner/Obstacles/" + c.prefab);
        ASSERT_NE(l.root, nullptr);
        GameObject* animated = c.animated.empty() ? l.root : l.root->transform()->Find(c.animated)->gameObject();
        engine::Transform* moved = l.root->transform()->Find(c.moved);
        ASSERT_TRUE(animated && moved);
        auto* anim = animated->GetComponent<engine::Animation>();
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(anim->clip(), nullptr);
        EXPECT_FALSE(anim->playAutomatically) << "waits for its soldier";
        for (const auto& curve : anim->clip()->curves)
            EXPECT_TRUE(curve.path.empty() || animated->transform()->Find(curve.path)) << curve.path;
        t.Step();
        const Vector3 pos = moved->localPosition();
        const engine::Quaternion turn = moved->localRotation();
        const std::string clip = anim->clip()->name;
        ASSERT_TRUE(anim->Play(clip));
        t.StepSeconds(anim->clip()->length + 0.2f);
        const bool changed = Vector3::Distance(pos, moved->localPosition()) > 0.05f ||
                             engine::Quaternion::Angle(turn, moved->localRotation()) > 5.0f;
        EXPECT_TRUE(changed);
        if (c.prefab == "SpikeFence") {
            EXPECT_LT(moved->GetComponent<engine::Collider>()->bounds().max().y, 0.0f) << "spikes below the track";
        }
        engine::AnimationState* state = anim->state(clip);
        state->speed = -std::fabs(state->speed);
        state->time = anim->clip()->length;
        ASSERT_TRUE(anim->Play(clip));
        t.StepSeconds(anim->clip()->length + 0.2f);
        EXPECT_LT(Vector3::Distance(pos, moved->localPosition()), 0.01f);
        EXPECT_LT(engine::Quaternion::Angle(turn, moved->localRotation()), 0.5f);
        engine::Object::Destroy(l.root);
    }
    ExpectQuietLog(t);
}

TEST_F(RunnerContent, TheStageSceneryIsNamedAsTheTablesNameItAndLeavesTheFieldAlone) {
    const auto tables = brisko::TableCsv::CompileFolder(SourceRoot() / "content/tables");
    std::set<std::string> names;
    for (const auto& stage : tables.BattleStage)
        for (const std::string& n : stage.AddObjs)
            if (!n.empty()) names.insert(n);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        auto prefab = engine::Resources::LoadPrefab(fmt::format(fmt::runtime(zorby::GlobalConstant::PrefabMapResPath), name));
        ASSERT_NE(prefab, nullptr) << name;
        EXPECT_EQ(prefab->root()->name(), name) << "placed only under its table name";
        EXPECT_TRUE(prefab->root()->GetComponentsInChildren<engine::Collider>(true).empty())
            << name << " would stop the grid's rays or join the navigation mesh";
        EXPECT_GT(Measure(*prefab->root()).triangles, 0u) << name;
    }
    ExpectQuietLog(t);
}

TEST_F(RunnerContent, TheRunnersSoundsAreBuilt) {
    using G = zorby::GlobalConstant;
    for (const std::string* clip : {&G::Ready, &G::Running, &G::LoseRunning, &G::WinRunning, &G::CollectChess, &G::Jump,
                                    &G::Death, &G::SwitchCountDown})
        EXPECT_NE(engine::Resources::Load<engine::AudioClip>(*clip), nullptr) << *clip;
    EXPECT_EQ(G::Running.substr(G::Running.rfind('/') + 1), G::RunningClipName) << "the running loop is stopped by its name";
    ExpectQuietLog(t);
}

// ---- the five courses ----

class Course : public RunnerContent, public ::testing::WithParamInterface<int> {
protected:
    // The course where its stages put it: the stage table's RunObstaclePos.
    Vector3 Placement() {
        const auto tables = brisko::TableCsv::CompileFolder(SourceRoot() / "content/tables");
        for (const auto& stage : tables.BattleStage)
            if (stage.RunObstacle == "runner_course_" + std::to_string(GetParam()) && stage.RunObstaclePos.size() >= 3)
                return Vector3(stage.RunObstaclePos[0], stage.RunObstaclePos[1], stage.RunObstaclePos[2]);
        ADD_FAILURE() << "no stage runs course " << GetParam();
        return Vector3::zero();
    }
};

TEST_P(Course, RunsOnGroundFromItsStartToItsFinishWithAJumpOverEveryGapAndStepsForEveryLevel) {
    Loaded l(CoursePath(GetParam()), Placement());
    ASSERT_NE(l.root, nullptr);
    ExpectRunnerComponentsWellFormed(l);
    const auto ctrls = l.WithComponent("RunObstacleController");
    ASSERT_EQ(ctrls.size(), 1u);
    const json& c = *ctrls[0].second;
    for (const auto& [field, rule] : kRunnerFields.at("RunObstacleController"))
        EXPECT_TRUE(c.contains(field)) << "no designer value for " << field;
    const float speed = Number(&c, "playerMoveSpeed"), left = Number(&c, "maxLeftMoveWidth"),
                right = Number(&c, "maxRightMoveWidth");
    ASSERT_GT(speed, 0.0f);
    EXPECT_GT(Number(&c, "sidewaySpeed"), 0.0f);
    EXPECT_LT(c["lightDir"][1].get<float>(), 0.0f) << "shadows fall downwards";

    // The crowd runs along world x from the start and is kept to world z in [-left, right].
    GameObject* start = l.Resolve(*ctrls[0].first, c["playerPoint"].get<std::string>());
    ASSERT_NE(start, nullptr);
    const Vector3 o = start->transform()->position(), f = start->transform()->forward();
    EXPECT_GT(std::fabs(f.x), 0.999f) << "forward " << f.ToString();
    EXPECT_NEAR(o.z, 0.0f, 1e-3f) << "the lateral bounds are world z around 0";
    for (const char* point : {"cameraBeginPoint", "cameraRunPoint"}) {
        GameObject* cam = l.Resolve(*ctrls[0].first, c[point].get<std::string>());
        ASSERT_NE(cam, nullptr);
        const Vector3 d = cam->transform()->position() - o, look = cam->transform()->forward();
        EXPECT_LT(Vector3::Dot(d, f), -3.0f) << point << " behind the crowd";
        EXPECT_GT(d.y, 3.0f) << point << " above it";
        EXPECT_GT(Vector3::Dot(look, f), 0.5f) << point << " looks along the run";
        EXPECT_LT(look.y, -0.2f) << point << " looks down on the crowd";
        // The run keeps the begin pose's rotation; only the offset changes.
        EXPECT_LT(engine::Quaternion::Angle(cam->transform()->rotation(),
                                            l.Resolve(*ctrls[0].first, c["cameraBeginPoint"].get<std::string>())->transform()->rotation()),
                  0.5f);
    }

    // Triggers by tag, with their distance along the run.
    struct Trigger {
        const Loaded::Part* part;
        Bounds bounds;
        float s;
    };
    std::map<std::string, std::vector<Trigger>> byTag;
    for (const auto& part : l.parts)
        if (kTagController.count(part.go->tag()))
            if (auto* col = part.go->GetComponent<engine::Collider>())
                byTag[part.go->tag()].push_back({&part, col->bounds(), Vector3::Dot(col->bounds().center - o, f)});
    ASSERT_EQ(byTag["Finish"].size(), 1u);
    const float finish = byTag["Finish"][0].s;
    EXPECT_GT(finish, 80.0f) << "a run worth the name";

    // The ground profile along the centre line and at the crowd's lateral bounds.
    const int ground = engine::LayerMask::GetMask({"Ground"});
    auto height = [&](float s, float z) -> std::optional<float> {
        const Vector3 p = o + f * s;
        engine::RaycastHit hit;
        if (!engine::Physics::Raycast({p.x, o.y + 30, z}, Vector3::down(), hit, 60, ground)) return std::nullopt;
        return hit.point.y;
    };
    const float step = 0.5f;
    std::optional<float> last = height(0, 0);
    ASSERT_TRUE(last) << "no ground under the start";
    float gapStart = -1;
    int gaps = 0;
    for (float s = step; s <= finish; s += step) {
        const auto h = height(s, 0);
        for (float z : {-left, right}) {
            EXPECT_EQ(height(s, z).has_value(), h.has_value()) << "s " << s << ", z " << z << ": the crowd's bounds leave the track";
            EXPECT_FALSE(height(s, z < 0 ? z - 2.0f : z + 2.0f)) << "s " << s << ": ground beside the track, no fall";
        }
        if (!h && last) gapStart = s;
        if (h && !last) {
            // A gap: the crowd jumps just before it and lands beyond it.
            ++gaps;
            const Trigger* pad = nullptr;
            for (const Trigger& j : byTag["Jump"])
                if (j.s < gapStart && j.s > gapStart - 3.5f) pad = &j;
            ASSERT_NE(pad, nullptr) << "no jump before the gap at " << gapStart;
            const json* jump = l.Component(pad->part->go, "JumpTrigerController");
            EXPECT_LT(s - pad->s + 1.0f, Number(jump, "jumpTime") * speed) << "lands in the water of the gap at " << gapStart;
            EXPECT_GE(Number(jump, "jumpHeigh"), 1.5f);
        }
        if (h && last && *h > *last + 0.5f) {
            // A raised level: the pad before it lifts the crowd above its edge in time.
            const Trigger* pad = nullptr;
            for (const Trigger& j : byTag["JumpUp"])
                if (j.s < s && j.s > s - 4.0f) pad = &j;
            ASSERT_NE(pad, nullptr) << "no jump-up before the level at " << s;
            EXPECT_LT(pad->bounds.min().y, *last + 0.2f) << "the pad lies on the lower ground";
            const json* up = l.Component(pad->part->go, "JumpUpController");
            const float rise = std::min(1.0f, (s - step - pad->s) / (Number(up, "jumpUpTime") * speed));
            EXPECT_GE(InOutQuad(rise) * Number(up, "jumpHeigh"), *h - *last) << "runs into the level's face at " << s;
        }
        if (h && last && *h < *last - 0.5f) {
            // Its end: the crowd drops down just before.
            const Trigger* edge = nullptr;
            for (const Trigger& d : byTag["FallDown"])
                if (d.s < s && d.s > s - 3.0f) edge = &d;
            ASSERT_NE(edge, nullptr) << "no drop edge at " << s;
            EXPECT_LT(edge->bounds.min().y, *last + 0.2f);
            EXPECT_GT(edge->bounds.max().y, *last + 1.0f) << "soldiers up there touch it";
        }
        last = h;
    }
    EXPECT_TRUE(last) << "no ground at the finish";
    EXPECT_EQ(byTag["Jump"].size(), static_cast<size_t>(gaps)) << "a jump without a gap";

    // Narrow enough that steering matters, wide enough for the crowd's bounds.
    for (float s = 5; s < finish; s += 10) {
        if (!height(s, 0)) continue;
        float half = 0;
        while (half < 20 && height(s, half + 0.25f)) half += 0.25f;
        EXPECT_LE(half, 7.0f) << "s " << s;
        EXPECT_GE(half, std::max(left, right)) << "s " << s;
    }

    // Every obstacle is on the way (the deadly parts go where their obstacles move them).
    for (const auto& [tag, list] : byTag)
        for (const Trigger& tr : list) {
            if (tag == "Kill") continue;
            EXPECT_GT(tr.s, 0.0f) << tag;
            EXPECT_LE(tr.s, finish + 0.5f) << tag;
            EXPECT_LT(tr.bounds.min().z, right) << tag << " " << tr.part->go->name();
            EXPECT_GT(tr.bounds.max().z, -left) << tag << " " << tr.part->go->name();
        }
    t.Step();
    ExpectQuietLog(t);
}

TEST_P(Course, GatePairsShareAGroupSideBySideAndMakeAChoice) {
    Loaded l(CoursePath(GetParam()), Placement());
    ASSERT_NE(l.root, nullptr);
    std::map<int, std::vector<std::pair<const Loaded::Part*, const json*>>> groups;
    for (const auto& g : l.WithComponent("GateController")) groups[(*g.second)["group"].get<int>()].push_back(g);
    EXPECT_GE(groups.size(), 3u);
    const std::vector<std::string> signs = {"+", "-", "x", "\u00f7"};
    for (const auto& [group, gates] : groups) {
        SCOPED_TRACE("group " + std::to_string(group));
        ASSERT_EQ(gates.size(), 2u);
        std::vector<int> results;
        int gains = 0;
        for (const auto& [part, gate] : gates) {
            const int op = Operation(*gate), value = (*gate)["value"].get<int>();
            EXPECT_GE(value, 1);
            const bool gain = op == 0 || op == 2;
            gains += gain;
            results.push_back(Apply(10, op, value));
            // The field shows gain or loss; the label, where the file writes one, says what the
            // gate will show.
            GameObject* field = l.Resolve(*part, (*gate)["forceField"].get<std::string>());
            ASSERT_NE(field, nullptr);
            const auto& materials = (*gate)["operationTypeMaterial"];
            ASSERT_EQ(materials.size(), 2u);
            EXPECT_EQ(field->GetComponent<engine::MeshRenderer>()->sharedMaterial(),
                      engine::Resources::Load<engine::Material>(materials[gain ? 0 : 1].get<std::string>()));
            auto* label = l.Resolve(*part, (*gate)["operationText"].get<std::string>())->GetComponent<engine::TextMesh>();
            ASSERT_NE(label, nullptr);
            if (!label->text.empty()) {
                EXPECT_EQ(label->text, signs[op] + std::to_string(value));
            }
        }
        EXPECT_GE(gains, 1) << "a pair of losses is no choice";
        EXPECT_NE(results[0], results[1]) << "both gates give the same";
        // Side by side across the track, each about half of it.
        const Bounds a = gates[0].first->go->GetComponent<engine::Collider>()->bounds();
        const Bounds b = gates[1].first->go->GetComponent<engine::Collider>()->bounds();
        EXPECT_NEAR(a.center.x, b.center.x, 0.5f);
        EXPECT_LT(a.center.z * b.center.z, 0.0f) << "on both sides of the centre line";
        EXPECT_GT(a.size().z, 4.0f);
        EXPECT_GT(b.size().z, 4.0f);
        EXPECT_LT(std::max(a.min().z, b.min().z), std::min(a.max().z, b.max().z) + 0.5f) << "no lane between them";
    }
    ExpectQuietLog(t);
}

INSTANTIATE_TEST_SUITE_P(Courses, Course, ::testing::Range(1, 6),
                         [](const ::testing::TestParamInfo<int>& i) { return "runner_course_" + std::to_string(i.param); });

TEST_F(RunnerContent, EveryObstacleKindStandsOnSomeCourse) {
    std::set<std::string> tags, types;
    for (int n = 1; n <= 5; ++n) {
        Loaded l(CoursePath(n));
        ASSERT_NE(l.root, nullptr);
        for (const auto& part : l.parts) {
            if (part.go->GetComponent<engine::Collider>()) tags.insert(part.go->tag());
            for (const json* c : l.Components(part)) types.insert(c->value("type", ""));
        }
        engine::Object::Destroy(l.root);
    }
    for (const auto& [tag, controller] : kTagController) {
        EXPECT_TRUE(tags.count(tag)) << "no " << tag << " on any course";
        if (!controller.empty()) {
            EXPECT_TRUE(types.count(controller)) << controller;
        }
    }
    for (const char* type : {"RotateKillController", "TopBrigeContriller", "SwitchController", "Animation"})
        EXPECT_TRUE(types.count(type)) << type;
    t.Step();
    ExpectQuietLog(t);
}

// Level 1 as a new player enters it: the battle flow places the stage's course; every course in
// its place ends beside the grid, within a short walk of the collection points, and leaves the
// grid's rays and the navigation mesh as they were.
TEST_F(RunnerContent, EveryCourseEndsBesideTheGridAndLeavesTheBattleFieldAsItWas) {
    zorby_test::GridScenario scenario([&](int n) { t.Step(n); });
    scenario.Enter(kBuilt);
    ASSERT_NE(GameObject::Find("runner_course_1(Clone)"), nullptr) << "level 1 runs course 1";
    ExpectQuietLog(t);
    GameObject* field = GameObject::Find("Ground");
    ASSERT_NE(field, nullptr);
    GameObject* spawn = GameObject::Find("EnemyArmySpawn");
    ASSERT_NE(spawn, nullptr);

    // Where the grid and the enemy formation look down from y 10: cells of 4 m from (4, 8), the
    // recycle strip beyond them, the formation places 1.8 m apart behind the spawn.
    std::vector<Vector3> probes;
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 5; ++col) probes.emplace_back(4 + 4.0f * r, 0, 8 - 4.0f * col);
    for (int col = 0; col < 5; ++col) probes.emplace_back(24, 0, 8 - 4.0f * col);
    const Vector3 s = spawn->transform()->position();
    for (int i = 0; i < 7; ++i)
        for (int j = 0; j < 7; ++j) probes.emplace_back(s.x - 1.8f * i, 0, s.z + 6.3f - 1.8f * j);

    const int ground = engine::LayerMask::GetMask({"Ground"});
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(CoursePath(n));
        for (GameObject* old : {GameObject::Find("runner_course_1(Clone)"), GameObject::Find("Course")})
            if (old) engine::Object::Destroy(old);
        t.Step();
        Loaded l(CoursePath(n), Vector3::zero());
        ASSERT_NE(l.root, nullptr);
        l.root->set_name("Course");

        // The finish on the battle field's own ground, a short straight walk from the collection points.
        GameObject* finish = nullptr;
        for (const auto& part : l.parts)
            if (part.go->CompareTag("Finish")) finish = part.go;
        ASSERT_NE(finish, nullptr);
        const Vector3 line = finish->GetComponent<engine::Collider>()->bounds().center;
        bool onField = false;
        for (const auto& hit : engine::Physics::RaycastAll({line.x, 10, line.z}, Vector3::down(), 20, ground))
            onField = onField || hit.gameObject() == field;
        EXPECT_TRUE(onField) << "the finish at " << line.ToString() << " is off the battle field";
        EXPECT_GT(line.x, 24 + 4.0f) << "beyond the recycle strip";
        for (const Vector3& p : {zorby::GlobalConstant::finalPos_Grid9, zorby::GlobalConstant::finalPos_Base})
            EXPECT_LT(Vector3::Distance(Vector3(line.x, 0, line.z), Vector3(p.x, 0, p.z)), 30.0f) << p.ToString();

        // Nothing of the course where the grid and the formation look for their ground.
        for (const Vector3& p : probes) {
            engine::RaycastHit hit;
            ASSERT_TRUE(engine::Physics::Raycast({p.x, 10, p.z}, Vector3::down(), hit));
            EXPECT_FALSE(hit.transform()->IsChildOf(l.root->transform())) << p.ToString();
        }
        // The navigation mesh baked with the course still reaches every cell and formation place.
        ASSERT_TRUE(engine::NavMesh::Bake());
        for (const Vector3& p : probes) {
            engine::NavMeshHit hit;
            EXPECT_TRUE(engine::NavMesh::SamplePosition(p, hit, 1.0f)) << p.ToString();
        }
    }
    ExpectQuietLog(t);
}
