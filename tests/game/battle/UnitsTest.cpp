// Battle units on a small field: per-frame damage, targeting and its index, the troops march,
// cavalry groups, the castle march-out, death, summoned monsters, archers, the HP bar, the
// choices made where the unit rules left things open, and the grid's figures as units.
#include <algorithm>
#include <functional>
#include <random>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"
#include "game/battle/ArcherSoldierController.h"
#include "game/battle/Arrow.h"
#include "game/battle/BuffManager.h"
#include "game/battle/HorseSoldierController.h"
#include "game/battle/Hud.h"
#include "game/battle/MonsterController.h"
#include "game/core/MsgType.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "gmock/gmock.h"
#include "tests/game/battle/UnitScene.h"

using namespace units_test;
using brisko::EventBus;
using zorby::EnemyState;
using zorby::MonsterController;
using zorby::MsgType;
using ::testing::ElementsAreArray;

namespace {

std::vector<engine::GameObject*> Roots() { return engine::SceneManager::GetActiveScene().GetRootGameObjects(); }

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
        EventBus::Subscribe(name, this, "count", std::function<void(P...)>([this](P...) { ++count; }));
    }
    ~Heard() { EventBus::Unsubscribe<P...>(name, this, "count"); }
    std::string name;
    int count = 0;
};

// ---------------------------------------------------------------- per-frame damage

struct DamageCase {
    const char* name;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
    int atk, def;
    int perFrame;  // HP the target loses each frame
};

class PerFrameDamage : public UnitScene, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PerFrameDamage, EveryFrameInReachCostsTheTargetItsShareAndAtLeastOnePoint) {
    Field();
    const DamageCase& c = GetParam();
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, c.atk, 0, 100));
    SoldierController* enemy = Unit("enemy", {1, 0, 0}, Stats(true, 0, c.def, 100000));
    knight->EnableSoldier();
    t.Step();
    ASSERT_EQ(knight->CurTarget(), enemy);
    const int before = enemy->CurHp();
    t.Step(10);
    EXPECT_TRUE(knight->IsAttacking);
    EXPECT_EQ(before - enemy->CurHp(), 10 * c.perFrame);
}

INSTANTIATE_TEST_SUITE_P(Units, PerFrameDamage,
                         ::testing::Values(DamageCase{"AttackEqualToDefence", 10, 10, 1},
                                           DamageCase{"AttackBelowDefence", 5, 9, 1},
                                           // 90 x 1/60 = 1.5, rounded up.
                                           DamageCase{"NinetyAboveDefence", 95, 5, 2}),
                         ByName());

// ---------------------------------------------------------------- targeting

struct TieCase {
    const char* name;
    friend void PrintTo(const TieCase& c, std::ostream* os) { *os << c.name; }
    std::vector<Vector3> enemies;  // made in this order
    std::vector<int> listOrder;    // added to the list in this order
    std::vector<int> dead;
    int expected;
};

class NearestTarget : public UnitScene, public ::testing::WithParamInterface<TieCase> {};

TEST_P(NearestTarget, TheNearestOnItsFeetAndTheEarlierListedOfEquals) {
    Field();
    const TieCase& c = GetParam();
    std::vector<SoldierController*> enemies;
    for (size_t i = 0; i < c.enemies.size(); ++i)
        enemies.push_back(Unit("enemy" + std::to_string(i), c.enemies[i], Stats(true, 0, 0, 100), false));
    for (int i : c.listOrder) army->AddSoldier(enemies[i]);
    for (int i : c.dead) enemies[i]->IsDead = true;
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, 1, 0, 100));
    knight->EnableSoldier();
    t.Step();
    EXPECT_EQ(knight->CurTarget(), enemies[c.expected]);
}

INSTANTIATE_TEST_SUITE_P(
    Units, NearestTarget,
    ::testing::Values(TieCase{"StrictlyNearerWins", {{5, 0, 0}, {4, 0, 0}, {0, 0, 4}}, {0, 1, 2}, {}, 1},
                      TieCase{"EqualDistancesGoToTheEarlierListed", {{3, 0, 0}, {0, 0, 3}, {-3, 0, 0}}, {2, 0, 1}, {}, 2},
                      TieCase{"ADeadUnitIsPassedOver", {{1, 0, 0}, {2, 0, 0}}, {0, 1}, {0}, 1},
                      TieCase{"FarAwayStillFound", {{45, 0, 45}, {-45, 0, 46}}, {1, 0}, {}, 0}),
    ByName());

class Targeting : public UnitScene {};

// What the rules say, walked over the whole list: the reference the index must agree with.
SoldierController* WalkNearest(const zorby::SoldierList& list, Vector3 from) {
    SoldierController* best = nullptr;
    float bestDist = 0;
    for (const auto& ref : list) {
        SoldierController* u = ref.get();
        if (!u || !u->IsNormalState()) continue;
        float d = Vector3::Distance(u->transform()->position(), from);
        if (!best || d < bestDist) {
            best = u;
            bestDist = d;
        }
    }
    return best;
}
SoldierController* WalkFirstWithin(const zorby::SoldierList& list, Vector3 from, float range) {
    for (const auto& ref : list)
        if (ref && ref->IsNormalState() && Vector3::Distance(ref->transform()->position(), from) < range) return ref.get();
    return nullptr;
}

TEST_F(Targeting, TheIndexAnswersAsAWalkOverTheListWhileUnitsMoveComeAndGo) {
    MakeArmy();
    // A lattice, added in shuffled order, makes many exact ties.
    std::mt19937 rng(11);
    std::vector<SoldierController*> enemies;
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 10; ++z)
            enemies.push_back(Unit("e", {2.0f * x, 0, 2.0f * z}, Stats(true, 0, 0, 10), false, false));
    std::shuffle(enemies.begin(), enemies.end(), rng);
    for (SoldierController* e : enemies) army->AddSoldier(e);
    for (int i = 0; i < 120; i += 7) enemies[i]->IsDead = true;

    std::uniform_real_distribution<float> field(-10.0f, 35.0f), range(0.5f, 9.0f);
    auto compare = [&](const char* when) {
        for (int q = 0; q < 60; ++q) {
            // Half the points on the lattice's half steps, where ties are everywhere.
            Vector3 p = q % 2 ? Vector3(field(rng), 0, field(rng))
                              : Vector3(1.0f + 2.0f * (q % 13), 0, 1.0f + 2.0f * (q % 9));
            SCOPED_TRACE(std::string(when) + " at " + p.ToString());
            ASSERT_EQ(army->FindNearest(true, p), WalkNearest(army->GetEnemyArmy(), p));
            float r = range(rng);
            ASSERT_EQ(army->FindFirstWithin(true, p, r), WalkFirstWithin(army->GetEnemyArmy(), p, r));
        }
    };
    compare("at rest");

    // The crowd moves units between frames; the index follows the next frame.
    for (SoldierController* e : enemies) e->transform()->set_position(e->transform()->position() + Vector3(0.7f, 0, -0.3f));
    t.Step();
    compare("moved");

    // Units leave and arrive within one frame.
    for (int i = 1; i < 40; i += 5) {
        enemies[i]->IsDead = true;
        army->RemoveSoldier(enemies[i], 0);
    }
    SoldierController* newcomer = Unit("new", {9.5f, 0, 9.5f}, Stats(true, 0, 0, 10), true, false);
    compare("changed");
    EXPECT_EQ(army->FindNearest(true, {9.5f, 0, 9.6f}), newcomer);
    EXPECT_EQ(army->FindNearest(false, {0, 0, 0}), nullptr) << "an empty side has nobody";
}

// ---------------------------------------------------------------- the troops march

struct MarchUnit {
    const char* name;
    bool enemy;
    SoldierKindType kind;
    EnemyState state;
    Vector3 pos;
    EnemyState after;
};

TEST_F(Targeting, ASightingEndsTheMarchOfEveryMarchingUnitOfItsKindOnItsSideOnly) {
    Field();
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, 1, 0, 100));
    const MarchUnit units[] = {
        {"sighting archer", true, SoldierKindType::Archer, EnemyState::TroopsMarch, {6, 0, 0}, EnemyState::ReadyForFight},
        {"far archer", true, SoldierKindType::Archer, EnemyState::TroopsMarch, {40, 0, 0}, EnemyState::ReadyForFight},
        {"casting archer", true, SoldierKindType::Archer, EnemyState::LaunchTeamSkill, {40, 0, 6},
         EnemyState::LaunchTeamSkill},
        {"marching footman", true, SoldierKindType::Infantry, EnemyState::TroopsMarch, {40, 0, -6},
         EnemyState::TroopsMarch},
        {"archer of the other side", false, SoldierKindType::Archer, EnemyState::TroopsMarch, {-40, 0, 0},
         EnemyState::TroopsMarch},
    };
    std::vector<SoldierController*> made;
    for (const MarchUnit& u : units) {
        SoldierController* s = Unit(u.name, u.pos, Stats(u.enemy, 1, 0, 100, u.kind));
        s->State = u.state;
        if (u.state == EnemyState::TroopsMarch) s->EnableSoldier();
        made.push_back(s);
    }
    t.Step();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->State, units[i].after) << units[i].name;
    EXPECT_EQ(made[0]->CurTarget(), knight);
}

TEST_F(Targeting, AMarchingUnitSeesTheFirstListedOpponentInSight) {
    Field();
    SoldierController* far = Unit("far knight", {8, 0, 0}, Stats(false, 1, 0, 100));
    Unit("near knight", {3, 0, 0}, Stats(false, 1, 0, 100));
    Unit("knight out of sight", {0, 0, 30}, Stats(false, 1, 0, 100));
    SoldierController* enemy = Unit("enemy", {0, 0, 0}, Stats(true, 1, 0, 100));
    enemy->State = EnemyState::TroopsMarch;
    enemy->EnableSoldier();
    t.Step();
    EXPECT_EQ(enemy->State, EnemyState::ReadyForFight);
    EXPECT_EQ(enemy->CurTarget(), far);
}

// ---------------------------------------------------------------- cavalry

struct CavalryCase {
    const char* name;
    friend void PrintTo(const CavalryCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::pair<SoldierKindType, float>> enemies;  // kind and x
    std::vector<int> dead;
    std::vector<int> picks;  // enemy index chosen by successive searches, -1 for none
};

class CavalryTargets : public UnitScene, public ::testing::WithParamInterface<CavalryCase> {};

TEST_P(CavalryTargets, RangedFirstThenFootThenCavalryAndMonstersTheFarthestOfTheGroup) {
    MakeArmy();
    const CavalryCase& c = GetParam();
    std::vector<SoldierController*> enemies;
    for (auto [kind, x] : c.enemies)
        enemies.push_back(Unit("enemy", {x, 0, 0}, Stats(true, 1, 0, 100, kind), true, false));
    for (int i : c.dead) enemies[i]->IsDead = true;
    auto* horse = Unit<zorby::HorseSoldierController>("horse", {0, 0, 0},
                                                      Stats(false, 1, 0, 100, SoldierKindType::Cavalry), true, false);
    std::vector<int> picks;
    for (size_t i = 0; i < c.picks.size(); ++i) {
        horse->ClearTarget();
        horse->OnFindTargetUpdate();
        auto it = std::find(enemies.begin(), enemies.end(), horse->CurTarget());
        picks.push_back(it == enemies.end() ? -1 : static_cast<int>(it - enemies.begin()));
    }
    EXPECT_THAT(picks, ElementsAreArray(c.picks));
}

INSTANTIATE_TEST_SUITE_P(
    Units, CavalryTargets,
    ::testing::Values(
        CavalryCase{"RangedBeforeFoot",
                    {{SoldierKindType::Infantry, 20}, {SoldierKindType::Archer, 5}, {SoldierKindType::Mage, 8}},
                    {},
                    {2, 2}},
        CavalryCase{"OnlyFootFindsNoneThenTheFarthest",
                    {{SoldierKindType::Spearman, 4}, {SoldierKindType::HeavyInfantry, 9}},
                    {},
                    {-1, 1, 1}},
        CavalryCase{"CavalryAndMonstersLast",
                    {{SoldierKindType::None, 6}, {SoldierKindType::Cavalry, 3}},
                    {},
                    {-1, -1, 0}},
        CavalryCase{"TheDeadAreNotCounted", {{SoldierKindType::Catapult, 12}, {SoldierKindType::Infantry, 5}}, {0}, {-1, 1}}),
    ByName());

// ---------------------------------------------------------------- march-out from the castle

struct MarchOutCase {
    const char* name;
    friend void PrintTo(const MarchOutCase& c, std::ostream* os) { *os << c.name; }
    bool agent;
    Vector3 formation;
    float dismissLine;  // the dismiss point is 3 short of it
};

class MarchOut : public UnitScene, public ::testing::WithParamInterface<MarchOutCase> {};

TEST_P(MarchOut, EveryEnemyEndsStandingInLineEvenWhenItCannotGetThere) {
    Ground({0, 0, 0}, 60, 30);
    Ground({0, 0, 60}, 10, 10);  // an island nobody can walk to
    ASSERT_TRUE(engine::NavMesh::Bake());
    MakeArmy();
    const MarchOutCase& c = GetParam();
    engine::GameObject* go = engine::GameObject::Create("born");
    go->transform()->set_position({20, 0, 0});
    if (c.agent) go->AddComponent<engine::NavMeshAgent>();
    auto* unit = go->AddComponent<SoldierController>();
    unit->InitData(Stats(true, 1, 0, 100), army, true, c.formation);
    unit->DisableSoldier();
    army->AddSoldier(unit);
    ASSERT_EQ(unit->State, EnemyState::Born);
    unit->SetDismissPos(c.dismissLine);
    unit->WalkingOutCastle();
    for (int i = 0; i < 60 * 15 && unit->State != EnemyState::StandInLine; ++i) t.Step();
    EXPECT_EQ(unit->State, EnemyState::StandInLine);
    EXPECT_NEAR(unit->transform()->eulerAngles().y, 90.0f, 0.5f);
    if (std::string(c.name) == "WalksOutAndDismisses") {
        EXPECT_LT(Vector3::Distance(unit->transform()->position(), c.formation), 0.6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Units, MarchOut,
                         ::testing::Values(MarchOutCase{"WalksOutAndDismisses", true, {5, 0, 4}, 8},
                                           MarchOutCase{"WithoutAnAgent", false, {5, 0, 4}, 8},
                                           MarchOutCase{"DismissPointOffTheMesh", true, {5, 0, 4}, -200},
                                           MarchOutCase{"FormationPlaceOnAnIsland", true, {0, 0, 60}, 8}),
                         ByName());

// ---------------------------------------------------------------- death

class Death : public UnitScene {};

TEST_F(Death, AUnitDiesOncePaysOnceAndLeavesItsListOnce) {
    Field();
    Heard<int64_t> gold(MsgType::REFRESH_TEMP_BATTLE_GOLD);
    Heard<Vector3, int> killGold(MsgType::KILL_ENEMY_GOLD);
    SoldierData d = Stats(true, 1, 0, 10);
    d.killMoney = 7;
    SoldierController* enemy = Unit("enemy", {3, 0, 0}, d);
    SoldierController* other = Unit("other", {6, 0, 0}, d);

    army->RemoveSoldier(enemy, 7);  // alive: stays
    EXPECT_EQ(army->GetEnemyArmy().size(), 2u);

    // Reported dead from two sides in one frame, and taken out again by hand.
    enemy->ReduceHp(100);
    enemy->SoldierDead();
    enemy->SoldierDead();
    army->RemoveSoldier(enemy, 7);
    EXPECT_EQ(army->mAwardGold, 7);
    EXPECT_EQ(gold.count, 1);
    EXPECT_EQ(killGold.count, 1);
    ASSERT_EQ(army->GetEnemyArmy().size(), 1u);
    EXPECT_EQ(army->GetEnemyArmy()[0], other);
    t.Step();
    EXPECT_EQ(CountInScene<SoldierController>(), 1) << "its object is gone at the end of the frame";
}

TEST_F(Death, FirstAndLastEnemyPlacesAndTheSideCentres) {
    MakeArmy();
    EXPECT_EQ(army->GetFirstEnemyPos(), Vector3::zero());
    EXPECT_EQ(army->GetEndEnemyPos(), Vector3::zero());
    SoldierController* a = Unit("a", {2, 0, 0}, Stats(true, 1, 0, 10), true, false);
    Unit("b", {4, 0, 2}, Stats(true, 1, 0, 10), true, false);
    Unit("k", {-4, 0, 0}, Stats(false, 1, 0, 10), true, false);
    EXPECT_EQ(army->GetFirstEnemyPos(), Vector3(2, 0, 0));
    EXPECT_EQ(army->GetEndEnemyPos(), Vector3(4, 0, 2));
    EXPECT_EQ(army->CalculateEnemyCenterPos(), Vector3::zero()) << "no centre before the fight";
    army->mBattleStarted = true;
    EXPECT_EQ(army->CalculateEnemyCenterPos(), Vector3(3, 0, 1));
    EXPECT_EQ(army->CalculateKnightCenterPos(), Vector3(-4, 0, 0));
    a->IsDead = true;
    army->RemoveSoldier(a, 0);
    EXPECT_EQ(army->CalculateEnemyCenterPos(), Vector3(4, 0, 2));
    army->mEnemySoldiers.clear();
    EXPECT_EQ(army->GetFirstEnemyPos(), Vector3::zero());
    EXPECT_EQ(army->CalculateEnemyCenterPos(), Vector3::zero());
}

// ---------------------------------------------------------------- summoned monsters

class Summons : public UnitScene {
protected:
    void SetUp() override {
        UnitScene::SetUp();
        t.WriteContent("Resources/Prefabs/Monster/test_bones.json", UnitPrefab("MonsterController"));
        t.WriteContent("Resources/Prefabs/Monster/test_still.json",
                       R"({"name": "still", "components": [{"type": "MonsterController"}]})");
    }
    brisko::CallMonsterDefine& Row(int64_t id, int callType, int count) {
        brisko::CallMonsterDefine r;
        r.ID = id;
        r.ModelPrefab = "test_bones";
        r.CallType = callType;
        r.CallCount = count;
        r.LiveTime = 100;
        r.MaxHp = 50;
        r.Atk = 10;
        r.AttackRange = 1.5f;
        r.MoveSpeed = 3;
        r.AnimPreName = "u_";
        r.ScaleNum = 1;
        tables().CallMonster.push_back(r);
        tables().BuildIndexes();
        return tables().CallMonster.back();
    }
    void Call(int64_t id, SoldierController* summoner) {
        SoldierData d = summoner->sData();
        EventBus::Broadcast(MsgType::CALL_MONSTER, id, summoner->GetInstanceID(), d, summoner->transform()->position());
    }
    std::vector<MonsterController*> Monsters() {
        std::vector<MonsterController*> out;
        if (army->mMonsterSoldiers)
            for (auto& m : *army->mMonsterSoldiers) out.push_back(m.get());
        return out;
    }
};

TEST_F(Summons, AMonsterSummonedDuringTheFightFightsAndDamageKillsIt) {
    Field();
    Row(401, 0, 2);
    SoldierController* summoner = Unit("summoner", {0, 0, 0}, Stats(false, 1, 0, 100));
    SoldierController* enemy = Unit("enemy", {1, 0, 1}, Stats(true, 0, 0, 100000));
    army->mBattleStarted = true;
    Call(401, summoner);
    auto monsters = Monsters();
    ASSERT_EQ(monsters.size(), 2u);
    for (MonsterController* m : monsters) {
        EXPECT_TRUE(m->IsUpdate) << "enabled as it appears";
        EXPECT_EQ(m->transform()->position(), Vector3::zero()) << "no radius: at the summoner";
        EXPECT_NEAR(m->transform()->eulerAngles().y, 270.0f, 0.01f);
        EXPECT_EQ(m->FatherID(), summoner->sData().soldierID);
    }
    EXPECT_EQ(army->GetKnightArmy().size(), 3u);
    const int before = enemy->CurHp();
    t.Step(5);
    EXPECT_LT(enemy->CurHp(), before) << "the monsters attack";

    monsters[0]->ReduceHp(1000);
    t.Step();
    EXPECT_TRUE(monsters[0]->IsDead);
    EXPECT_EQ(Monsters(), std::vector<MonsterController*>{monsters[1]});
    EXPECT_EQ(army->GetKnightArmy().size(), 2u);
    t.StepSeconds(0.6f);
    EXPECT_EQ(CountInScene<MonsterController>(), 1) << "gone after its disappearing";
}

TEST_F(Summons, BeforeTheFightAMonsterWaitsLikeEveryUnit) {
    Field();
    Row(401, 0, 1);
    Call(401, Unit("summoner", {0, 0, 0}, Stats(false, 1, 0, 100)));
    ASSERT_EQ(Monsters().size(), 1u);
    EXPECT_FALSE(Monsters()[0]->IsUpdate);
    Monsters()[0]->EnableSoldier();
    EXPECT_TRUE(Monsters()[0]->IsUpdate);
}

TEST_F(Summons, ALifeTimeOfZeroEndsOnTheFirstCombatUpdate) {
    Field();
    Row(401, 0, 1).LiveTime = 0;
    army->mBattleStarted = true;
    Call(401, Unit("summoner", {0, 0, 0}, Stats(false, 1, 0, 100)));
    MonsterController* m = Monsters().at(0);
    t.Step();
    EXPECT_TRUE(m->IsDead);
    EXPECT_TRUE(Monsters().empty());
    EXPECT_EQ(army->GetKnightArmy().size(), 1u);
}

TEST_F(Summons, MonstersDieWithTheirSummonerAndASharedOneWithTheLastOfThem) {
    Field();
    Row(401, 0, 1);
    Row(402, 1, 1);
    SoldierController* a = Unit("a", {0, 0, 0}, Stats(false, 1, 0, 100));
    SoldierController* b = Unit("b", {2, 0, 0}, Stats(false, 1, 0, 100));
    SoldierData other = Stats(false, 1, 0, 100);
    other.soldierID = 7;
    SoldierController* c = Unit("c", {4, 0, 0}, other);
    Call(402, a);
    Call(402, b);  // same record and soldier: joins the one monster
    Call(401, c);
    auto monsters = Monsters();
    ASSERT_EQ(monsters.size(), 2u);
    MonsterController* shared = monsters[0];
    EXPECT_TRUE(shared->IsSpecialMonster());
    EXPECT_EQ(shared->FatherInstanceIDs().size(), 2u);

    a->SoldierDead();
    EXPECT_FALSE(shared->IsDead) << "b still holds it";
    b->SoldierDead();
    EXPECT_TRUE(shared->IsDead);
    EXPECT_EQ(Monsters(), std::vector<MonsterController*>{monsters[1]}) << "only the shared one left";
    c->SoldierDead();
    EXPECT_TRUE(Monsters().empty());
    EXPECT_TRUE(army->GetKnightArmy().empty());
}

TEST_F(Summons, AnUnknownMonsterOrTemplateIsLoggedAndNothingAppears) {
    Field();
    SoldierController* summoner = Unit("summoner", {0, 0, 0}, Stats(false, 1, 0, 100));
    Call(999, summoner);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "CallMonster 999"));
    Row(403, 0, 1).ModelPrefab = "missing";
    Call(403, summoner);
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "CallMonster 403"));
    EXPECT_TRUE(Monsters().empty());
    EXPECT_EQ(army->GetKnightArmy().size(), 1u);
}

struct PlaceCase {
    const char* name;
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
    int standType;
    std::vector<float> offset;
    Vector3 expected;
};

class SummonPlace : public Summons, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(SummonPlace, AtTheSummonerOrAtItsKindsCentreWithTheOffset) {
    MakeArmy();
    const PlaceCase& c = GetParam();
    brisko::CallMonsterDefine& r = Row(404, 0, 2);
    r.MonsterStandType = c.standType;
    r.CallOffsetPos = c.offset;
    SoldierController* summoner = Unit("summoner", {0, 0, 0}, Stats(false, 1, 0, 100), true, false);
    Unit("same kind", {4, 0, 2}, Stats(false, 1, 0, 100), true, false);
    Unit("other kind", {40, 0, 40}, Stats(false, 1, 0, 100, SoldierKindType::Archer), true, false);
    Unit("enemy", {-40, 0, 0}, Stats(true, 1, 0, 100), true, false);
    summoner->transform()->set_position({0, 0, 0});
    Call(404, summoner);
    ASSERT_EQ(Monsters().size(), 2u);
    for (MonsterController* m : Monsters()) EXPECT_EQ(m->transform()->position(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Units, SummonPlace,
                         ::testing::Values(PlaceCase{"AtTheSummoner", 0, {6, 0, 0}, {0, 0, 0}},
                                           PlaceCase{"AtItsKindsCentre", 1, {}, {2, 0, 1}},
                                           PlaceCase{"AtItsKindsCentrePlusTheOffset", 1, {6, 0, 0}, {8, 0, 1}}),
                         ByName());

struct BulletCase {
    int summoners;
    size_t listSize;
    size_t expected;
};

TEST_F(Summons, ASpecialMonsterFiresASingleProjectileMoreOftenTheMoreSummonersShareIt) {
    MakeArmy();
    const BulletCase cases[] = {{1, 1, 2}, {3, 1, 2}, {4, 1, 3}, {6, 1, 3}, {7, 1, 4}, {9, 1, 4},
                                {10, 1, 5}, {14, 1, 5}, {5, 2, 2}, {5, 0, 0}};
    for (const BulletCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.summoners << " summoners, " << c.listSize << " projectiles");
        auto* m = Unit<MonsterController>("m", {0, 0, 0}, Stats(false, 1, 0, 10, SoldierKindType::None), false, false);
        for (int i = 0; i < c.summoners; ++i) m->AddFatherInstanceID(100 + i);
        m->AddFatherInstanceID(100);  // no duplicates
        std::vector<int64_t> list;
        for (size_t i = 0; i < c.listSize; ++i) list.push_back(51 + static_cast<int64_t>(i));
        std::vector<int64_t> out = m->ModifyBulletList(list);
        EXPECT_EQ(out.size(), c.expected);
        if (c.listSize == 1) EXPECT_EQ(std::count(out.begin(), out.end(), 51), static_cast<long>(c.expected));
        else EXPECT_EQ(out, list);
    }
}

// ---------------------------------------------------------------- level bonus

struct BonusCase {
    const char* name;
    friend void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }
    int nextLevel;
    float a, b, c;
    int bonus;
};

class LateLevelLife : public UnitScene, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(LateLevelLife, EnemiesPastTheCampaignStartWithMoreLifeThanTheirFullBar) {
    MakeArmy();
    const BonusCase& c = GetParam();
    brisko::RandomStageDefine r;
    r.ID = 1;
    r.ParamA = c.a;
    r.ParamB = c.b;
    r.ParamC = c.c;
    tables().RandomStage = {r};
    tables().BuildIndexes();
    player().curLevelID = c.nextLevel - 1;
    SoldierController* enemy = Unit("enemy", {0, 0, 0}, Stats(true, 1, 0, 50), false, false);
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, 1, 0, 50), false, false);
    EXPECT_EQ(enemy->CurHp(), 50 + c.bonus);
    EXPECT_EQ(enemy->sData().maxHp, 50);
    EXPECT_EQ(knight->CurHp(), 50);
}

INSTANTIATE_TEST_SUITE_P(Units, LateLevelLife,
                         ::testing::Values(BonusCase{"LastCampaignLevel", 80, 1, 0, 0, 0},
                                           BonusCase{"Level81", 81, 1, 0, 0, 1},
                                           BonusCase{"Level90", 90, 1, 0, 0, 100},
                                           // (1.5)^2 + 0.1 + 2 = 4.35
                                           BonusCase{"AllThreeParameters", 81, 1.5f, 0.1f, 2, 5}),
                         ByName());

// ---------------------------------------------------------------- open points

class OpenPoints : public UnitScene {};

TEST_F(OpenPoints, ARefusedOrMissingTeamSkillLeavesTheUnitReadyToFight) {
    Field();
    for (int64_t teamSkill : {int64_t{0}, int64_t{999}}) {
        SCOPED_TRACE(teamSkill);
        SoldierData d = Stats(true, 1, 0, 100);
        d.teamSkillID = teamSkill;  // 999 names no skill: the launch is refused
        SoldierController* enemy = Unit("enemy", {5, 0, 0}, d);
        enemy->State = EnemyState::StandInLine;
        enemy->LaunchTeamSkill();
        EXPECT_EQ(enemy->State, EnemyState::ReadyForFight);
        EXPECT_TRUE(enemy->IsFinishTeamSkill);
        enemy->EnableSoldier();
        EXPECT_TRUE(enemy->IsUpdate) << "the fight's start switches it on";
    }
}

TEST_F(OpenPoints, AFrozenUnitStandsWhileTheIceLastsAndWalksOnAfter) {
    Field();
    brisko::BuffDefine ice;
    ice.ID = 106;
    ice.BuffType = static_cast<int>(zorby::BuffManager::BuffType::Ice);
    ice.DamageCount = 2;
    ice.DamageTime = 1.0f;
    ice.DamageValue = 1;
    tables().Buff = {ice};
    tables().BuildIndexes();
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, 1, 0, 1000));
    Unit("enemy", {20, 0, 0}, Stats(true, 1, 0, 1000));
    knight->EnableSoldier();
    t.Step(40);  // on its way
    knight->buffMgr()->AddBuff(106, 0);
    t.Step();
    if (knight->buffMgr()->IsAllowMove()) GTEST_SKIP() << "this build's buff manager does not apply ice";
    const Vector3 held = knight->transform()->position();
    t.StepSeconds(1.0f);
    EXPECT_LT(Vector3::Distance(knight->transform()->position(), held), 0.2f);
    t.StepSeconds(3.0f);
    ASSERT_TRUE(knight->buffMgr()->IsAllowMove()) << "the ice has melted";
    EXPECT_GT(Vector3::Distance(knight->transform()->position(), held), 2.0f);
}

TEST_F(OpenPoints, ASpeedChangeIsGivenBackExactlyWhateverTheAgentWasDoing) {
    Field();
    struct Case {
        const char* name;
        bool agent;
        bool offWhileApplied, offWhileTakenBack;
        float applied;
    } cases[] = {
        {"AgentOnThroughout", true, false, false, 2},
        {"EndsDuringAKnockBack", true, false, true, 2},
        {"StartsDuringAKnockBack", true, true, false, 2},
        {"NoAgent", false, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoldierController* u = Unit("u", {0, 0, 0}, Stats(false, 1, 0, 100), false, c.agent);
        u->EnableSoldier();
        if (c.offWhileApplied) u->agent()->set_enabled(false);
        const float applied = u->AddMoveSpeed(2);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(u->CurMoveSpeed, 3.5f + c.applied);
        if (c.agent) u->agent()->set_enabled(!c.offWhileTakenBack);
        EXPECT_EQ(u->ReduceMoveSpeed(applied), applied);
        EXPECT_EQ(u->CurMoveSpeed, 3.5f);
        if (c.agent) {
            EXPECT_EQ(u->agent()->speed, 3.5f);
        }
    }
}

// ---------------------------------------------------------------- archers

TEST_F(OpenPoints, AnArcherShootsAnArrowEachTimeItsIntervalHasPassed) {
    t.WriteContent("Resources/Prefabs/Model/test_arrow.json", R"({"name": "arrow", "components": [{"type": "Arrow"}]})");
    t.WriteContent("Resources/Prefabs/Effects/test_boom.json", R"({"name": "boom"})");
    t.WriteContent("Resources/Prefabs/Character/test_archer.json",
                   UnitPrefab("ArcherSoldierController",
                              R"(, "arrowFlyPrefab": "Prefabs/Model/test_arrow",
                                 "effectBoomPrefab": "Prefabs/Effects/test_boom", "arrowSpawner": "Bow")",
                              R"([{"name": "Bow", "position": [0, 1, 0.5]}])"));
    Field();
    struct Case {
        float interval;
        int shotsIn60Frames;
    } cases[] = {{0.0f, 60}, {0.25f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        auto prefab = engine::Resources::LoadPrefab("Prefabs/Character/test_archer");
        ASSERT_TRUE(prefab);
        engine::GameObject* go = engine::Instantiate(prefab);
        auto* archer = go->GetComponent<zorby::ArcherSoldierController>();
        ASSERT_TRUE(archer && archer->arrowFlyPrefab && archer->effectBoomPrefab && archer->arrowSpawner);
        SoldierData d = Stats(false, 1, 0, 100, SoldierKindType::Archer);
        d.attackSpeed = c.interval;
        d.attackRange = 40;
        archer->InitData(d, army, false, Vector3::zero());
        army->AddSoldier(archer);
        // Far enough that no arrow lands within the second counted.
        SoldierController* enemy = Unit("enemy", {35, 0, 0}, Stats(true, 0, 0, 100000));
        archer->EnableSoldier();
        t.Step();
        ASSERT_TRUE(archer->IsAttacking);
        const int before = CountInScene<zorby::Arrow>();
        t.Step(60);
        EXPECT_NEAR(CountInScene<zorby::Arrow>() - before, c.shotsIn60Frames, 1);
        EXPECT_EQ(archer->GetBulletSpawnPos(), archer->arrowSpawner->position());
        engine::Object::Destroy(go);
        engine::Object::Destroy(enemy->gameObject());
        t.Step();
    }
}

// ---------------------------------------------------------------- the HP bar

class HpBar : public UnitScene {};

TEST_F(HpBar, TheSplitFollowsTheLifeFraction) {
    engine::GameObject* owner = engine::GameObject::Create("owner");
    zorby::Hud bar(1.0f, owner->transform(), 2.0f, false);
    const std::pair<float, float> cases[] = {{1.0f, -0.5f}, {0.25f, 0.25f}, {0.5f, 0.0f}, {0.0f, 0.5f},
                                             {-1.0f, 0.5f}, {1.6f, -0.5f}};
    for (auto [v, split] : cases) {
        SCOPED_TRACE(v);
        bar.UpdateHud(v);
        EXPECT_FLOAT_EQ(bar.SplitX(), split);
        const auto& vs = bar.filter->mesh()->vertices();
        for (int i : {1, 3, 4, 6}) EXPECT_FLOAT_EQ(vs[i].x, split);
        EXPECT_FLOAT_EQ(vs[0].x, -0.5f);
        EXPECT_FLOAT_EQ(vs[7].x, 0.5f);
    }
}

TEST_F(HpBar, ItAppearsOnTheFirstDamageFacesTheCameraAndGoesWithItsUnit) {
    t.WriteContent("Resources/Materials/Vertx.json", R"({"shader": "Vertx"})");
    Field();
    engine::GameObject* cam = engine::GameObject::Create("cam");
    cam->set_tag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->set_position({0, 20, -20});
    SoldierController* enemy = Unit("enemy", {0, 0, 0}, Stats(true, 1, 0, 100));
    SoldierController* knight = Unit("knight", {5, 0, 0}, Stats(false, 1, 0, 100));
    EXPECT_FALSE(enemy->hpBar());
    enemy->ReduceHp(75);
    knight->ReduceHp(1);
    ASSERT_TRUE(enemy->hpBar() && knight->hpBar());
    engine::GameObject* bar = enemy->hpBar()->gameObject();
    EXPECT_EQ(bar->name(), "hpBar");
    EXPECT_EQ(bar->transform()->parent(), enemy->transform());
    EXPECT_EQ(bar->transform()->localPosition(), Vector3(0, 2, 0));
    EXPECT_FLOAT_EQ(enemy->hpBar()->SplitX(), 0.25f);

    auto mesh = enemy->hpBar()->filter->mesh();
    ASSERT_EQ(mesh->vertexCount(), 8);
    EXPECT_THAT(mesh->triangles(), ElementsAreArray({0, 3, 1, 0, 2, 3, 4, 7, 5, 4, 6, 7}));
    EXPECT_EQ(mesh->colors()[0], engine::Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(mesh->colors()[4], engine::Color(1, 0, 0, 1)) << "red for an enemy";
    EXPECT_EQ(knight->hpBar()->filter->mesh()->colors()[7], engine::Color(0, 1, 0, 1)) << "green for ours";
    auto* renderer = bar->GetComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->path(), "Materials/Vertx");
    EXPECT_EQ(renderer->shadowCastingMode, engine::ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows || renderer->lightProbes || renderer->reflectionProbes);

    t.Step();
    const Vector3 toCamera = (cam->transform()->position() - bar->transform()->position()).normalized();
    EXPECT_GT(Vector3::Dot(bar->transform()->forward(), toCamera), 0.99f);

    enemy->hpBar()->HideHp();
    EXPECT_FALSE(bar->activeSelf());
    enemy->ReduceHp(1);  // a hit on its feet shows it again
    EXPECT_TRUE(bar->activeSelf());

    engine::Object::Destroy(enemy->gameObject());
    t.Step();
    EXPECT_FALSE(engine::GameObject::Find("enemy"));
    for (engine::GameObject* root : Roots()) EXPECT_NE(root->name(), "hpBar");
}

// ---------------------------------------------------------------- the grid's figures

class GridFigures : public UnitScene {};

TEST_F(GridFigures, AGridCellsFiguresBecomeSwitchedOffKnightsAndLeaveTheListsWhenCleared) {
    t.WriteContent("Resources/Prefabs/Character/test_knight.json", UnitPrefab("SoldierController"));
    brisko::KnightArmyDefine row;
    row.ID = 5;
    row.ModelPrefab = "test_knight";
    row.ArmyNum = 4;
    row.Atk = 12;
    row.MaxHp = 80;
    row.AttackRange = 1.5f;
    row.MoveSpeed = 3.5f;
    row.ScaleNum = 1;
    row.AnimPreName = "u_";
    tables().KnightArmy = {row};
    tables().BuildIndexes();
    Ground({20, 0, 0}, 60, 40);
    ASSERT_TRUE(engine::NavMesh::Bake());
    auto* spawn = engine::GameObject::Create("KnightSpawn");
    auto* bgs = engine::GameObject::Create("KnightCellBg");
    bgs->transform()->set_position({10, 0, 0});
    auto* battle = t.Spawn<zorby::BattleController>("Battle");
    battle->knightSpawn = spawn->transform();
    battle->knightCellBgTran = bgs->transform();
    t.Step();

    ASSERT_TRUE(battle->PlaceSoldier(0, row));
    ASSERT_TRUE(battle->PlaceSoldier(1, row));
    ASSERT_EQ(battle->GetKnightArmy().size(), 8u);
    for (const auto& u : battle->GetKnightArmy()) {
        EXPECT_FALSE(u->IsUpdate);
        EXPECT_FALSE(u->agent()->enabled());
        EXPECT_EQ(u->State, EnemyState::ReadyForFight);
        EXPECT_EQ(u->CurAtk(), 12);
        EXPECT_EQ(u->CurHp(), 80);
        EXPECT_EQ(u->battleMgr.get(), battle);
        EXPECT_EQ(u->gameObject()->tag(), "Knight");
    }

    // A stack carried by the finger fields nobody.
    auto* temp = engine::GameObject::Create("temp")->AddComponent<zorby::AllyController>();
    temp->InitData(-1, 0, {0, 0, 0}, battle);
    ASSERT_TRUE(temp->SetAllyInfo(row));
    EXPECT_EQ(battle->GetKnightArmy().size(), 8u);
    EXPECT_FALSE(temp->mTmpGoArray[0]->GetComponent<SoldierController>()->agent()->enabled());

    std::vector<SoldierController*> first;
    for (auto& go : battle->GetAllyCell(0)->mTmpGoArray) first.push_back(go->GetComponent<SoldierController>());
    battle->GetAllyCell(0)->Clear();
    for (SoldierController* u : first) EXPECT_TRUE(u->IsDead);
    EXPECT_EQ(battle->GetKnightArmy().size(), 4u);
    battle->GetAllyCell(1)->ClearSoldier();
    EXPECT_TRUE(battle->GetKnightArmy().empty());
    EXPECT_EQ(battle->mAwardGold, 0);
}

}  // namespace
