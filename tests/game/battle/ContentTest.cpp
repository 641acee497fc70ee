// The battle's content as the built game ships it: every unit, monster, projectile, trap and
// effect the tables name loads without a complaint and carries what the battle asks of it;
// every skill a unit casts has its clip with an attack in it; the formations name enemy rows;
// the battle scene has ground under every spawn, the castle, the flags and the death area.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/VertexAnimator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "fmt/format.h"
#include "game/GameComponents.h"
#include "game/battle/Arrow.h"
#include "game/battle/MonsterController.h"
#include "game/battle/SoldierController.h"
#include "game/battle/TrapController.h"
#include "game/core/DelayDisable.h"
#include "game/data/GlobalConstant.h"
#include "game/data/TableCsv.h"
#include "game/grid/AllyController.h"
#include "gtest/gtest.h"
#include "nlohmann/json.hpp"
#include "tests/support/GridScenario.h"

using engine::GameObject;
using engine::Vector3;
using nlohmann::json;

namespace {

// Component types that other parts of the battle are still writing. Content using them keeps
// those entries under "_pendingComponents" (the loader skips "_" keys) and is checked from the
// file here. Once a type is registered: move its entries into "components" and drop it here.
const std::set<std::string> kTypesNotYetRegistered = {};

// Clip-event handlers the unit does not declare yet; drop a name once SoldierController does.
const std::set<std::string> kHandlersNotYetDeclared = {};

// The designer fields of each pending type, as the battle code will declare them.
const std::map<std::string, std::set<std::string>> kPendingFields = {
    {"ArcherSoldierController", {"effectAttachNode", "arrowFlyPrefab", "effectBoomPrefab", "arrowSpawner"}},
    {"HorseSoldierController", {"effectAttachNode"}},
    {"SpearManSoldierController", {"effectAttachNode", "arrowSpawner"}},
    {"SkillBullet", {}},
    {"Bullet", {}},
    {"FallingFlagController", {"redFlagTrans", "blueFlagTrans", "moveSpeed"}},
    {"CastleDoorController", {"anim"}}};

const std::set<std::string> kUnitTypes = {"SoldierController", "ArcherSoldierController", "HorseSoldierController",
                                          "SpearManSoldierController"};
const std::set<std::string> kEventHandlers = {"SkillEffectEvt", "SkillSoundEvt", "SkillAttackEvt", "BaseAttackEvt"};

const std::filesystem::path kBuilt = ZORBY_BUILT_CONTENT;

std::filesystem::path SourceRoot() { return std::filesystem::path(ZORBY_TEST_FIXTURES).parent_path().parent_path(); }

json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    json j = json::parse(in, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << file;
    return j;
}

json ResourceJson(const std::string& path) { return ReadJson(kBuilt / "Resources" / (path + ".json")); }

bool Registered(const std::string& type) { return engine::ComponentRegistry::Global().Find(type) != nullptr; }

// The component specs of an object, pending ones included; a pending entry whose type is
// registered by now, or is not on the list, fails.
std::vector<json> ComponentSpecs(const json& object, const std::string& where) {
    std::vector<json> out;
    for (const char* key : {"components", "_pendingComponents"})
        if (object.contains(key))
            for (const json& c : object[key]) {
                const std::string type = c.value("type", "");
                if (std::string(key) == "_pendingComponents") {
                    EXPECT_TRUE(kTypesNotYetRegistered.count(type)) << where << ": " << type << " waits for nothing";
                    EXPECT_FALSE(Registered(type)) << where << ": " << type << " is registered now; move it into components";
                }
                out.push_back(c);
            }
    return out;
}

// A pending component's fields: the declared names only, child paths that exist in the
// instance, prefab references that load.
void ExpectPendingFields(const json& spec, GameObject& root, const std::string& where) {
    const std::string type = spec["type"];
    const auto& allowed = kPendingFields.at(type);
    for (auto it = spec.begin(); it != spec.end(); ++it) {
        if (it.key() == "type") continue;
        EXPECT_TRUE(allowed.count(it.key())) << where << ": " << type << " has no field " << it.key();
        if (it->is_string()) {
            const std::string path = it->get<std::string>();
            // Scene paths start with the root's name; prefab paths below the root.
            const std::string below = path.rfind(root.name() + "/", 0) == 0 ? path.substr(root.name().size() + 1) : path;
            EXPECT_TRUE(below.empty() || root.transform()->Find(below)) << where << ": no object " << path;
        } else if (it->is_object()) {
            EXPECT_NE(engine::Resources::LoadPrefab(it->value("asset", "")), nullptr) << where << ": " << it.key();
        }
    }
}

// Fails on every warning or error logged so far.
void ExpectQuietLog(engine::testing::TestEngine& t) {
    for (const auto& e : t.log().entries())
        if (e.level != engine::LogLevel::Info) {
            ADD_FAILURE() << "logged: " << e.message;
        }
}

class BattleContent : public ::testing::Test {
protected:
    void SetUp() override {
        zorby::RegisterGameComponents();
        tables = brisko::TableCsv::CompileFolder(SourceRoot() / "content/tables");
        tables.BuildIndexes();
    }

    GameObject* Spawn(const std::string& path) {
        auto prefab = engine::Resources::LoadPrefab(path);
        EXPECT_NE(prefab, nullptr) << path;
        return prefab ? engine::Instantiate(prefab) : nullptr;
    }

    engine::testing::TestEngine t{kBuilt};
    brisko::TableData tables;
};

struct UnitRow {
    std::string model, prefix, where;
    int kind;
    float range;
    std::vector<int64_t> skills;
    bool enemy;
    int figures = 1;  // the largest stack of the line on a grid cell
};

// The distance between the closest two figures of a stack of `count` on a cell.
float ClosestSlots(int count) {
    float best = 1e9f;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            float xi, zi, xj, zj;
            zorby::AllyController::FormationSlot(count, i, xi, zi);
            zorby::AllyController::FormationSlot(count, j, xj, zj);
            best = std::min(best, std::hypot(xi - xj, zi - zj));
        }
    return best;
}

}  // namespace

TEST_F(BattleContent, EveryFigureOfTheTablesIsAUnitThatCastsItsSkills) {
    std::map<std::string, UnitRow> units;  // by model; the figures test holds that a model has one prefix
    for (const auto& k : tables.KnightArmy) {
        auto& u = units.try_emplace(k.ModelPrefab, UnitRow{k.ModelPrefab, k.AnimPreName, "knight", k.SoldierKind,
                                                             k.AttackRange, {}, false}).first->second;
        if (k.SkillID > 0) u.skills.push_back(k.SkillID);
        u.figures = std::max(u.figures, k.ArmyNum);
    }
    for (const auto& e : tables.EnemyArmy) {
        auto& u = units.try_emplace(e.ModelPrefab, UnitRow{e.ModelPrefab, e.AnimPreName, "enemy", e.SoldierKind,
                                                             e.AttackRange, {}, true}).first->second;
        for (int64_t id : {e.SkillID, static_cast<int64_t>(e.TeamSkillID)})
            if (id > 0) u.skills.push_back(id);
    }
    const engine::ComponentType* unitType = engine::ComponentRegistry::Global().Find("SoldierController");
    ASSERT_NE(unitType, nullptr);

    for (const auto& [model, row] : units) {
        SCOPED_TRACE(model);
        const std::string path = "Prefabs/Character/" + model;
        GameObject* go = Spawn(path);
        ASSERT_NE(go, nullptr);

        // One unit controller; its kind fits the record.
        std::vector<json> controllers;
        for (const json& c : ComponentSpecs(ResourceJson(path), path))
            if (kUnitTypes.count(c["type"])) controllers.push_back(c);
        ASSERT_EQ(controllers.size(), 1u);
        const json& ctrl = controllers[0];
        const std::string type = ctrl["type"];
        if (row.range >= 5) {
            EXPECT_EQ(type, "ArcherSoldierController") << "a shooter shows its shots";
        }
        if (row.kind == static_cast<int>(zorby::SoldierKindType::Cavalry)) {
            EXPECT_EQ(type, "HorseSoldierController");
        }
        if (row.kind == static_cast<int>(zorby::SoldierKindType::Spearman)) {
            EXPECT_EQ(type, "SpearManSoldierController");
        }
        if (Registered(type)) {
            auto* unit = go->GetComponent<zorby::SoldierController>();
            ASSERT_NE(unit, nullptr);
            EXPECT_TRUE(unit->effectAttachNode) << "skill and buff effects attach there";
        } else {
            ExpectPendingFields(ctrl, *go, path);
            EXPECT_TRUE(ctrl.contains("effectAttachNode"));
            if (type == "ArcherSoldierController") {
                for (const char* f : {"arrowFlyPrefab", "effectBoomPrefab", "arrowSpawner"}) EXPECT_TRUE(ctrl.contains(f)) << f;
                auto shot = engine::Resources::LoadPrefab(ctrl["arrowFlyPrefab"].value("asset", ""));
                ASSERT_NE(shot, nullptr);
                EXPECT_NE(shot->root()->GetComponent<zorby::Arrow>(), nullptr) << "what an archer shoots is an Arrow";
            }
            if (type == "SpearManSoldierController") {
                EXPECT_TRUE(ctrl.contains("arrowSpawner"));
            }
        }

        // An agent that fits between its neighbours where the unit starts: the figures of its
        // largest stack on a cell, or the enemy formation's 1.8 m.
        auto* agent = go->GetComponent<engine::NavMeshAgent>();
        ASSERT_NE(agent, nullptr);
        EXPECT_FALSE(agent->enabled()) << "off until the battle switches the unit on";
        EXPECT_GT(agent->radius, 0.0f);
        EXPECT_LT(2 * agent->radius, row.enemy ? 1.8f : ClosestSlots(row.figures)) << row.figures << " on a cell";

        // Mine blue, the enemy red, at a glance.
        auto body = go->GetComponent<engine::MeshRenderer>()->sharedMaterial();
        ASSERT_NE(body, nullptr);
        const engine::Color c = body->color();
        if (row.enemy) {
            EXPECT_TRUE(c.r > c.g && c.r > c.b) << "enemy body " << c.ToString();
        } else {
            EXPECT_TRUE(c.b > c.r && c.b > c.g && c.g > c.r) << "own body " << c.ToString();
        }

        // Each skill's action has a clip whose attack lands before the cast is over.
        auto* clips = go->GetComponent<engine::VertexAnimator>();
        ASSERT_NE(clips, nullptr);
        for (int64_t id : row.skills) {
            const brisko::ArmySkillDefine* skill = tables.Find<brisko::ArmySkillDefine>(id);
            ASSERT_NE(skill, nullptr) << id;
            const std::string name = fmt::format("{0}{1}", row.prefix, skill->SkillAction);
            const engine::VertexAnimationClip* clip = clips->GetClip(name);
            ASSERT_NE(clip, nullptr) << name << " for skill " << id;
            float attack = -1, effect = -1;
            for (const auto& e : clip->events) {
                EXPECT_TRUE(kEventHandlers.count(e.functionName)) << name << ": " << e.functionName;
                if (!kHandlersNotYetDeclared.count(e.functionName)) {
                    EXPECT_NE(unitType->FindMethod(e.functionName), nullptr) << "the unit has no handler " << e.functionName;
                }
                EXPECT_GE(e.time, 0.0f);
                EXPECT_LE(e.time, clip->length) << name << ": " << e.functionName;
                if (e.functionName == "SkillAttackEvt") attack = e.time;
                if (e.functionName == "SkillEffectEvt") effect = e.time;
                if (e.functionName == "SkillSoundEvt") {
                    EXPECT_NE(engine::Resources::Load<engine::AudioClip>(e.stringParameter), nullptr) << e.stringParameter;
                }
            }
            ASSERT_GE(attack, 0.0f) << name << " never attacks, so skill " << id << " never hits";
            EXPECT_LE(effect, attack) << name << ": the effect shows before the blow";
            if (skill->StopSkillType <= 0) {
                EXPECT_LT(attack, skill->SkillDuring) << name << " hits after cast " << id << " ended";
            }
            if (!clip->loop) {
                EXPECT_LE(clip->length, skill->SkillDuring + 1e-4f) << name << " outlasts cast " << id;
            }
        }
        engine::Object::Destroy(go);
    }
    t.Step();
    ExpectQuietLog(t);
}

TEST_F(BattleContent, EverySummonIsAPurpleMonsterWithItsStateMachine) {
    for (const auto& m : tables.CallMonster) {
        SCOPED_TRACE(m.ModelPrefab);
        GameObject* go = Spawn("Prefabs/Monster/" + m.ModelPrefab);
        ASSERT_NE(go, nullptr);
        auto* monster = go->GetComponent<zorby::MonsterController>();
        ASSERT_NE(monster, nullptr);
        EXPECT_TRUE(monster->effectAttachNode);
        EXPECT_TRUE(monster->arrowSpawner);
        ASSERT_TRUE(monster->mKulouAnim);
        for (const char* state : {"New State", "appear", "attack", "disappear"})
            EXPECT_TRUE(monster->mKulouAnim->HasState(state)) << state;
        // A shared monster stands where it is raised and casts from the start (its skill needs
        // no reach); the others walk to their targets.
        EXPECT_EQ(go->GetComponent<engine::NavMeshAgent>() != nullptr, m.CallType <= 0);
        auto* clips = go->GetComponent<engine::VertexAnimator>();
        ASSERT_NE(clips, nullptr);
        for (const std::string& format : {zorby::GlobalConstant::AnimIdle, zorby::GlobalConstant::AnimRun,
                                          zorby::GlobalConstant::AnimAtk, zorby::GlobalConstant::AnimVictory})
            EXPECT_TRUE(clips->HasClip(fmt::format(fmt::runtime(format), m.AnimPreName))) << format;
        const engine::Color c = go->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color();
        EXPECT_TRUE(c.b > c.r && c.r > c.g) << "purple, not a side's colour: " << c.ToString();
        if (!m.CallEffect.empty()) {
            EXPECT_NE(engine::Resources::LoadPrefab("Prefabs/Effects/" + m.CallEffect), nullptr);
        }
        engine::Object::Destroy(go);
    }
    t.Step();
    ExpectQuietLog(t);
}

TEST_F(BattleContent, ProjectilesTrapsSoundsAndEffectsOfTheTablesLoad) {
    // Effect name -> kept while its buff or skill lasts (its particles must loop).
    std::map<std::string, bool> effects;
    std::set<std::string> sounds;
    auto effect = [&](const std::string& name, bool persistent) {
        if (!name.empty()) effects[name] = effects[name] || persistent;
    };
    for (const auto& s : tables.ArmySkill) {
        if (!s.SkillEffect.empty()) effect(s.SkillEffect[0], !s.EffectDuring.empty() && s.EffectDuring[0] < 0);
        if (!s.SkillSound.empty()) sounds.insert(s.SkillSound[0]);
    }
    for (const auto& b : tables.Buff) {
        effect(b.EffectName, true);
        if (!b.SoundName.empty()) sounds.insert(b.SoundName);
    }
    for (const auto& tr : tables.Trap) effect(tr.EffectName, false);
    for (const auto& m : tables.CallMonster) effect(m.CallEffect, false);
    for (const std::string* path : {&zorby::GlobalConstant::SoldierDead_Enemy, &zorby::GlobalConstant::SoldierDead_Knight,
                                    &zorby::GlobalConstant::BloodExplosion, &zorby::GlobalConstant::Create_Knight})
        effect(path->substr(path->rfind('/') + 1), false);

    for (const auto& b : tables.Bullet) {
        SCOPED_TRACE("bullet " + std::to_string(b.ID));
        effect(b.HitEffect, false);
        if (!b.HitSound.empty()) sounds.insert(b.HitSound);
        const std::string path = "Prefabs/Model/" + b.BulletPrefab;
        GameObject* go = Spawn(path);
        ASSERT_NE(go, nullptr);
        bool projectile = false;
        for (const json& c : ComponentSpecs(ResourceJson(path), path))
            if (c["type"] == "SkillBullet") {
                projectile = true;
                if (!Registered("SkillBullet")) ExpectPendingFields(c, *go, path);
            }
        EXPECT_TRUE(projectile) << path << " is no SkillBullet";
        engine::Object::Destroy(go);
    }
    for (const auto& tr : tables.Trap) {
        GameObject* go = Spawn("Prefabs/Model/" + tr.TrapPrefab);
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->GetComponent<zorby::TrapController>(), nullptr) << tr.TrapPrefab;
        engine::Object::Destroy(go);
    }
    for (const auto& [name, persistent] : effects) {
        SCOPED_TRACE(name);
        GameObject* go = Spawn("Prefabs/Effects/" + name);
        ASSERT_NE(go, nullptr);
        EXPECT_NE(go->GetComponent<brisko::DelayDisable>(), nullptr) << "how effects are played and put away";
        auto systems = go->GetComponentsInChildren<engine::ParticleSystem>(true);
        EXPECT_FALSE(systems.empty());
        if (persistent) {
            for (auto* ps : systems) EXPECT_TRUE(ps->main.loop) << "a lasting effect would go out while its buff lasts";
        }
        engine::Object::Destroy(go);
    }
    for (const std::string& s : sounds) EXPECT_NE(engine::Resources::Load<engine::AudioClip>(s), nullptr) << s;
    t.Step();
    ExpectQuietLog(t);
}

TEST_F(BattleContent, EveryStageFormationNamesEnemiesThatFitBeforeTheCastle) {
    bool cliff = false;
    for (const auto& stage : tables.BattleStage) {
        SCOPED_TRACE("stage " + std::to_string(stage.ID));
        cliff = cliff || stage.FallingDown > 0;
        if (stage.TeamFightTime > 0) {
            EXPECT_FALSE(stage.EnemyBornPos.empty()) << "a castle stage marches out of its gate";
        }
        auto text = engine::Resources::Load<engine::TextAsset>("Formation/" + stage.FormationFileName);
        ASSERT_NE(text, nullptr);
        std::vector<std::string> lines;
        std::istringstream in(text->text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        ASSERT_FALSE(lines.empty());
        const int n = std::stoi(lines[0]);
        // Rows step 1.8 m back from the spawn anchor; seven rows still stand before the gate.
        ASSERT_TRUE(n >= 1 && n <= 7) << n;
        ASSERT_GE(static_cast<int>(lines.size()), n + 1);
        int enemies = 0;
        for (int k = 1; k <= n; ++k) {
            std::vector<std::string> fields;
            std::istringstream row(lines[k]);
            for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
            EXPECT_EQ(static_cast<int>(fields.size()), n) << "line " << k;
            int inRow = 0;
            for (const std::string& f : fields) {
                size_t used = 0;
                const long long id = std::stoll(f, &used);
                EXPECT_EQ(used, f.size()) << "line " << k << ": " << f;
                if (id <= 0) continue;
                ++inRow;
                EXPECT_NE(tables.Find<brisko::EnemyArmyDefine>(id), nullptr) << "line " << k << " names " << id;
            }
            if (k == n) {
                EXPECT_GT(inRow, 0) << "the front row (the last line) meets the knights";
            }
            enemies += inRow;
        }
        EXPECT_GT(enemies, 0);
    }
    EXPECT_TRUE(cliff) << "one stage throws units off the cliff";
    ExpectQuietLog(t);
}

// The level scene with level 1's grid, as a new player enters it.
TEST_F(BattleContent, TheBattleSceneHasGroundUnderEverySpawnTheCastleTheFlagsAndTheDeathArea) {
    zorby_test::GridScenario scenario([&](int n) { t.Step(n); });
    scenario.Enter(kBuilt);
    ExpectQuietLog(t);
    const json scene = ReadJson(kBuilt / "Scenes/Battle.json");
    auto root = [&](const std::string& name) {
        for (const json& r : scene["roots"])
            if (r.value("name", "") == name) return r;
        ADD_FAILURE() << "no root " << name;
        return json::object();
    };

    GameObject* spawn = GameObject::Find("EnemyArmySpawn");
    ASSERT_NE(spawn, nullptr);
    const float sx = spawn->transform()->position().x, sz = spawn->transform()->position().z;
    const int ground = engine::LayerMask::GetMask({"Ground"}), death = engine::LayerMask::GetMask({"DeathArea"});
    auto standsOn = [](Vector3 p, int mask) { return engine::Physics::Raycast({p.x, 10, p.z}, Vector3::down(), 100, mask); };
    auto walkable = [](Vector3 p) {
        engine::NavMeshHit hit;
        return engine::NavMesh::SamplePosition(p, hit, 1.0f);
    };
    ASSERT_TRUE(engine::NavMesh::hasNavMesh());
    const float knightX = 3.0f;  // the front figures of the knights' first row

    for (int n = 1; n <= 7; ++n)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const Vector3 p(sx - 1.8f * i, 0, sz + n * 0.9f - 1.8f * j);
                EXPECT_TRUE(standsOn(p, engine::Physics::DefaultRaycastLayers)) << "no ground under " << p.ToString();
                EXPECT_FALSE(standsOn(p, death)) << p.ToString();
                // The way from every formation place to the knights' front row is walkable.
                for (float x = p.x; x < knightX; x += 2.0f) EXPECT_TRUE(walkable({x, 0, p.z})) << x << ", " << p.z;
            }
    for (const auto& stage : tables.BattleStage)
        for (const std::string& pos : stage.EnemyBornPos) {
            Vector3 p;
            ASSERT_EQ(std::sscanf(pos.c_str(), "%f;%f;%f", &p.x, &p.y, &p.z), 3) << pos;
            EXPECT_TRUE(standsOn(p, ground) && walkable(p)) << "birth point " << pos << " of stage " << stage.ID;
        }
    // Knights stand on 5 x 5 cells of 4 m from (4, 8); none over the chasm.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            for (float dz : {-1.5f, 1.5f}) {
                const Vector3 p(4 + 4.0f * r, 0, 8 - 4.0f * c + dz);
                EXPECT_TRUE(walkable(p) && !standsOn(p, death)) << p.ToString();
            }

    // Beside the outer column, within a knock-back, lies the chasm: deadly on a falling stage,
    // walkable ground on the others so that a thrown unit gets back.
    bool chasm = false;
    for (float z = -10.0f; z >= -14.0f; z -= 0.5f) chasm = chasm || standsOn({0, 0, z}, death);
    EXPECT_TRUE(chasm) << "no death area within 4 m of the knights' outer column";
    for (float z = -11.0f; z >= -17.0f; z -= 1.0f) EXPECT_TRUE(walkable({0, 0, z})) << "thrown to z " << z;

    // The castle behind the formation, its door's animator, and the flag points.
    GameObject* castle = GameObject::Find("Castle");
    ASSERT_NE(castle, nullptr);
    const json castlePrefab = ResourceJson("Prefabs/Model/castle");
    bool door = false;
    for (const json& c : ComponentSpecs(castlePrefab, "castle"))
        if (c["type"] == "CastleDoorController") {
            door = true;
            if (!Registered("CastleDoorController")) ExpectPendingFields(c, *castle, "castle");
            engine::Transform* leaf = castle->transform()->Find(c.value("anim", ""));
            ASSERT_TRUE(leaf);
            EXPECT_LT(leaf->position().x, sx - 1.8f * 6 - 1.0f) << "the gate stands behind the deepest formation row";
            auto* anim = leaf->gameObject()->GetComponent<engine::Animator>();
            ASSERT_NE(anim, nullptr);
            EXPECT_TRUE(anim->HasState("OpenDoor") && anim->HasState("CloseDoor"));
        }
    EXPECT_TRUE(door);
    GameObject* flags = GameObject::Find("BattleFlags");
    ASSERT_NE(flags, nullptr);
    bool falling = false;
    for (const json& c : ComponentSpecs(root("BattleFlags"), "BattleFlags"))
        if (c["type"] == "FallingFlagController") {
            falling = true;
            if (!Registered("FallingFlagController")) ExpectPendingFields(c, *flags, "BattleFlags");
        }
    EXPECT_TRUE(falling);
    for (const char* flag : {"Prefabs/Model/flagRed", "Prefabs/Model/flagBlue"})
        EXPECT_NE(engine::Resources::LoadPrefab(flag), nullptr) << flag;
    ExpectQuietLog(t);
}
