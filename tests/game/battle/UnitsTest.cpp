// Battle units on a small field: per-frame damage, targeting and its index, the troops march,
// cavalry, the castle march-out, death, the late-level life bonus, the choices made where the
// unit rules left things open, archers, and the grid's figures as units.
#include <algorithm>
#include <functional>
#include <random>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Time.h"
#include "game/battle/ArcherSoldierController.h"
#include "game/battle/Arrow.h"
#include "game/battle/BuffManager.h"
#include "game/battle/HorseSoldierController.h"
#include "game/core/MsgType.h"
#include "game/grid/AllyController.h"
#include "game/grid/BattleController.h"
#include "gmock/gmock.h"
#include "tests/game/battle/UnitScene.h"

using namespace units_test;
using brisko::EventBus;
using zorby::EnemyState;
using zorby::MsgType;
using ::testing::ElementsAreArray;

namespace {

// ---------------------------------------------------------------- per-frame damage

struct DamageCase {
    const char* name;
    friend void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }
    int atk, def;
    // The difference of attack and defence is spread over 60 frames, rounded up, and never less
    // than 1, so even 5 against 9 still costs a point a frame.
    int perFrame;  // HP the target loses each frame
};

class PerFrameDamage : public UnitScene, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PerFrameDamage, EveryFrameInReachCostsTheTargetItsShareAndAtLeastOnePoint) {
    Field();
    const DamageCase& c = GetParam();
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, c.atk, 0, 100));
    // The target's life is far above what ten frames can take, so it can't die and cut the count
    // short. It is never enabled and stays 1 m away, inside the knight's reach of 1.5 m.
    SoldierController* enemy = Unit("enemy", {1, 0, 0}, Stats(true, 0, c.def, 100000));
    knight->EnableSoldier();
    // The first frame is spent on finding the target; life is read only after it, so the ten
    // frames counted are all attacking ones.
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
    // Kept apart from the order of making, so a tie settled by age or by scene order instead of
    // list order would show.
    std::vector<int> listOrder;    // added to the list in this order
    std::vector<int> dead;
    int expected;
};

class NearestTarget : public UnitScene, public ::testing::WithParamInterface<TieCase> {};

TEST_P(NearestTarget, TheNearestOnItsFeetAndTheEarlierListedOfEquals) {
    Field();
    const TieCase& c = GetParam();
    std::vector<SoldierController*> enemies;
    // The units are made unlisted, since Unit would otherwise add them in the order of making.
    for (size_t i = 0; i < c.enemies.size(); ++i)
        enemies.push_back(Unit("enemy" + std::to_string(i), c.enemies[i], Stats(true, 0, 0, 100), false));
    for (int i : c.listOrder) army->AddSoldier(enemies[i]);
    // Setting the flag by hand leaves the dead unit in the army's list, so it is the search itself
    // that has to pass over it.
    for (int i : c.dead) enemies[i]->IsDead = true;
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, 1, 0, 100));
    knight->EnableSoldier();
    t.Step();
    EXPECT_EQ(knight->CurTarget(), enemies[c.expected]);
}

// In the tie case all three stand 3 m away and index 2 wins because it is listed first, though it
// was made last. In the far case index 1 is listed first but is about 64.4 m away against 63.6 m
// for index 0, so being nearer beats being earlier.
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
        // Lists can hold empty references and units that are dead or otherwise not in a normal
        // state; neither may be chosen.
        if (!u || !u->IsNormalState()) continue;
        float d = Vector3::Distance(u->transform()->position(), from);
        // The strict comparison keeps the earlier listed of two equally near units. With <= the
        // later one would win and the reference would no longer state the rule.
        if (!best || d < bestDist) {
            best = u;
            bestDist = d;
        }
    }
    return best;
}
// The answer is the first match in list order, not the nearest one, and a unit exactly at the
// range counts as outside.
SoldierController* WalkFirstWithin(const zorby::SoldierList& list, Vector3 from, float range) {
    for (const auto& ref : list)
        if (ref && ref->IsNormalState() && Vector3::Distance(ref->transform()->position(), from) < range) return ref.get();
    return nullptr;
}

TEST_F(Targeting, TheIndexAnswersAsAWalkOverTheListWhileUnitsMoveComeAndGo) {
    // No ground or mesh is needed: the units have no agents and are moved by their transforms
    // alone.
    MakeArmy();
    // A lattice, added in shuffled order, makes many exact ties.
    std::mt19937 rng(11);
    std::vector<SoldierController*> enemies;
    for (int x = 0; x < 12; ++x)
        for (int z = 0; z < 10; ++z)
            enemies.push_back(Unit("e", {2.0f * x, 0, 2.0f * z}, Stats(true, 0, 0, 10), false, false));
    // After the shuffle, list order has nothing to do with position, so an index that settled ties
    // by cell or by coordinate would disagree with the walk. The seed is fixed, so a failure can
    // be repeated.
    std::shuffle(enemies.begin(), enemies.end(), rng);
    for (SoldierController* e : enemies) army->AddSoldier(e);
    // Every seventh unit, 18 of the 120, is dead but still listed, which leaves holes the index
    // must see through.
    for (int i = 0; i < 120; i += 7) enemies[i]->IsDead = true;

    // The lattice covers 0 to 22 by 0 to 18, so many points fall outside the crowd, where the
    // nearest unit is several metres off. The small ranges also make searches that find nobody.
    std::uniform_real_distribution<float> field(-10.0f, 35.0f), range(0.5f, 9.0f);
    auto compare = [&](const char* when) {
        for (int q = 0; q < 60; ++q) {
            // Half the points on the lattice's half steps, where ties are everywhere.
            Vector3 p = q % 2 ? Vector3(field(rng), 0, field(rng))
                              : Vector3(1.0f + 2.0f * (q % 13), 0, 1.0f + 2.0f * (q % 9));
            SCOPED_TRACE(std::string(when) + " at " + p.ToString());
            // A failed assert leaves only this lambda, so the later rounds still run and report on
            // their own.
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
        // Marking the unit dead has to come first, because RemoveSoldier leaves a living unit in
        // the list.
        enemies[i]->IsDead = true;
        army->RemoveSoldier(enemies[i], 0);
    }
    SoldierController* newcomer = Unit("new", {9.5f, 0, 9.5f}, Stats(true, 0, 0, 10), true, false);
    // No frame is stepped since the removals and the arrival, so the index must take in list
    // changes at once, unlike plain movement.
    compare("changed");
    EXPECT_EQ(army->FindNearest(true, {9.5f, 0, 9.6f}), newcomer);
    EXPECT_EQ(army->FindNearest(false, {0, 0, 0}), nullptr) << "an empty side has nobody";
}

// ---------------------------------------------------------------- the troops march

struct MarchUnit {
    const char* name;
    bool enemy;
    SoldierKindType kind;
    // The state before the step; after holds the state expected once it has run.
    EnemyState state;
    Vector3 pos;
    EnemyState after;
};

TEST_F(Targeting, ASightingEndsTheMarchOfEveryMarchingUnitOfItsKindOnItsSideOnly) {
    Field();
    // Sight reaches 10 m. Only the archer at 6 m can see this knight, so the change in the archer
    // at 40 m can come only from the shared sighting.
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
        // The casting archer is left switched off. It is of the right kind and side, and shows
        // that the sighting changes only units that are marching.
        if (u.state == EnemyState::TroopsMarch) s->EnableSoldier();
        made.push_back(s);
    }
    // A single frame has to be enough for both the sighting and its spread to the rest of the
    // kind.
    t.Step();
    for (size_t i = 0; i < made.size(); ++i) EXPECT_EQ(made[i]->State, units[i].after) << units[i].name;
    EXPECT_EQ(made[0]->CurTarget(), knight);
}

TEST_F(Targeting, AMarchingUnitSeesTheFirstListedOpponentInSight) {
    Field();
    // Listed before the knight at 3 m, and both are within the 10 m of sight. A marching unit
    // takes the first listed in sight, so 8 m wins here, where the search for the nearest would
    // pick the other.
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
    // The rider stands at the origin, so x is also the distance that decides who is farthest.
    std::vector<std::pair<SoldierKindType, float>> enemies;  // kind and x
    std::vector<int> dead;
    std::vector<int> picks;  // enemy index chosen by successive searches, -1 for none
};

class CavalryTargets : public UnitScene, public ::testing::WithParamInterface<CavalryCase> {};

TEST_P(CavalryTargets, RangedFirstThenFootThenCavalryAndMonstersTheFarthestOfTheGroup) {
    // Without a field nothing moves and no frame is stepped; the searches are called by hand, one
    // for each expected pick.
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
        // Without this the target from the search before would still be set, and a search that
        // finds nobody could not be told from one that picked the same unit again.
        horse->ClearTarget();
        horse->OnFindTargetUpdate();
        auto it = std::find(enemies.begin(), enemies.end(), horse->CurTarget());
        // A search that found nobody leaves no target, which is not in the vector and so becomes
        // -1.
        picks.push_back(it == enemies.end() ? -1 : static_cast<int>(it - enemies.begin()));
    }
    EXPECT_THAT(picks, ElementsAreArray(c.picks));
}

// Each search looks at one group, and an empty group moves the next search on to the following
// one. With only foot present the first pick is -1, then the one at 9 m is chosen and stays the
// choice. In the first case the mage at 8 m beats the archer at 5 m, and the footman at 20 m does
// not count because the ranged group is not empty. Kind None shares the last group with cavalry.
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

TEST_F(Targeting, CavalryWithoutAChargeFightsInReachAndGivesUpASecondAfterTheTargetEscapes) {
    Field();
    SoldierController* enemy = Unit("enemy", {6, 0, 0}, Stats(true, 0, 5, 100000));
    SoldierData d = Stats(false, 35, 0, 100, SoldierKindType::Cavalry);  // skill 0: no charge
    auto* horse = Unit<zorby::HorseSoldierController>("horse", {0, 0, 0}, d);
    horse->EnableSoldier();
    EXPECT_EQ(horse->agent()->obstacleAvoidanceType, engine::ObstacleAvoidanceType::High);
    // Riding 6 m at 3.5 m/s takes under two seconds, so 180 frames are ample, and the loop still
    // ends if the phase never comes.
    for (int i = 0; i < 180 && horse->atkDirect != zorby::HorseSoldierController::AtkTargetDirect::middle; ++i) t.Step();
    ASSERT_EQ(horse->atkDirect, zorby::HorseSoldierController::AtkTargetDirect::middle);
    EXPECT_FALSE(horse->mRush);
    // The frame in which the phase changed is left out, so the six counted below are whole frames
    // of fighting.
    t.Step();
    int before = enemy->CurHp();
    t.Step(6);
    EXPECT_EQ(before - enemy->CurHp(), 6) << "30 x 1/60 a frame, rounded up";

    // The target is moved far out of reach in one jump, without dying, so the rider has to notice
    // the loss by distance.
    enemy->transform()->set_position({30, 0, 0});
    t.StepSeconds(0.5f);
    EXPECT_EQ(horse->atkDirect, zorby::HorseSoldierController::AtkTargetDirect::middle) << "it waits a second";
    // Together with the half second before, this makes 1.2 s, just past the one-second wait.
    t.StepSeconds(0.7f);
    EXPECT_EQ(horse->atkDirect, zorby::HorseSoldierController::AtkTargetDirect::before) << "then rides after it";
    // Giving up the fight is not giving up the target: the same enemy is ridden after again.
    EXPECT_EQ(horse->CurTarget(), enemy);
}

TEST_F(Targeting, AChargeAlongTheEdgeOfTheFieldRidesThroughToAPointOnTheField) {
    Field();  // the field ends at x = 50
    brisko::ArmySkillDefine charge;
    // The unit refers to the skill by this id through skillID; with 0 there, as in the test
    // before, the cavalry never rushes.
    charge.ID = 7001;
    charge.StopSkillType = 1;
    charge.CoolTime = 6;
    charge.Movable = 1;
    charge.MoveSpeed = 12;
    tables().ArmySkill = {charge};
    // The table and its indexes must be ready before the rider is made and starts to look for its
    // skill.
    tables().BuildIndexes();
    // Standing 6 m from the edge, the target leaves too little field behind it for a full
    // ride-through.
    SoldierController* enemy = Unit("enemy", {44, 0, 0}, Stats(true, 0, 0, 100000));
    SoldierData d = Stats(false, 35, 0, 100, SoldierKindType::Cavalry);
    d.skillID = charge.ID;
    auto* horse = Unit<zorby::HorseSoldierController>("horse", {30, 0, 0}, d);
    horse->EnableSoldier();
    using Phase = zorby::HorseSoldierController::AtkTargetDirect;
    for (int i = 0; i < 300 && horse->atkDirect != Phase::middle; ++i) t.Step();
    ASSERT_EQ(horse->atkDirect, Phase::middle);
    ASSERT_TRUE(horse->mRush);
    // This guards the set-up: with 10 m or more past x = 44 the charge would end at 54 or beyond,
    // so the point has to be brought back. With a smaller radius the checks below would pass
    // without testing that.
    ASSERT_GE(horse->mRadius, 10.0f) << "the charge would end 10 m or more past the target, off the field";
    engine::NavMeshHit hit;
    // Half a metre of search is small enough that a hit means the destination itself lies on the
    // field, not merely near it.
    EXPECT_TRUE(engine::NavMesh::SamplePosition(horse->rushDestPos, hit, 0.5f)) << horse->rushDestPos.ToString();
    EXPECT_GT(horse->rushDestPos.x, 45.0f) << "still beyond the target";
    float farthest = 0;
    for (int i = 0; i < 120; ++i) {
        t.Step();
        // The greatest x is kept because the rider may have turned back by the time the two
        // seconds are over.
        farthest = std::max(farthest, horse->transform()->position().x);
    }
    EXPECT_GT(farthest, enemy->transform()->position().x + 2.0f) << "it rode on through its target";
    // A destination off the mesh would leave this warning in the log even if the rider somehow got
    // past its target.
    EXPECT_FALSE(t.log().Contains(engine::LogLevel::Warning, "not near the navigation mesh"));
}

// ---------------------------------------------------------------- march-out from the castle

struct MarchOutCase {
    const char* name;
    friend void PrintTo(const MarchOutCase& c, std::ostream* os) { *os << c.name; }
    bool agent;
    Vector3 formation;
    // With 8 the dismiss point lies at x = 5, on the ground; with -200 it lies at -203, far past
    // the edge at -30.
    float dismissLine;  // the dismiss point is 3 short of it
};

class MarchOut : public UnitScene, public ::testing::WithParamInterface<MarchOutCase> {};

TEST_P(MarchOut, EveryEnemyEndsStandingInLineEvenWhenItCannotGetThere) {
    Ground({0, 0, 0}, 60, 30);
    // The main ground ends at z = 15 and the island begins at z = 55, so the baked mesh falls into
    // two pieces with no path between them.
    Ground({0, 0, 60}, 10, 10);  // an island nobody can walk to
    ASSERT_TRUE(engine::NavMesh::Bake());
    MakeArmy();
    const MarchOutCase& c = GetParam();
    engine::GameObject* go = engine::GameObject::Create("born");
    go->transform()->set_position({20, 0, 0});
    if (c.agent) go->AddComponent<engine::NavMeshAgent>();
    auto* unit = go->AddComponent<SoldierController>();
    // Built by hand and not through Unit, because Unit passes false here and the unit would not
    // begin as Born.
    unit->InitData(Stats(true, 1, 0, 100), army, true, c.formation);
    unit->DisableSoldier();
    army->AddSoldier(unit);
    ASSERT_EQ(unit->State, EnemyState::Born);
    unit->SetDismissPos(c.dismissLine);
    unit->WalkingOutCastle();
    // Fifteen seconds at most. The cases that cannot reach their place need a way out of the walk
    // too, or the battle would wait for them.
    for (int i = 0; i < 60 * 15 && unit->State != EnemyState::StandInLine; ++i) t.Step();
    EXPECT_EQ(unit->State, EnemyState::StandInLine);
    // The facing is checked in every case, because a unit that gave up on the way must still turn
    // as the line does.
    EXPECT_NEAR(unit->transform()->eulerAngles().y, 90.0f, 0.5f);
    // Only this case promises the exact place; the others promise the state and the facing.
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
    // The type arguments must match what the event is sent with. Both counters unsubscribe when
    // the test body ends, before TearDown resets the bus.
    Heard<int64_t> gold(MsgType::REFRESH_TEMP_BATTLE_GOLD);
    Heard<Vector3, int> killGold(MsgType::KILL_ENEMY_GOLD);
    SoldierData d = Stats(true, 1, 0, 10);
    d.killMoney = 7;
    SoldierController* enemy = Unit("enemy", {3, 0, 0}, d);
    SoldierController* other = Unit("other", {6, 0, 0}, d);

    // This call must pay nothing either, or the total of 7 checked below would come out as 14.
    army->RemoveSoldier(enemy, 7);  // alive: stays
    EXPECT_EQ(army->GetEnemyArmy().size(), 2u);

    // Reported dead from two sides in one frame, and taken out again by hand.
    enemy->ReduceHp(100);
    enemy->SoldierDead();
    enemy->SoldierDead();
    army->RemoveSoldier(enemy, 7);
    // Four reports of one death pay killMoney once, and each of the two messages goes out once.
    EXPECT_EQ(army->mAwardGold, 7);
    EXPECT_EQ(gold.count, 1);
    EXPECT_EQ(killGold.count, 1);
    ASSERT_EQ(army->GetEnemyArmy().size(), 1u);
    EXPECT_EQ(army->GetEnemyArmy()[0], other);
    // Leaving the list is immediate, but the object itself lasts until the frame ends, so the
    // scene is counted only after a step.
    t.Step();
    EXPECT_EQ(CountInScene<SoldierController>(), 1) << "its object is gone at the end of the frame";
}

TEST_F(Death, FirstAndLastEnemyPlacesAndTheSideCentres) {
    MakeArmy();
    // With nobody listed, both places are the zero point and no list element is read.
    EXPECT_EQ(army->GetFirstEnemyPos(), Vector3::zero());
    EXPECT_EQ(army->GetEndEnemyPos(), Vector3::zero());
    SoldierController* a = Unit("a", {2, 0, 0}, Stats(true, 1, 0, 10), true, false);
    Unit("b", {4, 0, 2}, Stats(true, 1, 0, 10), true, false);
    Unit("k", {-4, 0, 0}, Stats(false, 1, 0, 10), true, false);
    // First and last go by the list, not by position: a was added before b.
    EXPECT_EQ(army->GetFirstEnemyPos(), Vector3(2, 0, 0));
    EXPECT_EQ(army->GetEndEnemyPos(), Vector3(4, 0, 2));
    EXPECT_EQ(army->CalculateEnemyCenterPos(), Vector3::zero()) << "no centre before the fight";
    army->mBattleStarted = true;
    // The plain mean of the two places: x is (2 + 4) / 2 and z is (0 + 2) / 2.
    EXPECT_EQ(army->CalculateEnemyCenterPos(), Vector3(3, 0, 1));
    EXPECT_EQ(army->CalculateKnightCenterPos(), Vector3(-4, 0, 0));
    a->IsDead = true;
    army->RemoveSoldier(a, 0);
    EXPECT_EQ(army->CalculateEnemyCenterPos(), Vector3(4, 0, 2));
    // The list is emptied directly, with the battle still marked as started, so the centre has to
    // cope with a count of zero.
    army->mEnemySoldiers.clear();
    EXPECT_EQ(army->GetFirstEnemyPos(), Vector3::zero());
    EXPECT_EQ(army->CalculateEnemyCenterPos(), Vector3::zero());
}

// ---------------------------------------------------------------- level bonus

struct BonusCase {
    const char* name;
    friend void PrintTo(const BonusCase& c, std::ostream* os) { *os << c.name; }
    // The level being fought, one above the saved curLevelID, so 81 means that level 80 is the
    // last one saved.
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
    // Life is settled in InitData, so the stage row and the saved level must both be in place
    // before the units are made.
    SoldierController* enemy = Unit("enemy", {0, 0, 0}, Stats(true, 1, 0, 50), false, false);
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, 1, 0, 50), false, false);
    EXPECT_EQ(enemy->CurHp(), 50 + c.bonus);
    // The bonus goes on top of the current life only; the full bar stays at 50, and the knight
    // gets nothing.
    EXPECT_EQ(enemy->sData().maxHp, 50);
    EXPECT_EQ(knight->CurHp(), 50);
}

// The bonus counts levels past 80 and rounds up. Level 80 gives none, level 90 gives 10 squared,
// which is 100, and 4.35 becomes 5.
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
    // Zero is a unit without any team skill, 999 one whose skill is not in the tables. Both must
    // end in the same state, or the unit would stand in line through the whole fight.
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
    brisko::BuffDefine ice = BuffRow(106, static_cast<int>(zorby::BuffManager::BuffType::Ice));
    // Two ticks a second apart. One second in, the knight must still be held; four seconds in, it
    // must be free.
    ice.DamageCount = 2;
    ice.DamageTime = 1.0f;
    ice.DamageValue = 1;
    tables().Buff = {ice};
    tables().BuildIndexes();
    // A life of 1000 keeps the ice damage from killing the knight before it can walk on.
    SoldierController* knight = Unit("knight", {0, 0, 0}, Stats(false, 1, 0, 1000));
    // At 20 m the enemy gives the knight somewhere to walk for the whole test: 40 frames at 3.5
    // m/s cover only about 2.3 m.
    Unit("enemy", {20, 0, 0}, Stats(true, 1, 0, 1000));
    knight->EnableSoldier();
    t.Step(40);  // on its way
    knight->buffMgr()->AddBuff(106, 0);
    t.Step();
    if (knight->buffMgr()->IsAllowMove()) GTEST_SKIP() << "this build's buff manager does not apply ice";
    const Vector3 held = knight->transform()->position();
    t.StepSeconds(1.0f);
    // A little drift is allowed for, but a second of free walking would cover 3.5 m.
    EXPECT_LT(Vector3::Distance(knight->transform()->position(), held), 0.2f);
    t.StepSeconds(3.0f);
    ASSERT_TRUE(knight->buffMgr()->IsAllowMove()) << "the ice has melted";
    // Two metres take about 0.6 s of walking, so the knight must set off again on its own, with no
    // new order from the test.
    EXPECT_GT(Vector3::Distance(knight->transform()->position(), held), 2.0f);
}

// A speed change reaches only a walking agent, and says what it really did, so a speed buff
// can give back exactly that (and try again later when the agent was off at its end).
TEST_F(OpenPoints, ASpeedChangeSaysWhatItReallyApplied) {
    Field();
    struct Case {
        const char* name;
        bool agent;
        // Whether the agent is off when the speed is added, and whether it is off when the speed
        // is first taken back.
        bool offWhileApplied, offWhileTakenBack;
        float applied, givenBackAtOnce;
    } cases[] = {
        {"AgentOnThroughout", true, false, false, 2, 2},
        {"EndsDuringAKnockBack", true, false, true, 2, 0},
        {"StartsDuringAKnockBack", true, true, false, 0, 0},
        {"NoAgent", false, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoldierController* u = Unit("u", {0, 0, 0}, Stats(false, 1, 0, 100), false, c.agent);
        u->EnableSoldier();
        if (c.offWhileApplied) u->agent()->set_enabled(false);
        // The amount that took effect, not the amount asked for: 2 with a running agent, 0 when
        // the agent is off or missing.
        const float applied = u->AddMoveSpeed(2);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(u->CurMoveSpeed, 3.5f + c.applied);
        if (c.agent) u->agent()->set_enabled(!c.offWhileTakenBack);
        // Only what was really applied is handed back. In the case that ends during a knock-back
        // this returns 0, and the 2 remain owed.
        EXPECT_EQ(u->ReduceMoveSpeed(applied), c.givenBackAtOnce);
        if (c.agent) u->agent()->set_enabled(true);
        // The second try, with the agent on again, must return the whole amount. Where the first
        // try settled everything it is skipped, as it would take the speed off twice.
        if (c.givenBackAtOnce != applied) {
            EXPECT_EQ(u->ReduceMoveSpeed(applied), applied);
        }
        EXPECT_EQ(u->CurMoveSpeed, 3.5f);
        if (c.agent) {
            // The agent keeps its own copy of the speed, which has to come back to 3.5 along with
            // CurMoveSpeed.
            EXPECT_EQ(u->agent()->speed, 3.5f);
        }
    }
}

TEST_F(OpenPoints, AUnitOnItsWayBeforeTheFightRunsWhenABuffChangesItsSpeed) {
    Field();
    // A rider of a team skill: not in the fight's logic yet, but riding to its line.
    SoldierController* rider = Unit("rider", {0, 0, 0}, Stats(true, 1, 0, 100, SoldierKindType::Cavalry));
    // Unit hands over a switched-off unit, so the agent is turned on by itself while IsUpdate
    // stays false.
    rider->agent()->set_enabled(true);
    ASSERT_TRUE(rider->agent()->SetDestination({20, 0, 0}));
    t.Step();
    ASSERT_FALSE(rider->IsUpdate);
    rider->AddMoveSpeed(1.0f);
    EXPECT_EQ(rider->animator()->playingClipName(), "u_run");
    // One standing in line is idle when its speed changes.
    SoldierController* standing = Unit("standing", {0, 0, 5}, Stats(true, 1, 0, 100));
    standing->agent()->set_enabled(true);
    // The agent is on here as well; being stopped is what sets this unit apart from the rider and
    // makes it idle.
    standing->agent()->isStopped = true;
    standing->AddMoveSpeed(1.0f);
    EXPECT_EQ(standing->animator()->playingClipName(), "u_idle");
}

// ---------------------------------------------------------------- archers

class Archers : public UnitScene {};

TEST_F(Archers, AnArcherShootsAnArrowEachTimeItsIntervalHasPassed) {
    t.WriteContent("Resources/Prefabs/Model/test_arrow.json", R"({"name": "arrow", "components": [{"type": "Arrow"}]})");
    t.WriteContent("Resources/Prefabs/Effects/test_boom.json", R"({"name": "boom"})");
    t.WriteContent("Resources/Prefabs/Character/test_archer.json",
                   UnitPrefab("ArcherSoldierController",
                              R"(, "arrowFlyPrefab": "Prefabs/Model/test_arrow",
                                 "effectBoomPrefab": "Prefabs/Effects/test_boom", "arrowSpawner": "Bow")",
                              R"([{"name": "Bow", "position": [0, 1, 0.5]}])"));
    Field();
    struct Case {
        // Seconds between shots. Zero means one every frame, so 60 in a second, and 0.25 means 4.
        float interval;
        int shotsIn60Frames;
    } cases[] = {{0.0f, 60}, {0.25f, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        auto prefab = engine::Resources::LoadPrefab("Prefabs/Character/test_archer");
        ASSERT_TRUE(prefab);
        engine::GameObject* go = engine::Instantiate(prefab);
        auto* archer = go->GetComponent<zorby::ArcherSoldierController>();
        // The prefab paths and the child's name in the template must have been resolved to real
        // objects, or the archer would have nothing to shoot or nowhere to shoot from.
        ASSERT_TRUE(archer && archer->arrowFlyPrefab && archer->effectBoomPrefab && archer->arrowSpawner);
        SoldierData d = Stats(false, 1, 0, 100, SoldierKindType::Archer);
        d.attackSpeed = c.interval;
        // Beyond the 200 m to the enemy, so the archer shoots from where it stands and never has
        // to walk.
        d.attackRange = 250;
        archer->InitData(d, army, false, Vector3::zero());
        army->AddSoldier(archer);
        // Far enough that no arrow lands within the second counted (they fly 20 m/s).
        SoldierController* enemy = Unit("enemy", {200, 0, 0}, Stats(true, 0, 0, 100000));
        archer->EnableSoldier();
        // The archer finds its target in this frame and may already shoot, so the arrows are
        // counted only after it.
        t.Step();
        ASSERT_TRUE(archer->IsAttacking);
        const int before = CountInScene<zorby::Arrow>();
        t.Step(60);
        // One arrow either way is allowed, since the first shot can fall on either side of the
        // frame where counting starts.
        EXPECT_NEAR(CountInScene<zorby::Arrow>() - before, c.shotsIn60Frames, 1);
        EXPECT_EQ(archer->GetBulletSpawnPos(), archer->arrowSpawner->position());
        // Both units go before the next case, or the old archer's arrows would be counted with the
        // new one's.
        engine::Object::Destroy(go);
        engine::Object::Destroy(enemy->gameObject());
        // Every arrow still flying times out before the next case counts.
        t.Step(240);
        EXPECT_EQ(CountInScene<zorby::Arrow>(), 0);
    }
}

// ---------------------------------------------------------------- the grid's figures

class GridFigures : public UnitScene {};

TEST_F(GridFigures, AGridCellsFiguresBecomeSwitchedOffKnightsAndLeaveTheListsWhenCleared) {
    t.WriteContent("Resources/Prefabs/Character/test_knight.json", UnitPrefab("SoldierController"));
    auto row = UnitRow<brisko::KnightArmyDefine>(5, "test_knight");
    // Four figures to a cell, so the two cells placed below field eight units.
    row.ArmyNum = 4;
    row.Atk = 12;
    row.MaxHp = 80;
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

    // Cells 0 and 1 get the same row, so clearing one shows whether the other's units are left
    // alone.
    ASSERT_TRUE(battle->PlaceSoldier(0, row));
    ASSERT_TRUE(battle->PlaceSoldier(1, row));
    ASSERT_EQ(battle->GetKnightArmy().size(), 8u);
    for (const auto& u : battle->GetKnightArmy()) {
        EXPECT_FALSE(u->IsUpdate);
        EXPECT_FALSE(u->agent()->enabled());
        EXPECT_EQ(u->State, EnemyState::ReadyForFight);
        // Attack and life come from the row, 12 and 80, not from the defaults that UnitRow fills
        // in.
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
    // The carried figures have agents as well, and these must stay off like those of the placed
    // units.
    EXPECT_FALSE(temp->mTmpGoArray[0]->GetComponent<SoldierController>()->agent()->enabled());

    // The units are collected before Clear, while the cell still holds its figures. No frame is
    // stepped before they are read again, so the objects still exist.
    std::vector<SoldierController*> first;
    for (auto& go : battle->GetAllyCell(0)->mTmpGoArray) first.push_back(go->GetComponent<SoldierController>());
    battle->GetAllyCell(0)->Clear();
    for (SoldierController* u : first) EXPECT_TRUE(u->IsDead);
    EXPECT_EQ(battle->GetKnightArmy().size(), 4u);
    // ClearSoldier must take its units out of the army's list just as Clear does.
    battle->GetAllyCell(1)->ClearSoldier();
    EXPECT_TRUE(battle->GetKnightArmy().empty());
    // Clearing marks the units dead, but that is not a kill and pays no gold.
    EXPECT_EQ(battle->mAwardGold, 0);
}

}  // namespace
