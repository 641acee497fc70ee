#pragma once
// A small battle field for the skill, projectile and trap tests: hand-made tables, bare units
// carrying the real unit component (their per-frame update runs the skill, strike-jump and
// buff managers), the templates the tables name, and a journal of the area blows and
// summons sent over the bus.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/battle/AttackAreaParam.h"
#include "game/battle/BattleArmy.h"
#include "game/battle/SkillManager.h"
#include "game/battle/SoldierController.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/data/TableData.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"
#include "gtest/gtest.h"
#include "tests/engine/audio/WavWriter.h"

namespace skillscene {

using engine::Vector2;
using engine::Vector3;

// One area blow as the battle's handlers would receive it.
struct AreaMsg {
    std::string kind;  // "circle", "sector" or "rectangle"
    float time = 0.0f;
    Vector3 centre;
    float radius = 0.0f;
    Vector2 shape;
    zorby::AttackAreaParam aap;
};

struct SummonMsg {
    int64_t monsterID = 0;
    int fatherInstanceID = 0;
    zorby::SoldierData father;
    Vector3 pos;
};

// Listens like the battle does, and keeps copies of what arrived.
class BusJournal {
public:
    BusJournal() {
        using brisko::EventBus;
        using zorby::MsgType;
        EventBus::Subscribe<Vector3, float, zorby::AttackAreaParam>(
            MsgType::ATTACK_TARGET_IN_CIRCLE, this, "circle",
            std::function<void(Vector3, float, zorby::AttackAreaParam)>(
                [this](Vector3 c, float r, zorby::AttackAreaParam a) { areas.push_back({"circle", Now(), c, r, {}, a}); }));
        EventBus::Subscribe<Vector3, Vector2, zorby::AttackAreaParam>(
            MsgType::ATTACK_TARGET_IN_SECTOR, this, "sector",
            std::function<void(Vector3, Vector2, zorby::AttackAreaParam)>(
                [this](Vector3 c, Vector2 s, zorby::AttackAreaParam a) { areas.push_back({"sector", Now(), c, 0, s, a}); }));
        EventBus::Subscribe<Vector3, Vector2, zorby::AttackAreaParam>(
            MsgType::ATTACK_TARGET_IN_RECTANGLE, this, "rectangle",
            std::function<void(Vector3, Vector2, zorby::AttackAreaParam)>([this](Vector3 c, Vector2 s, zorby::AttackAreaParam a) {
                areas.push_back({"rectangle", Now(), c, 0, s, a});
            }));
        EventBus::Subscribe<int64_t, int, zorby::SoldierData, Vector3>(
            MsgType::CALL_MONSTER, this, "summon",
            std::function<void(int64_t, int, zorby::SoldierData, Vector3)>(
                [this](int64_t id, int father, zorby::SoldierData d, Vector3 p) { summons.push_back({id, father, d, p}); }));
    }
    ~BusJournal() {
        using brisko::EventBus;
        using zorby::MsgType;
        EventBus::Unsubscribe<Vector3, float, zorby::AttackAreaParam>(MsgType::ATTACK_TARGET_IN_CIRCLE, this, "circle");
        EventBus::Unsubscribe<Vector3, Vector2, zorby::AttackAreaParam>(MsgType::ATTACK_TARGET_IN_SECTOR, this, "sector");
        EventBus::Unsubscribe<Vector3, Vector2, zorby::AttackAreaParam>(MsgType::ATTACK_TARGET_IN_RECTANGLE, this,
                                                                       "rectangle");
        EventBus::Unsubscribe<int64_t, int, zorby::SoldierData, Vector3>(MsgType::CALL_MONSTER, this, "summon");
    }
    static float Now() { return engine::Time::time(); }

    std::vector<AreaMsg> areas;
    std::vector<SummonMsg> summons;
};

// The two side lists without the level around them; the grid is one point.
class TestBattle : public zorby::BattleArmy {
public:
    static constexpr const char* kTypeName = "TestBattle";
    Vector3 knightPos;
    Vector3 GetFirstKnightPos() const override { return knightPos; }
    Vector3 GetEndKnightPos() const override { return knightPos; }
};

// Records with only what a test sets; every id names one row.
template <class R>
R Row(int64_t id, const std::function<void(R&)>& fill) {
    R r;
    r.ID = id;
    if (fill) fill(r);
    return r;
}

class SkillScene : public ::testing::Test {
protected:
    SkillScene() {
        brisko::EventBus::Reset();
        zorby::RegisterGameComponents();
        t.WriteContent("Resources/Prefabs/Model/bolt.json", R"({"components": [{"type": "SkillBullet"}]})");
        t.WriteContent("Resources/Prefabs/Model/rock.json", R"({})");
        t.WriteContent("Resources/Prefabs/Model/spikes.json", R"({"components": [{"type": "TrapController"}]})");
        t.WriteContent("Resources/Prefabs/Model/arrow.json", R"({"components": [{"type": "Arrow"}]})");
        t.WriteContent("Resources/Prefabs/Model/shot.json", R"({"components": [{"type": "Bullet"}]})");
        for (const char* fx : {"FX_Hit", "FX_Keep", "FX_Flash"})
            t.WriteContent(std::string("Resources/Prefabs/Effects/") + fx + ".json", "{}");
        journal = std::make_unique<BusJournal>();
    }

    // The sounds the tables name, on a sound manager that plays them.
    void WithSounds(const std::vector<std::string>& paths) {
        zorby_test::WavSpec wav;
        wav.frames = 8000;
        for (const auto& p : paths) t.WriteContent("Resources/" + p + ".wav", zorby_test::MakeWav(wav));
        brisko::SaveManager::Instance().Init();
        brisko::SoundManager::Instance().InitAudioSound();
    }
    static bool SoundPlaying(const std::string& path) {
        return brisko::SoundManager::Instance().IsPlaying(path, brisko::SoundManager::AUDIO_FX_MUSK);
    }

    // Rows go in before the first unit needs them; the table set is installed once.
    void Add(brisko::ArmySkillDefine r) { Tables().ArmySkill.push_back(std::move(r)); }
    void Add(brisko::BulletDefine r) { Tables().Bullet.push_back(std::move(r)); }
    void Add(brisko::TrapDefine r) { Tables().Trap.push_back(std::move(r)); }
    void Add(brisko::StrikeJumpDefine r) { Tables().StrikeJump.push_back(std::move(r)); }
    void Install() {
        auto& dm = brisko::DataManager::Instance();
        if (dm.csvData) return;
        mTables->BuildIndexes();
        dm.csvData = std::move(mTables);
    }

    TestBattle* Battle() {
        if (!mBattle) mBattle = t.Spawn<TestBattle>("battle");
        return mBattle.get();
    }

    // A unit on its feet at `pos`; with `inBattle` it is on the battle's lists.
    template <class T = zorby::SoldierController>
    T* Unit(bool enemy, Vector3 pos, const std::function<void(zorby::SoldierData&)>& fill = {}, bool inBattle = false) {
        Install();
        zorby::SoldierData d;
        d.isEnemy = enemy;
        d.atk = 10;
        d.maxHp = 100;
        d.soldierID = enemy ? 501 : 401;
        if (fill) fill(d);
        auto* go = engine::GameObject::Create(enemy ? "enemy" : "knight");
        go->transform()->set_position(pos);
        T* u = go->AddComponent<T>();
        u->InitData(d, inBattle ? Battle() : nullptr, false, Vector3::zero());
        if (inBattle) Battle()->AddSoldier(u);
        return u;
    }

    // Root objects of the scene whose name starts with `prefix`.
    static std::vector<engine::GameObject*> Roots(const std::string& prefix) {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* g : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (g->name().rfind(prefix, 0) == 0 && !g->isDestroying() && g->activeSelf()) out.push_back(g);
        return out;
    }
    template <class T>
    static std::vector<T*> All() {
        std::vector<T*> out;
        for (engine::GameObject* g : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (T* c = g->GetComponent<T>(); c && !g->isDestroying()) out.push_back(c);
        return out;
    }

    // Steps one frame at a time until `done` holds or `seconds` have passed; true if it held.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        const int frames = static_cast<int>(seconds / engine::Time::kFixedStep) + 1;
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            t.Step(1);
        }
        return done();
    }
    static float Now() { return engine::Time::time(); }

    // The one area blow sent so far, of `kind` at `centre` with its radius (a circle) or its
    // shape; for a null kind nothing may have been sent, and none is returned.
    const AreaMsg* OnlyArea(const char* kind, Vector3 centre, float radius, Vector2 shape) {
        if (!kind) {
            EXPECT_TRUE(journal->areas.empty());
            return nullptr;
        }
        EXPECT_EQ(journal->areas.size(), 1u);
        if (journal->areas.empty()) return nullptr;
        const AreaMsg& m = journal->areas[0];
        EXPECT_EQ(m.kind, kind);
        EXPECT_TRUE(m.centre == centre);
        if (m.kind == "circle") {
            EXPECT_FLOAT_EQ(m.radius, radius);
        } else {
            EXPECT_TRUE(m.shape == shape);
        }
        return &m;
    }

    engine::testing::TestEngine t;
    std::unique_ptr<BusJournal> journal;

private:
    brisko::TableData& Tables() {
        EXPECT_TRUE(mTables) << "rows added after the tables were installed";
        return *mTables;
    }
    std::unique_ptr<brisko::TableData> mTables = std::make_unique<brisko::TableData>();
    engine::Ref<TestBattle> mBattle;
};

// One frame's length: what "about" means for times measured frame by frame.
constexpr float kFrame = engine::Time::kFixedStep;

}  // namespace skillscene
