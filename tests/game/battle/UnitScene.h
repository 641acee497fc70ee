#pragma once
// A small battle field for the unit, area and formation tests: flat ground with a navigation
// mesh, tables built by the test, an army whose player grid line is fixed, and units made in
// code (agent, vertex animator, a unit component) or from small test templates.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/VertexAnimator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/battle/BattleArmy.h"
#include "game/battle/SoldierController.h"
#include "game/boot/GameGlobal.h"
#include "game/core/EventBus.h"
#include "game/data/DataManager.h"
#include "game/data/TableData.h"
#include "game/data/TableRecords.h"
#include "game/save/SaveManager.h"
#include "gtest/gtest.h"

namespace units_test {

using engine::Vector3;
using zorby::SoldierController;
using zorby::SoldierData;
using zorby::SoldierKindType;

// The battle's army side with the player grid's first and last cell at fixed points.
class TestArmy : public zorby::BattleArmy {
public:
    static constexpr const char* kTypeName = "TestArmy";
    Vector3 firstKnight{-20, 0, 0}, endKnight{-36, 0, 0};
    Vector3 GetFirstKnightPos() const override { return firstKnight; }
    Vector3 GetEndKnightPos() const override { return endKnight; }
};

// Names parameterised cases after their `name` member.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};

inline SoldierData Stats(bool enemy, int atk, int def, int hp, SoldierKindType kind = SoldierKindType::Infantry) {
    SoldierData d;
    d.isEnemy = enemy;
    d.atk = atk;
    d.def = def;
    d.maxHp = hp;
    d.moveSpeed = 3.5f;
    d.attackRange = 1.5f;
    d.kind = kind;
    d.nameAlise = "u_";
    d.hpBarHeight = 2.0f;
    d.originScale = 1.0f;
    d.eyeRange = 10.0f;
    d.soldierID = enemy ? 101 : 1;
    return d;
}

// A knight, enemy or monster table row of a unit template, with the stats the tests share.
template <class Row>
Row UnitRow(int64_t id, const std::string& prefab) {
    Row r;
    r.ID = id;
    r.ModelPrefab = prefab;
    r.MaxHp = 100;
    r.Atk = 10;
    r.AttackRange = 1.5f;
    r.MoveSpeed = 3.5f;
    r.ScaleNum = 1.0f;
    r.AnimPreName = "u_";
    return r;
}

// A buff row of one type.
inline brisko::BuffDefine BuffRow(int64_t id, int type) {
    brisko::BuffDefine b;
    b.ID = id;
    b.BuffType = type;
    return b;
}

// A template of a fighting unit: agent, the four clips, the unit component `type` with more
// fields, and children.
inline std::string UnitPrefab(const std::string& type, const std::string& extraFields = "",
                              const std::string& children = "[]") {
    return R"({"name": "unit", "components": [
        {"type": "NavMeshAgent"},
        {"type": "VertexAnimator", "clips": [
            {"name": "u_idle", "length": 1, "loop": true}, {"name": "u_run", "length": 1, "loop": true},
            {"name": "u_attack", "length": 1, "loop": true}, {"name": "u_victory", "length": 1, "loop": true}]},
        {"type": ")" + type + R"(")" + extraFields + R"(}], "children": )" + children + "}";
}

// The root objects of the active scene.
inline std::vector<engine::GameObject*> Roots() { return engine::SceneManager::GetActiveScene().GetRootGameObjects(); }

// Root objects carrying a T that are not on their way out.
template <class T>
int CountInScene() {
    int n = 0;
    for (engine::GameObject* root : Roots())
        if (root->GetComponent<T>() && !root->isDestroying()) ++n;
    return n;
}

// Counts broadcasts of one event for the life of the counter.
template <class... P>
struct Heard {
    explicit Heard(const std::string& event) : name(event) {
        brisko::EventBus::Subscribe(name, this, "count", std::function<void(P...)>([this](P...) { ++count; }));
    }
    ~Heard() { brisko::EventBus::Unsubscribe<P...>(name, this, "count"); }
    std::string name;
    int count = 0;
};

class UnitScene : public ::testing::Test {
protected:
    void SetUp() override {
        zorby::RegisterGameComponents();
        engine::ComponentRegistry::Global().Register<TestArmy>();
        brisko::EventBus::Reset();
        // The death and blood effects every unit loads.
        for (const char* fx : {"FX_DEAD_Destroyed_Enemy", "FX_DEAD_Destroyed_Knight", "FX_BloodExplosion"})
            t.WriteContent(std::string("Resources/Prefabs/Effects/") + fx + ".json", R"({"name": "fx"})");
        brisko::DataManager::Instance().csvData = std::make_unique<brisko::TableData>();
        player().DefaultValue();
        brisko::GameGlobal::randomStageID = 0;
    }
    void TearDown() override {
        brisko::EventBus::Reset();
        brisko::DataManager::Instance().csvData.reset();
        brisko::GameGlobal::randomStageID = 0;
    }

    static brisko::PlayerConfig& player() { return brisko::SaveManager::Instance().playerConfig; }
    static brisko::TableData& tables() { return *brisko::DataManager::Instance().csvData; }

    // A ground box on the Ground layer with its top at y = 0.
    void Ground(Vector3 centre, float sizeX, float sizeZ) {
        engine::GameObject* g = engine::GameObject::Create("ground");
        g->set_layer(engine::LayerMask::Ground);
        g->transform()->set_position(centre - Vector3(0, 0.5f, 0));
        g->AddComponent<engine::BoxCollider>()->size = {sizeX, 1.0f, sizeZ};
    }
    // A 100 m square field around the origin, baked, and the army.
    void Field() {
        Ground({0, 0, 0}, 100, 100);
        ASSERT_TRUE(engine::NavMesh::Bake());
        MakeArmy();
    }
    void MakeArmy() { army = t.Spawn<TestArmy>("Army"); }

    // A unit made in code at `pos`, set up for the army and switched off; in its side's list
    // when `listed`.
    template <class T = SoldierController>
    T* Unit(const std::string& name, Vector3 pos, const SoldierData& data, bool listed = true, bool agent = true) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->set_position(pos);
        if (agent) go->AddComponent<engine::NavMeshAgent>();
        auto* anim = go->AddComponent<engine::VertexAnimator>();
        for (const char* clip : {"u_idle", "u_run", "u_attack", "u_victory"}) {
            engine::VertexAnimationClip c;
            c.name = clip;
            c.length = 1.0f;
            c.loop = true;
            anim->clips.push_back(c);
        }
        T* unit = go->AddComponent<T>();
        unit->InitData(data, army, false, Vector3::zero());
        unit->DisableSoldier();
        if (listed) army->AddSoldier(unit);
        return unit;
    }

    engine::testing::TestEngine t;
    TestArmy* army = nullptr;
};

}  // namespace units_test
