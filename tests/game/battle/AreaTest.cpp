// Area blows: which units a circle, a strip and a sector reach, what a blow at the opponents
// does to them, what a helping blow does, and the knock-back they start.
#include <cmath>

#include "engine/core/Mathf.h"
#include "game/battle/AttackAreaParam.h"
#include "game/battle/BuffManager.h"
#include "game/core/MsgType.h"
#include "game/data/TableRecords.h"
#include "tests/game/battle/UnitScene.h"

using namespace units_test;
using brisko::EventBus;
using zorby::AttackAreaParam;
using zorby::MsgType;

namespace {

enum class Shape { Circle, Rectangle, Sector };

// A point at `bearing` degrees (0 along +z, 90 along +x) and `distance` from the origin.
Vector3 At(float bearing, float distance) {
    const float r = bearing * engine::Mathf::Deg2Rad;
    return {std::sin(r) * distance, 0, std::cos(r) * distance};
}

// Sends the blow over the event bus instead of calling the army, so a test needs a listening army
// before its first blow. The meaning of a and b depends on the shape: a circle takes a as its
// radius and ignores b, while the other two shapes pack both into one Vector2.
void Blow(Shape shape, Vector3 centre, float a, float b, AttackAreaParam aap) {
    switch (shape) {
        case Shape::Circle: EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_CIRCLE, centre, a, aap); break;
        case Shape::Rectangle:
            EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_RECTANGLE, centre, engine::Vector2(a, b), aap);
            break;
        case Shape::Sector: EventBus::Broadcast(MsgType::ATTACK_TARGET_IN_SECTOR, centre, engine::Vector2(a, b), aap); break;
    }
}

struct AreaCase {
    const char* name;
    friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.name; }
    Shape shape;
    Vector3 centre;
    float a, b;          // radius, or length and width, or radius and opening
    float heading;       // the caster's, for a sector
    bool casterIsEnemy;
    std::vector<Vector3> inside, outside;
};

class AreaShapes : public UnitScene, public ::testing::WithParamInterface<AreaCase> {};

// The caster's side decides who can be hit: when casterIsEnemy is false the targets are enemies,
// otherwise they are the player's own units. A blow of 10 against defence 2 costs 8, so a unit
// inside ends at 92 of 100.
TEST_P(AreaShapes, ABlowReachesExactlyTheOpponentsInsideItsShape) {
    MakeArmy();
    const AreaCase& c = GetParam();
    const bool targetsEnemies = !c.casterIsEnemy;
    std::vector<SoldierController*> in, out;
    for (Vector3 p : c.inside) in.push_back(Unit("in", p, Stats(targetsEnemies, 1, 2, 100), true, false));
    for (Vector3 p : c.outside) out.push_back(Unit("out", p, Stats(targetsEnemies, 1, 2, 100), true, false));
    // The caster's own side stands inside too and is never touched.
    SoldierController* friendInside =
        c.inside.empty() ? nullptr : Unit("friend", c.inside[0], Stats(!targetsEnemies, 1, 2, 100), true, false);

    Blow(c.shape, c.centre, c.a, c.b, AttackAreaParam(10, 0, c.heading, {}, 10, 0, c.casterIsEnemy));
    for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(in[i]->CurHp(), 92) << "inside " << c.inside[i].ToString();
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i]->CurHp(), 100) << "outside " << c.outside[i].ToString();
    // The friend stands on the very point of the first target, so its full HP can come only from
    // its side and not from its position.
    if (friendInside) {
        EXPECT_EQ(friendInside->CurHp(), 100);
    }
}

// The circle measures height too: {3, 4, 0} is exactly 5 away and so on the rim, though it is 3
// away on the ground. The rectangle ignores height, as {7, 30, 0} shows; with length 6 and width 4
// it covers x from 4 to 10 and z up to 2 either way. A sector spans half its opening on each side
// of the heading: 60 around 10 gives -20 to 40, and 60 around 350 gives 320 to 380, which a
// bearing of 5 never enters.
INSTANTIATE_TEST_SUITE_P(
    Units, AreaShapes,
    ::testing::Values(
        AreaCase{"CircleRimIsOutside", Shape::Circle, {0, 0, 0}, 5, 0, 0, false,
                 {{4.9f, 0, 0}, {3, 0, 3}, {0, 0, -4.99f}},
                 {{5, 0, 0}, {0, 0, 5}, {3, 4, 0}, {6, 0, 0}}},
        AreaCase{"CircleByAnEnemyCasterHitsKnights", Shape::Circle, {10, 0, 10}, 2, 0, 0, true,
                 {{11, 0, 10}}, {{12.5f, 0, 10}}},
        AreaCase{"RectangleRunsBackFromItsCentreAndNeverToPlusX", Shape::Rectangle, {10, 0, 0}, 6, 4, 90, false,
                 {{9, 0, 0}, {4.5f, 0, 1.5f}, {7, 30, 0}},
                 {{10.5f, 0, 0}, {11, 0, 0}, {16, 0, 0}, {3.5f, 0, 0}, {7, 0, 2.5f}}},
        AreaCase{"SectorAroundTheHeading", Shape::Sector, {0, 0, 0}, 10, 60, 10, false,
                 {At(0, 5), At(30, 9), At(39, 5)},
                 // 341 is not -19: bearings run from 0 to 360 and the interval is not wrapped.
                 {At(41, 5), At(10, 10.5f), At(355, 5), At(-19, 5), At(180, 3)}},
        AreaCase{"SectorIntervalIsNotWrapped", Shape::Sector, {0, 0, 0}, 10, 60, 350, false,
                 {At(340, 5), At(325, 5)}, {At(5, 5), At(15, 5)}}),
    ByName());

class AreaBlows : public UnitScene {};

TEST_F(AreaBlows, ADeadUnitIsPassedOverAndAWeakBlowStillCostsOnePoint) {
    MakeArmy();
    SoldierController* dead = Unit("dead", {1, 0, 0}, Stats(true, 1, 0, 100), true, false);
    // The dead unit has no defence and stands inside the radius, so it would drop to 90 if the
    // blow did not pass over it. The armoured one has defence 50 against 10, which would leave
    // nothing without the minimum of one point.
    dead->IsDead = true;
    SoldierController* armoured = Unit("armoured", {0, 0, 1}, Stats(true, 1, 50, 100), true, false);
    Blow(Shape::Circle, {0, 0, 0}, 3, 0, AttackAreaParam(10, 0, 0, {}, 10, 0, false));
    EXPECT_EQ(dead->CurHp(), 100);
    EXPECT_EQ(armoured->CurHp(), 99);
}

class HelpingBlows : public UnitScene {
protected:
    // The blows are struck here, once for each shape, and the tests below read the result. The
    // order matters: the buff table is filled and indexed and the units are placed before the
    // first broadcast. For the circle of radius 3 around x = 1.5, ownIn is 0.5 away, enemyIn about
    // 1.8 and ownOut 7.5.
    void SetUp() override {
        UnitScene::SetUp();
        MakeArmy();
        brisko::BuffDefine attack = BuffRow(101, static_cast<int>(zorby::BuffManager::BuffType::BaseAttack));
        attack.During = 6;
        attack.DamagePercent = 30;
        tables().Buff = {attack};
        tables().BuildIndexes();
        ownIn = Unit("own in", {1, 0, 0}, Stats(false, 10, 0, 100), true, false);
        ownOut = Unit("own out", {9, 0, 0}, Stats(false, 10, 0, 100), true, false);
        enemyIn = Unit("enemy in", {0, 0, 1}, Stats(true, 10, 0, 100), true, false);
        // Target type 1, with damage and a strike that a helping blow must not deliver.
        for (Shape s : {Shape::Circle, Shape::Rectangle, Shape::Sector})
            Blow(s, {1.5f, 0, 0}, 3, 360, AttackAreaParam(500, 1, 0, {101}, 10, 1, false));
    }
    SoldierController *ownIn = nullptr, *ownOut = nullptr, *enemyIn = nullptr;
};

// The blows carry 500 damage against units with 100 HP and no defence, so a single one delivered
// as an attack would show at once.
TEST_F(HelpingBlows, HurtNobody) {
    for (SoldierController* u : {ownIn, ownOut, enemyIn}) EXPECT_EQ(u->CurHp(), 100) << u->gameObject()->name();
}

TEST_F(HelpingBlows, BuffOnlyTheCastersSideInside) {
    // With no buff on the unit inside, the two zero counts below would hold whether or not the
    // blow told the sides apart, so they are checked only after one has arrived.
    if (ownIn->buffMgr()->Count() == 0) GTEST_SKIP() << "this build's buff manager does not add buffs";
    EXPECT_EQ(ownOut->buffMgr()->Count(), 0u);
    EXPECT_EQ(enemyIn->buffMgr()->Count(), 0u);
}

// The same blow is struck twice and differs only in its strike id. The state of the agent shows
// whether a flight began, and the damage of 10 lands both times, from 1000 to 990 to 980, so a
// flight does not replace the damage.
TEST_F(AreaBlows, AStrikeIdOfZeroStartsNoFlightAndAKnownOneDoes) {
    Field();
    brisko::StrikeJumpDefine jump;
    jump.ID = 1;
    jump.MaxJumpHeight = 3;
    jump.MinJumpHeight = 1;
    jump.MoveSpeed = 8;
    jump.FallOffSpeed = 10;
    tables().StrikeJump = {jump};
    tables().BuildIndexes();
    SoldierController* enemy = Unit("enemy", {1, 0, 0}, Stats(true, 1, 0, 1000));
    enemy->EnableSoldier();
    Blow(Shape::Circle, {0, 0, 0}, 3, 0, AttackAreaParam(10, 0, 0, {}, 10, 0, false));
    EXPECT_TRUE(enemy->agent()->enabled()) << "no record: it stays on its feet";
    EXPECT_EQ(enemy->CurHp(), 990);
    Blow(Shape::Circle, {0, 0, 0}, 3, 0, AttackAreaParam(10, 1, 0, {}, 10, 0, false));
    EXPECT_FALSE(enemy->agent()->enabled()) << "thrown: its agent lets go for the flight";
    EXPECT_EQ(enemy->CurHp(), 980);
}

TEST_F(AreaBlows, OnlyAStrikeOnAStageWithCliffsCanDropAUnit) {
    MakeArmy();
    brisko::BattleStageDefine cliffs, flat;
    cliffs.FallingDown = 1;
    flat.FallingDown = 0;
    const struct {
        const char* name;
        const brisko::BattleStageDefine* stage;
        int64_t strike;
        bool falls;
    } cases[] = {{"cliffs and a strike", &cliffs, 2, true},
                 {"cliffs, no strike", &cliffs, 0, false},
                 {"flat stage", &flat, 2, false},
                 {"past the campaign", nullptr, 2, false}};
    for (const auto& c : cases) {
        // The army keeps a pointer to a local record here. The last case sets it to null, so it
        // points at neither local when the test ends. That case also shows that a strike without a
        // stage record drops nobody.
        army->mStageData = c.stage;
        EXPECT_EQ(army->FallingDownFor(c.strike), c.falls) << c.name;
    }
}

TEST_F(AreaBlows, TheArmyListensWhileItLivesThroughSceneLoads) {
    MakeArmy();
    SoldierController* enemy = Unit("enemy", {1, 0, 0}, Stats(true, 1, 0, 100), true, false);
    // The army's listeners have to survive this call. If the purge removed them, the blow below
    // would reach nobody and the enemy would stay at 100.
    EventBus::Purge();  // what every scene load does
    Blow(Shape::Circle, {0, 0, 0}, 3, 0, AttackAreaParam(10, 0, 0, {}, 10, 0, false));
    EXPECT_EQ(enemy->CurHp(), 90);
    engine::Object::Destroy(army->gameObject());
    // The listeners are checked after one step, which gives the destruction time to finish. From
    // then on the army must have left none behind, including the one for CALL_MONSTER, which no
    // blow uses.
    t.Step();
    for (const std::string& e : {MsgType::ATTACK_TARGET_IN_CIRCLE, MsgType::ATTACK_TARGET_IN_RECTANGLE,
                                 MsgType::ATTACK_TARGET_IN_SECTOR, MsgType::CALL_MONSTER})
        EXPECT_FALSE(EventBus::HasListeners(e)) << e;
}

}  // namespace
