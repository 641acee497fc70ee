// Summoned monsters: where they appear, how many, when they fight, how they die (with their
// summoners, their life time or damage), shared monsters and their projectile counts.
#include <algorithm>

#include "game/battle/MonsterController.h"
#include "game/core/MsgType.h"
#include "gmock/gmock.h"
#include "tests/game/battle/UnitScene.h"

using namespace units_test;
using brisko::EventBus;
using zorby::MonsterController;
using zorby::MsgType;

namespace {

// ---------------------------------------------------------------- summoned monsters

class Summons : public UnitScene {
protected:
    void SetUp() override {
        UnitScene::SetUp();
        t.WriteContent("Resources/Prefabs/Monster/test_bones.json", UnitPrefab("MonsterController"));
        t.WriteContent("Resources/Prefabs/Monster/test_still.json",
                       R"({"name": "still", "components": [{"type": "MonsterController"}]})");
    }
    // Adds one summon record and rebuilds the indexes, so that the new id can be looked up. The
    // life time of 100 is long enough to stay out of the way of tests about other causes of death.
    // Use the returned reference before adding another row, as a further push_back may move the
    // records.
    brisko::CallMonsterDefine& Row(int64_t id, int callType, int count) {
        auto r = UnitRow<brisko::CallMonsterDefine>(id, "test_bones");
        r.CallType = callType;
        r.CallCount = count;
        r.LiveTime = 100;
        r.MaxHp = 50;
        tables().CallMonster.push_back(r);
        tables().BuildIndexes();
        return tables().CallMonster.back();
    }
    // Sends the summon message with a copy of the summoner's data and its current position. The
    // tests look for the monsters straight after it, without a step, so the handling has to stay
    // synchronous.
    void Call(int64_t id, SoldierController* summoner) {
        SoldierData d = summoner->sData();
        EventBus::Broadcast(MsgType::CALL_MONSTER, id, summoner->GetInstanceID(), d, summoner->transform()->position());
    }
    std::vector<MonsterController*> Monsters() {
        std::vector<MonsterController*> out;
        // The list can be null, which counts as no monsters. The result is a snapshot: a monster
        // that dies later stays in it, which lets a test hold on to one after the army has dropped
        // it.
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
    // Set before the call: the same call without it leaves the monster waiting, as the next test
    // shows.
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

    // 1000 is far above the record's 50 life. The army drops the dead monster after one step, but
    // its object stays a while to disappear, so the scene count is taken 0.6 s later.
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

// Zero is a real life time, not a sign for no limit: the monster is gone from both lists after one
// step and the summoner alone remains.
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

// The monster of call type 1 keeps a list of its summoners and dies when the last one leaves it.
// The deaths here pass on to the monsters inside SoldierDead, with no step between the call and
// the checks.
TEST_F(Summons, MonstersDieWithTheirSummonerAndASharedOneWithTheLastOfThem) {
    Field();
    Row(401, 0, 1);
    Row(402, 1, 1);
    SoldierController* a = Unit("a", {0, 0, 0}, Stats(false, 1, 0, 100));
    SoldierController* b = Unit("b", {2, 0, 0}, Stats(false, 1, 0, 100));
    SoldierData other = Stats(false, 1, 0, 100);
    // Another soldier id and another record keep c's monster apart from the shared one, so three
    // calls give two monsters.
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

// Two failures with the same outcome: 999 has no record, and 403 has one whose prefab cannot be
// loaded. The log names the record id in both cases.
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
    // The centre is the mean over the units of the summoner's side and kind: (0, 0, 0) and (4, 0,
    // 2) give (2, 0, 1). The archer and the enemy stand far off, so counting either by mistake
    // would shift the result plainly.
    SoldierController* summoner = Unit("summoner", {0, 0, 0}, Stats(false, 1, 0, 100), true, false);
    Unit("same kind", {4, 0, 2}, Stats(false, 1, 0, 100), true, false);
    Unit("other kind", {40, 0, 40}, Stats(false, 1, 0, 100, SoldierKindType::Archer), true, false);
    Unit("enemy", {-40, 0, 0}, Stats(true, 1, 0, 100), true, false);
    summoner->transform()->set_position({0, 0, 0});
    Call(404, summoner);
    ASSERT_EQ(Monsters().size(), 2u);
    for (MonsterController* m : Monsters()) EXPECT_EQ(m->transform()->position(), c.expected);
}

// Stand type 0 ignores the offset of 6, while type 1 adds it to the centre: 2 + 6 = 8 in x.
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

// A single projectile is repeated 2 + (n - 1) / 3 times for n summoners, in whole numbers and at
// most 5: 4 summoners give 3, and 14 would give 6 but stay at 5. A list of two projectiles or none
// comes back as it was.
TEST_F(Summons, ASpecialMonsterFiresASingleProjectileMoreOftenTheMoreSummonersShareIt) {
    MakeArmy();
    const BulletCase cases[] = {{1, 1, 2}, {3, 1, 2}, {4, 1, 3}, {6, 1, 3}, {7, 1, 4}, {9, 1, 4},
                                {10, 1, 5}, {14, 1, 5}, {5, 2, 2}, {5, 0, 0}};
    for (const BulletCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.summoners << " summoners, " << c.listSize << " projectiles");
        auto* m = Unit<MonsterController>("m", {0, 0, 0}, Stats(false, 1, 0, 10, SoldierKindType::None), false, false);
        for (int i = 0; i < c.summoners; ++i) m->AddFatherInstanceID(100 + i);
        // Were this id counted twice, 3 summoners would count as 4 and give 3 projectiles instead
        // of 2.
        m->AddFatherInstanceID(100);  // no duplicates
        std::vector<int64_t> list;
        for (size_t i = 0; i < c.listSize; ++i) list.push_back(51 + static_cast<int64_t>(i));
        std::vector<int64_t> out = m->ModifyBulletList(list);
        EXPECT_EQ(out.size(), c.expected);
        if (c.listSize == 1) EXPECT_EQ(std::count(out.begin(), out.end(), 51), static_cast<long>(c.expected));
        else EXPECT_EQ(out, list);
    }
}

}  // namespace
