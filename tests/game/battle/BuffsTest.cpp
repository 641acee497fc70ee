// Buffs on real units: the unit's per-frame update drives its buff manager, the buffs change
// the unit through its own stat calls. Stacking, the stat arithmetic both ways, the ticking
// rules, effects and sounds, the refused ids with their log lines, the end of a unit and of a
// battle, and the choices on freezing, shielding and speed.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/battle/BuffManager.h"
#include "game/battle/Buffs.h"
#include "game/battle/SoldierController.h"
#include "game/core/EventBus.h"
#include "game/data/DataManager.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"
#include "gtest/gtest.h"
#include "tests/engine/audio/WavWriter.h"

using brisko::BuffDefine;
using engine::Vector3;
using namespace zorby;
using Type = BuffManager::BuffType;

namespace {

// Game time that one step covers at time scale 1. TickTiming multiplies it by the scale to turn
// frame counts back into seconds.
constexpr float kFrame = engine::Time::kFixedStep;
constexpr int kNoAdd = 0, kAdd = 1;
// The path without the Resources folder and the extension. SetUp adds both when it writes the
// clip, while the buff record and the sound manager use this short form, so the three must stay in
// agreement.
constexpr const char* kBuffSound = "Sound/Skill/buff";

int T(Type t) { return static_cast<int>(t); }

// Case tables print by their names in failure messages.
template <class C>
    requires requires(const C& c) { c.name; }
// Accepts any type with a name member. It must stay in the same namespace as the case structs,
// because gtest finds PrintTo by the namespace of its argument.
void PrintTo(const C& c, std::ostream* os) {
    *os << c.name;
}

// A record with the timing and amounts a case needs; the rest stays empty.
BuffDefine Record(int64_t id, Type type, float during, int count, float time, float value, int pct, int overlay = kNoAdd) {
    // Two ways of lasting share this helper. Stat buffs are given during and a count of 0; ticking
    // buffs are given count and time, with during usually 0. BodyScale uses both: it grows by its
    // ticks and lives for during.
    BuffDefine r;
    r.ID = id;
    r.BuffType = T(type);
    r.During = during;
    r.DamageCount = count;
    r.DamageTime = time;
    r.DamageValue = value;
    r.DamagePercent = pct;
    r.Overlay = overlay;
    return r;
}

// The expected numbers in the case tables are worked out from these values, for example 50 % of
// defence 3 or 40 % of speed 5. Changing one here means working those tables out again.
SoldierData Stats() {
    SoldierData d;
    d.atk = 10;
    d.def = 3;
    d.maxHp = 100;
    d.moveSpeed = 5.0f;
    d.originScale = 1.0f;
    return d;
}

class BuffsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        brisko::EventBus::Reset();
        t.WriteContent("Resources/Prefabs/Effects/FX_Test.json",
                       R"({"name": "FX_Test", "components": [{"type": "DelayDisable"}]})");
        zorby_test::WavSpec tenSeconds;
        // Far longer than a test waits, so a clip that has fallen silent after about a second was
        // stopped and did not run out by itself.
        tenSeconds.frames = 80000;
        t.WriteContent(std::string("Resources/") + kBuffSound + ".wav", zorby_test::MakeWav(tenSeconds));
        // The save manager is a singleton that outlives each test. Some tests switch the sound off
        // or raise the level, and the defaults set here keep those changes out of the next test.
        auto& save = brisko::SaveManager::Instance();
        save.file.reset();
        save.Init();
        save.playerConfig.DefaultValue();
        save.globalConfig.DefaultValue();
        brisko::SoundManager::Instance().InitAudioSound();
    }
    void TearDown() override {
        // The tables hang on a singleton as well, so they are dropped here; a test that needs
        // records has to install its own.
        brisko::DataManager::Instance().csvData.reset();
        brisko::EventBus::Reset();
    }

    // Replaces the whole data set, so a second call drops the records of the first. The indexes
    // are built before the tables are handed over, and a test calls this before it adds a buff,
    // because AddBuff looks its record up by id.
    static void Tables(std::vector<BuffDefine> buffs, std::vector<brisko::RandomStageDefine> random = {}) {
        auto tables = std::make_unique<brisko::TableData>();
        tables->Buff = std::move(buffs);
        tables->RandomStage = std::move(random);
        tables->BuildIndexes();
        brisko::DataManager::Instance().csvData = std::move(tables);
    }

    // A unit as the battle sets one up: agent (when it walks), attach node, record.
    SoldierController* Unit(SoldierData data = Stats(), bool walks = false) {
        // The agent is added before the controller and the attach node is set before InitData, so
        // the unit finds both in place when it is set up. The position is not the origin, which
        // lets the effect tests tell "where the unit stands" from a default position.
        auto* go = engine::GameObject::Create("Unit");
        go->transform()->set_position({4, 0, -2});
        go->transform()->set_localScale(Vector3::one() * data.originScale);
        if (walks) go->AddComponent<engine::NavMeshAgent>();
        auto* node = engine::GameObject::Create("effectNode");
        node->transform()->SetParent(go->transform(), false);
        node->transform()->set_localPosition({0, 1.5f, 0});
        auto* unit = go->AddComponent<SoldierController>();
        unit->effectAttachNode = node->transform();
        unit->InitData(data, nullptr, false, Vector3::zero());
        return unit;
    }

    // A unit carrying the one buff of record `r`, given with the caster attack `atk`.
    SoldierController* Carrying(const BuffDefine& r, int atk = 0) {
        Tables({r});
        SoldierController* unit = Unit();
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and so cannot
        // stand in a function that returns a pointer.
        EXPECT_TRUE(unit->buffMgr()->AddBuff(r.ID, atk));
        return unit;
    }
    // Returns a Ref so that a test can hold on to the effect after its buff is gone: the Ref turns
    // false once the object is destroyed. It is empty when the unit has no buffs or the first one
    // shows no effect.
    static engine::Ref<engine::GameObject> FirstEffect(const SoldierController* unit) {
        const auto& buffs = unit->buffMgr()->Buffs();
        return buffs.empty() ? nullptr : buffs.front()->Effect();
    }

    static bool SoundPlaying() {
        return brisko::SoundManager::Instance().IsPlaying(kBuffSound, brisko::SoundManager::AUDIO_FX_MUSK);
    }
    // Exact log lines at error level, in order.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        // Keeps error lines that begin with "BuffManager"; rfind with position 0 matches at the
        // start alone. Errors from other parts of the engine therefore do not disturb the exact
        // comparison.
        for (const auto& e : t.log().entries())
            if (e.level == engine::LogLevel::Error && e.message.rfind("BuffManager", 0) == 0) out.push_back(e.message);
        return out;
    }

    // Mutable so that the const Errors() can reach the log through it.
    mutable engine::testing::TestEngine t;
};

// ---- stacking ----

struct StackCase {
    const char* name;
    int first, second;  // overlay of the buff already active and of the one added on top
    bool stacks;
};

class BuffStacking : public BuffsTest, public ::testing::WithParamInterface<StackCase> {};

// The overlay of the buff being added decides, whatever the active one says: kAdd on kNoAdd
// stacks, kNoAdd on kAdd does not. Each buff gives 1 defence, so the record's 3 becomes 4 with one
// and 5 with two. After 2.1 seconds both are past their During of 2 and the defence is back at 3.
TEST_P(BuffStacking, SecondBuffOfATypeFollowsItsOwnOverlay) {
    const StackCase& c = GetParam();
    Tables({Record(1, Type::Defence, 2, 0, 0, 1, 0, c.first), Record(2, Type::Defence, 2, 0, 0, 1, 0, c.second)});
    SoldierController* unit = Unit();
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    t.Step();
    EXPECT_EQ(unit->buffMgr()->AddBuff(2, 0), c.stacks);
    EXPECT_EQ(unit->buffMgr()->Count(), c.stacks ? 2u : 1u);
    EXPECT_EQ(unit->CurDef(), c.stacks ? 5 : 4);
    t.StepSeconds(2.1f);  // every one of them ended
    EXPECT_EQ(unit->CurDef(), 3);
    EXPECT_FALSE(unit->buffMgr()->HasBuffID(T(Type::Defence)));
    EXPECT_TRUE(unit->buffMgr()->AddBuff(2, 0)) << "once the type is gone, any overlay is taken";
}

INSTANTIATE_TEST_SUITE_P(Overlay, BuffStacking,
                         ::testing::Values(StackCase{"NoAddOnNoAdd", kNoAdd, kNoAdd, false},
                                           StackCase{"AddOnNoAdd", kNoAdd, kAdd, true},
                                           StackCase{"NoAddOnAdd", kAdd, kNoAdd, false},
                                           StackCase{"AddOnAdd", kAdd, kAdd, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuffsTest, OtherTypesDoNotBlockANoAddBuffAndIdsTakeSerialsInListOrder) {
    Tables({Record(1, Type::BaseAttack, 3, 0, 0, 2, 0), Record(2, Type::Defence, 3, 0, 0, 2, 0),
            Record(3, Type::Cure, 0, 3, 1, 1, 0)});
    SoldierController* unit = Unit();
    // The list holds an id without a record and a zero between good ones. Neither stops the rest,
    // and neither uses up a serial: records 1, 2 and 3 get serials 1, 2 and 3 without a gap.
    unit->buffMgr()->AddMoreBuff({1, 999, 2, 0, 3}, 10);
    std::vector<int64_t> ids;
    std::vector<int> serials;
    for (const auto& b : unit->buffMgr()->Buffs()) {
        ids.push_back(b->BuffData().ID);
        serials.push_back(b->BuffSrl());
    }
    EXPECT_EQ(ids, (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(serials, (std::vector<int>{1, 2, 3}));
    // HasBuffID is asked with the number of a type, not with the ID of a record, despite its name.
    // Record 3 is found here through Type::Cure.
    for (Type type : {Type::BaseAttack, Type::Defence, Type::Cure}) EXPECT_TRUE(unit->buffMgr()->HasBuffID(T(type)));
    EXPECT_FALSE(unit->buffMgr()->HasBuffID(T(Type::Poison)));
}

// ---- stat buffs: on at the start, exactly the same off at the end ----

struct StatCase {
    const char* name;
    Type type;
    float value;
    int pct;
    float change;  // while it lasts
};

float Stat(const SoldierController& u, Type type) {
    switch (type) {
        case Type::BaseAttack: return static_cast<float>(u.CurAtk());
        case Type::Defence: return static_cast<float>(u.CurDef());
        // Stands for MoveSpeed, the one remaining type in the cases. A case of another type would
        // silently read the speed, so it needs a branch of its own.
        default: return u.CurMoveSpeed;
    }
}

class StatBuffs : public BuffsTest, public ::testing::WithParamInterface<StatCase> {};

TEST_P(StatBuffs, ChangeTheStatWhileTheyLastAndTakeItBackAtTheEnd) {
    const StatCase& c = GetParam();
    Tables({Record(1, c.type, 4, 0, 0, c.value, c.pct)});
    // Given an agent because of the speed cases: a unit refuses a speed change while its agent is
    // off, as the SpeedBuff tests show.
    SoldierController* unit = Unit(Stats(), true);
    const float before = Stat(*unit, c.type);
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    EXPECT_FLOAT_EQ(Stat(*unit, c.type), before + c.change);
    // The two waits sit on either side of During, which is 4: at 3.9 seconds the change must still
    // be whole, at 4.1 it must be gone.
    t.StepSeconds(3.9f);
    EXPECT_FLOAT_EQ(Stat(*unit, c.type), before + c.change) << "still on just before During";
    EXPECT_EQ(unit->buffMgr()->Count(), 1u);
    t.StepSeconds(0.2f);
    EXPECT_FLOAT_EQ(Stat(*unit, c.type), before);
    EXPECT_EQ(unit->buffMgr()->Count(), 0u);
}

// Attack and defence are whole numbers, so a percentage of them is rounded up and the same rounded
// amount is taken back. Speed keeps its fraction: -30 % of 5 is -1.5. A record with neither value
// nor percent still counts as an active buff but changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, StatBuffs,
    ::testing::Values(StatCase{"AttackPercentRoundsUp", Type::BaseAttack, 0, 15, 2},  // 15 % of 10 = 1.5
                      StatCase{"AttackWeakened", Type::BaseAttack, -5, 0, -5},
                      StatCase{"AttackNeitherValueNorPercent", Type::BaseAttack, 0, 0, 0},
                      StatCase{"DefenceValue", Type::Defence, 5, 0, 5},
                      StatCase{"DefencePercentOfRecord", Type::Defence, 0, 50, 2},  // 50 % of 3 = 1.5
                      StatCase{"SpeedPercent", Type::MoveSpeed, 0, 40, 2},
                      StatCase{"SpeedSlowed", Type::MoveSpeed, 0, -30, -1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuffsTest, PercentBuffsScaleTheRecordNotTheCurrentValue) {
    Tables({Record(1, Type::BaseAttack, 4, 0, 0, 0, 50, kAdd)});
    SoldierController* unit = Unit();
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    EXPECT_EQ(unit->CurAtk(), 20) << "two halves of the record's 10, not 10 + 5 + 7.5";
    // Each buff takes back the 5 it added. If the end took half of the current value, 20 would
    // fall to 10 and then to 5.
    t.StepSeconds(4.1f);
    EXPECT_EQ(unit->CurAtk(), 10);
}

// ---- the speed a buff really applied ----

class SpeedBuff : public BuffsTest {
protected:
    // The base set-up runs first, since it prepares the singletons that the tables and the unit
    // use. The one record adds 3 to a speed of 5 for 2 seconds.
    void SetUp() override {
        BuffsTest::SetUp();
        Tables({Record(1, Type::MoveSpeed, 2, 0, 0, 3, 0)});
        unit = Unit(Stats(), true);
    }
    // What a knock-back does to the agent, and what its end does.
    void FlightBegins() { unit->agent()->set_enabled(false); }
    void FlightEnds() { unit->StrikeJumpEnd(); }
    SoldierController* unit = nullptr;
};

// The buff is accepted and runs its time even though the unit refused its speed, so it has to
// remember what was really applied. Taking back the record's 3 regardless would leave a speed of
// 2.
TEST_F(SpeedBuff, StartedDuringAFlightTakesNothingBackAtItsEnd) {
    FlightBegins();
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    FlightEnds();
    EXPECT_FLOAT_EQ(unit->CurMoveSpeed, 5.0f) << "the unit refused the change";
    t.StepSeconds(2.1f);
    EXPECT_FLOAT_EQ(unit->CurMoveSpeed, 5.0f) << "nothing applied, nothing taken back";
    EXPECT_FLOAT_EQ(unit->agent()->speed, 5.0f);
    EXPECT_EQ(unit->buffMgr()->Count(), 0u);
}

TEST_F(SpeedBuff, EndingDuringAFlightWaitsUntilItCanTakeItsSpeedBack) {
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    EXPECT_FLOAT_EQ(unit->CurMoveSpeed, 8.0f);
    FlightBegins();
    // The buff's 2 seconds are over, but the unit cannot take a speed change while its agent is
    // off. The buff stays in the list and tries again, so a single step after the flight is enough
    // to bring 8 back to 5.
    t.StepSeconds(2.5f);  // the time ran out in the air
    EXPECT_FLOAT_EQ(unit->CurMoveSpeed, 8.0f);
    EXPECT_TRUE(unit->buffMgr()->HasBuffID(T(Type::MoveSpeed))) << "still owes its 3";
    FlightEnds();
    t.Step();
    EXPECT_FLOAT_EQ(unit->CurMoveSpeed, 5.0f);
    EXPECT_FLOAT_EQ(unit->agent()->speed, 5.0f);
    EXPECT_EQ(unit->buffMgr()->Count(), 0u);
}

// ---- ticking buffs ----

struct DamageCase {
    const char* name;
    Type type;
    float value;
    int pct;
    int casterAtk, targetDef;
    int perTick;
};

class DamageTicks : public BuffsTest, public ::testing::WithParamInterface<DamageCase> {};

// The ticks are due at 0.5 and 1.0 seconds, and the HP is read shortly after each. The buff has
// During 0 and still lives through both ticks, because a ticking buff ends by its count.
TEST_P(DamageTicks, EachTickHurtsByTheRecordLessTheDefenceAtThatMoment) {
    const DamageCase& c = GetParam();
    Tables({Record(1, c.type, 0, 2, 0.5f, c.value, c.pct)});
    SoldierData data = Stats();
    data.def = c.targetDef;
    SoldierController* unit = Unit(data);
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, c.casterAtk));
    t.StepSeconds(0.55f);
    EXPECT_EQ(unit->CurHp(), 100 - c.perTick);
    t.StepSeconds(0.5f);
    EXPECT_EQ(unit->CurHp(), 100 - 2 * c.perTick);
    EXPECT_EQ(unit->buffMgr()->Count(), 0u) << "gone after its last tick";
}

// The damage is the value plus the percentage of the caster's attack, less the target's defence,
// and at least 1. A value of 0 counts as 1, as in 1 + 5 - 3; with a value there is no such extra
// point: 5 + 5 - 2 is 8. So 2 against defence 5 still costs 1, and 4.2 against 1 costs 4 because
// the fraction is rounded up.
INSTANTIATE_TEST_SUITE_P(
    Arithmetic, DamageTicks,
    ::testing::Values(DamageCase{"PoisonPercentOfCaster", Type::Poison, 0, 50, 10, 3, 3},  // 1 + 5 - 3
                      DamageCase{"PoisonValueBelowDefence", Type::Poison, 2, 0, 10, 5, 1},
                      DamageCase{"FireValueAndPercent", Type::Fire, 5, 50, 10, 2, 8},
                      DamageCase{"ValueEqualToDefenceStillHurts", Type::Fire, 3, 0, 0, 3, 1},
                      DamageCase{"IceValueRoundsUp", Type::Ice, 4.2f, 0, 0, 1, 4},
                      DamageCase{"NeitherValueNorPercent", Type::Poison, 0, 0, 50, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct TickCase {
    const char* name;
    float timeScale;
    float damageTime;
    int count;
};

class TickTiming : public BuffsTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(TickTiming, FirstTickComesDamageTimeAfterTheStartAndNeverTwoInAFrame) {
    const TickCase& c = GetParam();
    Tables({Record(1, Type::Poison, 0, c.count, c.damageTime, 4, 0)});
    SoldierData data = Stats();
    // Without defence a tick costs exactly its 4 HP, and with 1000 HP the unit outlives the run,
    // so ticks can be counted from the HP lost.
    data.def = 0;
    data.maxHp = 1000;
    SoldierController* unit = Unit(data);
    engine::Time::set_timeScale(c.timeScale);
    const float frame = kFrame * c.timeScale;
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    // One entry per tick (4 HP each): the frame it came in.
    std::vector<int> ticks;
    for (int f = 1; f <= 400 && static_cast<int>(ticks.size()) < c.count + 1; ++f) {
        const int hp = unit->CurHp();
        t.Step();
        // Two ticks in the same frame would cost 8 and enter the same frame number twice. The gap
        // between them is then 0, which fails the check for one tick per frame below.
        for (int n = (hp - unit->CurHp()) / 4; n > 0; --n) ticks.push_back(f);
        if (static_cast<int>(ticks.size()) == c.count) {
            EXPECT_EQ(unit->buffMgr()->Count(), 0u) << "removed in the frame of its last tick";
            break;
        }
    }
    // Restored before the ASSERT, which leaves the test at once on failure and would otherwise
    // carry the changed time scale into later tests.
    engine::Time::set_timeScale(1.0f);
    ASSERT_EQ(static_cast<int>(ticks.size()), c.count);
    // The start counts as frame 0, so the wait before the first tick is measured like the waits
    // between ticks.
    int previous = 0;
    for (int tick : ticks) {
        const int gap = tick - previous;
        EXPECT_GE(gap, 1) << "at most one tick per frame";
        EXPECT_GE(gap * frame, c.damageTime - 1e-4f);
        // The extra frame allows for an interval that ends between two frames. When a frame is
        // longer than the interval, or the interval is 0, a gap of one frame is the only one that
        // passes.
        EXPECT_LE(gap * frame, c.damageTime + frame + 1e-4f) << "not later than the frame it is due";
        previous = tick;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, TickTiming,
                         ::testing::Values(TickCase{"EverySecond", 1, 1.0f, 3}, TickCase{"EveryHalfSecond", 1, 0.5f, 4},
                                           TickCase{"NoIntervalOnePerFrame", 1, 0.0f, 3},
                                           TickCase{"LongFramesStillOnePerFrame", 30, 0.1f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// The record has a During of 5, yet the buff is gone after one step: with no ticks to give, its
// duration does not keep it alive. The effect exists as soon as the buff is added, and no damage
// is dealt.
TEST_F(BuffsTest, TickingBuffWithoutTicksShowsItsEffectForOneFrame) {
    BuffDefine r = Record(1, Type::Poison, 5, 0, 1, 4, 0);
    r.EffectName = "FX_Test";
    r.EffectAttach = "effectNode";
    SoldierController* unit = Carrying(r, 10);
    engine::Ref<engine::GameObject> effect = FirstEffect(unit);
    ASSERT_TRUE(effect);
    t.Step();
    EXPECT_EQ(unit->buffMgr()->Count(), 0u);
    EXPECT_FALSE(effect) << "destroyed with the buff";
    EXPECT_EQ(unit->CurHp(), 100);
}

struct CureCase {
    const char* name;
    float value;
    int pct;
    int damage;  // taken before the cure
    int hpAfterTick;
};

class CureTicks : public BuffsTest, public ::testing::WithParamInterface<CureCase> {};

TEST_P(CureTicks, HealUpToMaxHp) {
    const CureCase& c = GetParam();
    Tables({Record(1, Type::Cure, 0, 1, 0.5f, c.value, c.pct)});
    SoldierController* unit = Unit();
    if (c.damage > 0) unit->ReduceHp(static_cast<float>(c.damage));
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    t.StepSeconds(0.55f);
    EXPECT_EQ(unit->CurHp(), c.hpAfterTick);
}

// A unit hurt by 30 starts at 70: 7.2 heals 8 and 5 % of 100 heals 5. A record with both heals by
// its value alone, so 2 with 50 % gives 72 and not 120 cut to 100. From 97, a cure of 8 stops at
// 100.
INSTANTIATE_TEST_SUITE_P(Amounts, CureTicks,
                         ::testing::Values(CureCase{"ValueRoundsUp", 7.2f, 0, 30, 78},
                                           CureCase{"PercentOfMaxHp", 0, 5, 30, 75},
                                           CureCase{"ValueWinsOverPercent", 2, 50, 30, 72},
                                           CureCase{"ClampedNearFull", 8, 0, 3, 100},
                                           CureCase{"FullHpUnchanged", 8, 0, 0, 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuffsTest, CureBringsALevelBonusEnemyDownToMaxHpOnItsFirstTick) {
    // Beyond level 80 an enemy starts with HP above its maxHp: (1 x 6)^2 = 36 more at level 86.
    brisko::RandomStageDefine bonus;
    bonus.ID = 1;
    bonus.ParamA = 1;
    Tables({Record(1, Type::Cure, 0, 2, 0.5f, 5, 0)}, {bonus});
    // Set before the unit is made, because the bonus belongs to its set-up. The stored 85 counts
    // as level 86, which is 6 beyond 80.
    brisko::SaveManager::Instance().playerConfig.curLevelID = 85;
    SoldierData data = Stats();
    data.isEnemy = true;
    SoldierController* enemy = Unit(data);
    if (enemy->CurHp() <= data.maxHp) GTEST_SKIP() << "the unit's set-up does not apply the level bonus yet";
    ASSERT_EQ(enemy->CurHp(), 136);
    ASSERT_TRUE(enemy->buffMgr()->AddBuff(1, 0));
    t.StepSeconds(0.55f);
    // The tick limits the result to maxHp even when the unit was above it, so a cure of 5 lowers
    // 136 to 100.
    EXPECT_EQ(enemy->CurHp(), 100);
}

TEST_F(BuffsTest, BodyScaleGrowsEveryTickAndItsEndRestoresTheRecordScale) {
    Tables({Record(1, Type::BodyScale, 3, 2, 0.5f, 0, 10, kAdd), Record(2, Type::BodyScale, 6, 1, 0.5f, 0.3f, 0, kAdd)});
    SoldierData data = Stats();
    data.originScale = 1.2f;
    SoldierController* unit = Unit(data);
    engine::Transform* body = unit->transform();
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    ASSERT_TRUE(unit->buffMgr()->AddBuff(2, 0));
    t.StepSeconds(1.1f);  // two ticks of 10 % of 1.2, one of 0.3
    EXPECT_NEAR(body->localScale().x, 1.2f + 0.24f + 0.3f, 1e-4f);
    t.StepSeconds(1.0f);
    EXPECT_EQ(unit->buffMgr()->Count(), 2u) << "out of ticks, but it lives for During";
    t.StepSeconds(1.0f);
    // At 3.1 seconds the first buff has ended and the second, with a During of 6, is still active.
    // The end sets the scale to the record's 1.2; subtracting the first buff's own 0.24 would have
    // left 1.5.
    ASSERT_EQ(unit->buffMgr()->Count(), 1u);
    for (float axis : {body->localScale().x, body->localScale().y, body->localScale().z})
        EXPECT_FLOAT_EQ(axis, 1.2f) << "back to the record's scale, the other buff notwithstanding";
}

// ---- effects and sounds ----

struct EffectCase {
    const char* name;
    const char* attach;
    std::vector<float> attachPos;
    bool underNode;
    Vector3 local;  // under the node
};

class BuffEffects : public BuffsTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(BuffEffects, StayWhileTheBuffLastsAndGoWithIt) {
    const EffectCase& c = GetParam();
    BuffDefine r = Record(1, Type::BaseAttack, 1, 0, 0, 1, 0);
    r.EffectName = "FX_Test";
    r.EffectAttach = c.attach;
    r.EffectAttachPos = c.attachPos;
    Tables({r});
    SoldierController* unit = Unit();
    // Turned so that a ground effect has a rotation to copy; an unturned unit could not show
    // whether it does.
    unit->transform()->set_rotation(engine::Quaternion::Euler(0, 90, 0));
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    engine::Ref<engine::GameObject> effect = FirstEffect(unit);
    ASSERT_TRUE(effect);
    if (c.underNode) {
        EXPECT_EQ(effect->transform()->parent(), unit->effectAttachNode.get());
        EXPECT_EQ(effect->transform()->localPosition(), c.local);
    } else {
        EXPECT_EQ(effect->transform()->parent(), nullptr);
        EXPECT_EQ(effect->transform()->position(), Vector3(4, 0, -2));
        EXPECT_NEAR(effect->transform()->eulerAngles().y, 90.0f, 1e-3f);
        // The unit walks away while the effect is up. A ground effect has no parent and takes its
        // place once, at the start, so it must not follow.
        unit->transform()->set_position({9, 0, 9});
        t.Step();
        EXPECT_EQ(effect->transform()->position(), Vector3(4, 0, -2)) << "left where the unit stood";
    }
    t.StepSeconds(1.1f);
    EXPECT_FALSE(effect);
}

// An empty attach name puts the effect on the ground, a filled one puts it under the unit's node.
// The offset counts only with all three numbers; with two, the effect sits at the node itself.
INSTANTIATE_TEST_SUITE_P(
    Placement, BuffEffects,
    ::testing::Values(EffectCase{"OnTheGround", "", {}, false, {}},
                      EffectCase{"AttachedAtTheNode", "effectNode", {}, true, {0, 0, 0}},
                      EffectCase{"AttachedWithOffset", "effectNode", {0, 2.2f, 0.5f}, true, {0, 2.2f, 0.5f}},
                      EffectCase{"ShortOffsetIgnored", "effectNode", {1, 2}, true, {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuffsTest, SoundPlaysOnceAtTheStartAndStopsWithTheBuff) {
    BuffDefine r = Record(1, Type::Defence, 1, 0, 0, 1, 0);
    r.SoundName = kBuffSound;
    SoldierController* unit = Carrying(r);
    EXPECT_TRUE(SoundPlaying());
    t.StepSeconds(1.1f);
    EXPECT_FALSE(SoundPlaying()) << "the ten-second clip was stopped by the buff's end";

    // The first buff is gone by now, so the same record can be given again although it does not
    // stack. With the sound off, the buff keeps an empty sound name, and its end has no clip to
    // stop.
    brisko::SaveManager::Instance().globalConfig.isSoundOn = false;
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    EXPECT_FALSE(SoundPlaying());
    EXPECT_TRUE(unit->buffMgr()->Buffs().front()->Sound().empty()) << "nothing started, nothing to stop";
}

// SetUp writes a template for FX_Test alone, so this name cannot be loaded. The effect stays
// empty, while the stat change goes through: 10 + 3 is 13.
TEST_F(BuffsTest, MissingEffectTemplateShowsNothingAndTheBuffStillWorks) {
    BuffDefine r = Record(1, Type::BaseAttack, 1, 0, 0, 3, 0);
    r.EffectName = "FX_NotMade";
    SoldierController* unit = Carrying(r);
    EXPECT_FALSE(FirstEffect(unit));
    EXPECT_EQ(unit->buffMgr()->Count(), 1u);
    EXPECT_EQ(unit->CurAtk(), 13);
}

// ---- refusals ----

struct RefusalCase {
    const char* name;
    int64_t id;
    std::vector<std::string> lines;
};

class RefusedBuffs : public BuffsTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedBuffs, AreLoggedExactlyAndChangeNothing) {
    const RefusalCase& c = GetParam();
    Tables({Record(2, Type::Dodge, 3, 0, 0, 1, 0), Record(9, static_cast<Type>(9), 3, 0, 0, 1, 0),
            Record(11, static_cast<Type>(-1), 3, 0, 0, 1, 0)});
    SoldierController* unit = Unit();
    // Cleared after the unit is made, so that the comparison sees nothing but the lines of the one
    // AddBuff call.
    t.log().Clear();
    EXPECT_FALSE(unit->buffMgr()->AddBuff(c.id, 10));
    EXPECT_EQ(Errors(), c.lines);
    EXPECT_EQ(unit->buffMgr()->Count(), 0u);
    EXPECT_FALSE(unit->buffMgr()->HasBuffID(T(Type::Dodge)));
}

// Ids of zero or below are refused without a line. Dodge is a known type that makes no buff, which
// gives one line; a type outside the range gives two, first for the type and then for the missing
// buff. The texts are compared letter by letter, so they must keep the spelling of the logged
// ones.
INSTANTIATE_TEST_SUITE_P(
    Ids, RefusedBuffs,
    ::testing::Values(RefusalCase{"Zero", 0, {}}, RefusalCase{"Negative", -4, {}},
                      RefusalCase{"NoRecord", 999, {"BuffManager AddBuff buffID is not exist :999"}},
                      RefusalCase{"Dodge", 2, {"BuffManager AddBuff create budd is null :2"}},
                      RefusalCase{"TypeAboveRange", 9,
                                  {"BuffManager AddBuff has unknown bufftype", "BuffManager AddBuff create budd is null :9"}},
                      RefusalCase{"TypeBelowRange", 11,
                                  {"BuffManager AddBuff has unknown bufftype", "BuffManager AddBuff create budd is null :11"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The poison would have finished by 1.5 seconds: three ticks of 4 less 3 defence, down to 97 HP.
// After 2 seconds the unit still has 100 HP and the buff is still listed, so its time did not run.
// The refused buff is of another type, so stacking is not what blocks it.
TEST_F(BuffsTest, DeadUnitTakesNoBuffsAndItsBuffsStandStill) {
    Tables({Record(1, Type::Poison, 0, 3, 0.5f, 4, 0), Record(2, Type::BaseAttack, 5, 0, 0, 2, 0)});
    SoldierController* unit = Unit();
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    unit->IsDead = true;
    EXPECT_FALSE(unit->buffMgr()->AddBuff(2, 0));
    t.StepSeconds(2.0f);
    EXPECT_EQ(unit->CurHp(), 100);
    EXPECT_EQ(unit->buffMgr()->Count(), 1u);
}

// ---- the end of a unit and of a battle ----

TEST_F(BuffsTest, DestroyAllClearsEffectsAndSoundsButLeavesTheStats) {
    BuffDefine ground = Record(1, Type::BaseAttack, 5, 0, 0, 2, 0);
    ground.EffectName = "FX_Test";
    ground.SoundName = kBuffSound;
    BuffDefine carried = Record(2, Type::Defence, 5, 0, 0, 2, 0);
    carried.EffectName = "FX_Test";
    carried.EffectAttach = "effectNode";
    Tables({ground, carried});
    SoldierController* unit = Unit();
    unit->buffMgr()->AddMoreBuff({1, 2}, 0);
    std::vector<engine::Ref<engine::GameObject>> effects;
    // The effects are collected before DestroyAll, since the buffs that lead to them are gone
    // afterwards. One stands on the ground and the other hangs under the node, so both placements
    // are covered.
    for (const auto& b : unit->buffMgr()->Buffs()) effects.emplace_back(b->Effect());
    ASSERT_TRUE(effects[0] && effects[1] && SoundPlaying());

    unit->buffMgr()->DestroyAll();
    t.Step();
    EXPECT_FALSE(effects[0] || effects[1]);
    EXPECT_FALSE(SoundPlaying());
    EXPECT_EQ(unit->buffMgr()->Count(), 0u);
    EXPECT_FALSE(unit->buffMgr()->HasBuffID(T(Type::BaseAttack)));
    EXPECT_EQ(unit->CurAtk(), 12) << "the owner is going: stats stay as they were";
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    EXPECT_EQ(unit->buffMgr()->Buffs().front()->BuffSrl(), 1) << "serials start again";
}

// The effect has no parent, so it does not go along with the unit as a child would. The unit's end
// has to clear it through its buffs, or it would stay in the scene.
TEST_F(BuffsTest, DestroyedUnitTakesItsGroundEffectsWithIt) {
    BuffDefine r = Record(1, Type::BaseAttack, 5, 0, 0, 2, 0);
    r.EffectName = "FX_Test";
    SoldierController* unit = Carrying(r);
    engine::Ref<engine::GameObject> effect = FirstEffect(unit);
    ASSERT_TRUE(effect && !effect->transform()->parent());
    engine::Object::Destroy(unit->gameObject());
    t.Step(2);
    EXPECT_FALSE(effect);
}

TEST_F(BuffsTest, AfterGameEndNothingIsAddedUpdatedOrRemoved) {
    Tables({Record(1, Type::Poison, 0, 3, 0.5f, 4, 0), Record(2, Type::BaseAttack, 1, 0, 0, 2, 0)});
    SoldierController* unit = Unit();
    unit->buffMgr()->AddMoreBuff({1, 2}, 0);
    unit->PlayVictoryAction();
    EXPECT_FALSE(unit->buffMgr()->AddBuff(2, 0));
    // Long enough for the poison to give its three ticks and for the attack buff, with a During of
    // 1, to end. Both are still listed and the attack is still 12, so neither time nor removal
    // goes on after the victory.
    t.StepSeconds(2.0f);
    EXPECT_EQ(unit->CurHp(), 100) << "no tick after the battle";
    EXPECT_EQ(unit->CurAtk(), 12);
    EXPECT_EQ(unit->buffMgr()->Count(), 2u);
}

// ---- frozen and shielded units ----

TEST_F(BuffsTest, IceHoldsTheUnitUntilItsLastTick) {
    Tables({Record(1, Type::Ice, 0, 2, 1, 1, 0), Record(2, Type::MoveSpeed, 5, 0, 0, 1, 0)});
    SoldierController* unit = Unit();
    // The speed buff comes first, to show that being under a buff does not hold a unit by itself.
    // It lasts 5 seconds and so is still there when the ice gives its second and last tick at 2
    // seconds.
    ASSERT_TRUE(unit->buffMgr()->AddBuff(2, 0));
    EXPECT_TRUE(unit->buffMgr()->IsAllowMove());
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    EXPECT_FALSE(unit->buffMgr()->IsAllowMove());
    t.StepSeconds(1.5f);
    EXPECT_FALSE(unit->buffMgr()->IsAllowMove()) << "one tick left";
    t.StepSeconds(0.6f);
    EXPECT_TRUE(unit->buffMgr()->IsAllowMove());
    EXPECT_TRUE(unit->buffMgr()->HasBuffID(T(Type::MoveSpeed)));
}

// The shield is given by its duration alone, without a record in the tables. It is reported by
// IsInvincible and appears under none of the listed types, so it cannot keep a record buff from
// being added. Like other buffs, it is refused by a dead unit.
TEST_F(BuffsTest, ShieldMakesTheUnitInvincibleForItsTime) {
    Tables({Record(1, Type::BaseAttack, 5, 0, 0, 1, 0)});
    SoldierController* unit = Unit();
    ASSERT_TRUE(unit->buffMgr()->AddBuff(1, 0));
    EXPECT_FALSE(unit->buffMgr()->IsInvincible());
    ASSERT_TRUE(unit->buffMgr()->AddInvincible(1.0f));
    EXPECT_TRUE(unit->buffMgr()->IsInvincible());
    for (Type type : {Type::BaseAttack, Type::MoveSpeed, Type::Dodge, Type::Cure, Type::Poison, Type::Fire, Type::Ice,
                      Type::Defence, Type::BodyScale})
        EXPECT_EQ(unit->buffMgr()->HasBuffID(T(type)), type == Type::BaseAttack) << "a shield blocks no record type";
    t.StepSeconds(1.1f);
    EXPECT_FALSE(unit->buffMgr()->IsInvincible());
    unit->IsDead = true;
    EXPECT_FALSE(unit->buffMgr()->AddInvincible(1.0f));
}

}  // namespace
