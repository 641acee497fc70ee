// A unit's skills in a small field: when launches and casts happen, how follow-ups and team
// skills end, what one attack sends (area blow, self-buff, projectiles, trap, summon), and
// what happens to persistent effects.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/battle/MonsterController.h"
#include "game/battle/SkillBullet.h"
#include "game/battle/SkillManager.h"
#include "game/battle/SoldierController.h"
#include "game/battle/StrikeJumpManager.h"
#include "game/battle/TrapController.h"
#include "gtest/gtest.h"
#include "tests/game/battle/SkillScene.h"

using brisko::ArmySkillDefine;
using brisko::BulletDefine;
using brisko::StrikeJumpDefine;
using brisko::TrapDefine;
using engine::Vector2;
using engine::Vector3;
using skillscene::kFrame;
using skillscene::Row;
using zorby::EnemyState;
using zorby::SoldierController;

namespace {

// What one unit's skill manager did, frame by frame.
struct Timeline {
    std::vector<float> casts;        // when each cast began
    std::vector<int64_t> records;    // the record each cast played
    std::vector<float> finishes;     // when each launch ended
};

// Fixture for the tests below. A test adds its rows first, then spawns a unit, since the first
// unit installs the tables and later rows would have nowhere to go. It launches through the unit's
// skill manager and steps the engine, comparing state between frames.
class Skills : public skillscene::SkillScene {
protected:
    // Steps `seconds` and notes every cast start and launch end; `onFinish` runs right when a
    // launch has ended.
    Timeline Watch(SoldierController* u, float seconds, const std::function<void()>& onFinish = {}) {
        // Casts and ends are found by comparing the manager's flags before and after a step, so
        // two casts with no idle frame between them would count as one.
        Timeline tl;
        // The Ref tests false once the unit is destroyed. It is checked again after the step, so a
        // unit that goes away during the watch ends the loop instead of being read.
        engine::Ref<SoldierController> unit(u);
        // Both flags start from the present state: a cast already running when the watch begins is
        // not listed as new, while the end of a launch already under way is still noted.
        bool casting = u->skillMgr()->IsLaunchingSkill();
        bool begun = u->skillMgr()->IsBeginSkill();
        // The cast drops the fraction, so the watch never runs longer than `seconds`.
        const int frames = static_cast<int>(seconds / kFrame);
        for (int i = 0; i < frames && unit; ++i) {
            t.Step(1);
            if (!unit) break;
            zorby::SkillManager& m = *unit->skillMgr();
            if (m.IsLaunchingSkill() && !casting) {
                tl.casts.push_back(Now());
                // The record is read at the start of the cast, because a follow-up can put another
                // record in its place within the same launch.
                tl.records.push_back(m.SkillData()->ID);
            }
            casting = m.IsLaunchingSkill();
            // A launch spans its casts and the waits between them, so its end is the drop of
            // IsBeginSkill; IsLaunchingSkill drops after single casts as well.
            if (begun && !m.IsBeginSkill()) {
                tl.finishes.push_back(Now());
                if (onFinish) onFinish();
            }
            // Read after the callback on purpose: when `onFinish` launches again, the new launch
            // is already the remembered state, and its end will be noticed too.
            begun = m.IsBeginSkill();
        }
        return tl;
    }

    // Times are given in seconds after `t0`. The size check comes first because the loop indexes
    // `got` by the length of `want`; a mismatch leaves this helper only, and the calling test goes
    // on.
    static void ExpectTimes(const std::vector<float>& got, const std::vector<float>& want, float t0) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i] - t0, want[i], kAbout) << "#" << i;
    }
    // Each step of a launch starts on the frame after the last one ended: a few frames late.
    static constexpr float kAbout = 0.15f;
};

// ---- timing ----

TEST_F(Skills, CastsFollowTheirDurationAndCoolTimeAndTheNextLaunchWaitsOutTheLast) {
    // One second of cast and two of cool time give a period of 3 s, so the casts start at 0, 3 and
    // 6. The launch ends with its last cast, at 7, without waiting out the cool time; that wait
    // falls on the next launch, whose first cast comes at 7 + 2 = 9.
    Add(Row<ArmySkillDefine>(11, [](auto& s) {
        s.LaunchNumber = 3;
        s.CoolTime = 2;
        s.SkillDuring = 1;
        s.SkillAction = "skill";
    }));
    // A valid record, so that its refusal below can only come from the launch already under way.
    Add(Row<ArmySkillDefine>(12, [](auto& s) { s.LaunchNumber = 1; }));
    SoldierController* u = Unit(false, {});
    const float t0 = Now();
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(11));
    EXPECT_FALSE(u->skillMgr()->LaunchSkill(11)) << "one launch at a time";
    EXPECT_FALSE(u->skillMgr()->LaunchSkill(12));
    EXPECT_EQ(u->skillMgr()->SkillData()->ID, 11) << "a refused request leaves the running launch its record";

    bool asked = false;
    // The second launch is requested in the very frame the first ends. The watch stops at 9.5 s,
    // after the new cast starts at 9 but before it would end at 10, so only one finish is
    // expected.
    Timeline tl = Watch(u, 9.5f, [&] {
        if (!asked) asked = u->skillMgr()->LaunchSkill(11);
    });
    EXPECT_TRUE(asked) << "a new launch is accepted once the last has finished";
    ExpectTimes(tl.casts, {0, 3, 6, 9}, t0);
    ExpectTimes(tl.finishes, {7}, t0);
}

struct DelayCase {
    const char* name;
    int skillType;
    float min, max;  // seconds from the request to the first cast
};

// Runs the same one-second DelayTime for both skill types. Type 0 adds a random 0.5 to 1.5 s,
// which gives 1.5 to 2.5 s in total; type 1 waits the plain 1 s.
class LaunchDelays : public Skills, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(LaunchDelays, WaitTheRecordsDelay) {
    const DelayCase& c = GetParam();
    Add(Row<ArmySkillDefine>(21, [&](auto& s) {
        s.skillType = c.skillType;
        s.DelayTime = 1;
        s.LaunchNumber = 1;
        s.SkillDuring = 1;
    }));
    std::vector<float> waits;
    // A fresh unit is used for each of the five samples, because a unit that has launched would
    // refuse or delay the next request and spoil the measurement.
    for (int i = 0; i < 5; ++i) {
        SoldierController* u = Unit(true, {0, 0, 2.0f * i});
        const float t0 = Now();
        ASSERT_TRUE(u->skillMgr()->LaunchSkill(21));
        EXPECT_TRUE(u->skillMgr()->IsBeginSkill()) << "the pending launch counts as under way";
        EXPECT_FALSE(u->skillMgr()->LaunchSkill(21));
        // The limit of 3 s lies above the longest expected wait of 2.5 s, so a cast that never
        // comes fails here instead of hanging the test.
        ASSERT_TRUE(RunUntil([&] { return u->skillMgr()->IsLaunchingSkill(); }, 3.0f));
        waits.push_back(Now() - t0);
    }
    for (float w : waits) {
        EXPECT_GE(w, c.min);
        // The cast can only be seen at a frame boundary, hence two frames of slack on the upper
        // limit and none on the lower.
        EXPECT_LE(w, c.max + 2 * kFrame);
    }
    // Only the case with a range has anything to vary; for the exact delay, min equals max and the
    // spread check is skipped.
    if (c.min < c.max) {
        EXPECT_GT(*std::max_element(waits.begin(), waits.end()) - *std::min_element(waits.begin(), waits.end()), 0.05f)
            << "the extra delay is drawn for each launch";
    }
}

INSTANTIATE_TEST_SUITE_P(Skills, LaunchDelays,
                         ::testing::Values(DelayCase{"UnitSkillGetsARandomExtra", 0, 1.5f, 2.5f},
                                           DelayCase{"TeamSkillWaitsExactly", 1, 1.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Skills, RefusesWhatCannotBeCast) {
    // This record can be cast, so the refusals of the flying and the dead unit come from their
    // state and not from the table.
    Add(Row<ArmySkillDefine>(31, [](auto& s) { s.LaunchNumber = 1; }));
    Add(Row<StrikeJumpDefine>(1, [](auto& j) {
        j.MaxJumpHeight = 3;
        j.MinJumpHeight = 1;
        j.MoveSpeed = 4;
    }));
    SoldierController* u = Unit(false, {});
    EXPECT_FALSE(u->skillMgr()->LaunchSkill(0));
    EXPECT_FALSE(u->skillMgr()->LaunchSkill(999)) << "no such record";
    EXPECT_FALSE(u->skillMgr()->IsBeginSkill());

    SoldierController* flying = Unit(false, {5, 0, 0});
    // The flight has to be running when the launch is requested; the assertion that follows makes
    // sure the refusal is tested in the air.
    flying->StrikeJumpBegin({6, 0, 0}, 3, brisko::DataManager::Instance().GetStrikeJumpByID(1), false);
    ASSERT_TRUE(flying->strikeMgr()->IsStrikJump());
    EXPECT_FALSE(flying->skillMgr()->LaunchSkill(31)) << "in a knock-back flight";

    SoldierController* dead = Unit(false, {10, 0, 0});
    // Only the flag is set. The unit and its skill manager stay in the scene, so the request still
    // reaches a live object.
    dead->IsDead = true;
    EXPECT_FALSE(dead->skillMgr()->LaunchSkill(31));
}

// The launch is still waiting out its 0.5 s when the unit is destroyed. Stepping a full second
// passes the moment the cast was due, which must go by without touching the unit. After Destroy,
// `u` is no longer used.
TEST_F(Skills, APendingLaunchOfAUnitThatIsGoneDoesNothing) {
    Add(Row<ArmySkillDefine>(32, [](auto& s) {
        s.skillType = 1;
        s.DelayTime = 0.5f;
        s.LaunchNumber = 1;
    }));
    SoldierController* u = Unit(true, {});
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(32));
    engine::Object::Destroy(u->gameObject());
    t.StepSeconds(1.0f);
    EXPECT_TRUE(All<SoldierController>().empty());
}

// ---- endless casts and StopSkill ----

struct StopCase {
    const char* name;
    std::function<void(ArmySkillDefine&)> fill;
    int castsIn20s;     // casts played before the stop
    float coolAfter;    // wait of the next launch after the stop
};

class StoppedLaunches : public Skills, public ::testing::WithParamInterface<StopCase> {};

// Each case first shows that the launch keeps going for 20 s, then stops it during a cast and
// measures how long the next launch has to wait.
TEST_P(StoppedLaunches, RunUntilStopSkill) {
    const StopCase& c = GetParam();
    Add(Row<ArmySkillDefine>(41, c.fill));
    SoldierController* u = Unit(false, {});
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(41));
    Timeline tl = Watch(u, 20.0f);
    EXPECT_EQ(tl.casts.size(), static_cast<size_t>(c.castsIn20s));
    EXPECT_TRUE(tl.finishes.empty()) << "an endless launch does not end on its own";
    // Stop in the first moment of a cast, while its time left exceeds the cool time.
    ASSERT_TRUE(RunUntil([&] { return u->skillMgr()->IsLaunchingSkill(); }, 5.0f));
    // StopSkill only asks for the end; the launch counts as under way until the manager's next
    // update, so one step is needed before a new launch can be requested.
    u->skillMgr()->StopSkill();
    t.Step(1);
    EXPECT_FALSE(u->skillMgr()->IsBeginSkill()) << "the next update ends the launch";
    // The wait is measured from the new request. For the timed case it must be the 1 s cool time,
    // although nearly 3 s of the stopped cast were left.
    const float t0 = Now();
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(41));
    ASSERT_TRUE(RunUntil([&] { return u->skillMgr()->IsLaunchingSkill(); }, 10.0f));
    EXPECT_NEAR(Now() - t0, c.coolAfter, kAbout);
}

INSTANTIATE_TEST_SUITE_P(Skills, StoppedLaunches,
                         ::testing::Values(StopCase{"CastLastingUntilStopped",
                                                    [](ArmySkillDefine& s) {
                                                        // With this stop type the cast has no duration of
                                                        // its own: the single cast fills the whole 20 s. The
                                                        // expected wait afterwards is the manager's
                                                        // horseSkillCoolTime constant, not a value from the
                                                        // row.
                                                        s.StopSkillType = 1;
                                                        s.LaunchNumber = 0;
                                                        s.CoolTime = 2;
                                                    },
                                                    1, zorby::SkillManager::horseSkillCoolTime},
                                           StopCase{"EndlessTimedCasts",
                                                    [](ArmySkillDefine& s) {
                                                        // A count of -1 repeats without end. Three seconds
                                                        // of cast and one of cool time start casts at 0, 4,
                                                        // 8, 12 and 16, five within the 20 s; the sixth
                                                        // falls just after the watch.
                                                        s.LaunchNumber = -1;
                                                        s.SkillDuring = 3;
                                                        s.CoolTime = 1;
                                                    },
                                                    5, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- follow-ups and team skills ----

TEST_F(Skills, AFollowUpCastsWithItsOwnRecordAndTheChainEnds) {
    // With the unit's attack of 10, two casts of this row send radius 2 and damage 10 x 100 % =
    // 10. The follow-up then sends radius 5 and 10 x 300 % = 30 once, so the blows tell which row
    // was in use.
    Add(Row<ArmySkillDefine>(51, [](auto& s) {
        s.LaunchNumber = 2;
        s.SkillDuring = 0.5f;
        s.CoolTime = 0.5f;
        s.AreaType = 1;
        s.AreaParam1 = 2;
        s.DamageRate = 100;
        s.NextSkillID = 52;
    }));
    Add(Row<ArmySkillDefine>(52, [](auto& s) {
        s.LaunchNumber = 1;
        s.SkillDuring = 0.5f;
        s.CoolTime = 3;
        s.AreaType = 1;
        s.AreaParam1 = 5;
        s.DamageRate = 300;
        s.NextSkillID = 51;  // back to the first: the launch must still end
    }));
    SoldierController* u = Unit(false, {});
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(51));
    std::vector<float> radii;
    std::vector<int> damage;
    bool casting = false;
    // Durations and cool times of both rows add up to 2 x (0.5 + 0.5) + 0.5 + 3 = 5.5 s. Running
    // for 8 s leaves room for a wrong fourth cast to show as an extra blow.
    for (int i = 0; i < static_cast<int>(8.0f / kFrame); ++i) {
        t.Step(1);
        // The test fires the attack itself, once on the frame a cast is first seen, so the journal
        // holds one blow per cast.
        if (u->skillMgr()->IsLaunchingSkill() && !casting) u->skillMgr()->SkillAttack();
        casting = u->skillMgr()->IsLaunchingSkill();
    }
    for (const auto& m : journal->areas) {
        radii.push_back(m.radius);
        damage.push_back(m.aap.damage);
    }
    EXPECT_EQ(radii, (std::vector<float>{2, 2, 5}));
    EXPECT_EQ(damage, (std::vector<int>{10, 10, 30}));
    EXPECT_FALSE(u->skillMgr()->IsBeginSkill()) << "the chain ended";
}

struct TeamCase {
    const char* name;
    std::vector<ArmySkillDefine> records;  // the first is the team skill
    std::vector<int64_t> casts;            // records played, in order
    float finish;                          // seconds to SkillFinished
};

// A team skill must end even when its row describes an endless launch or a circular chain, and its
// end must send the unit from LaunchTeamSkill to TroopsMarch.
class TeamSkillsEnd : public Skills, public ::testing::WithParamInterface<TeamCase> {};

TEST_P(TeamSkillsEnd, AndTheUnitMarches) {
    const TeamCase& c = GetParam();
    for (const auto& r : c.records) Add(r);
    const int64_t team = c.records.front().ID;
    // The unit takes the skill from its data, so the id is set there before InitData runs;
    // LaunchTeamSkill is given no id.
    SoldierController* u = Unit(true, {}, [&](zorby::SoldierData& d) { d.teamSkillID = team; });
    const float t0 = Now();
    u->LaunchTeamSkill();
    ASSERT_EQ(u->State, EnemyState::LaunchTeamSkill);
    float marched = -1;
    // The watch goes on for one second past the expected end, so a second finish would be caught
    // by the size check below.
    Timeline tl = Watch(u, c.finish + 1.0f, [&] {
        // The state is read in the frame the launch ends. If the march has not begun by then,
        // `marched` stays -1 and the comparison below fails.
        if (marched < 0 && u->State == EnemyState::TroopsMarch) marched = Now();
    });
    EXPECT_EQ(tl.records, c.casts);
    ASSERT_EQ(tl.finishes.size(), 1u);
    EXPECT_NEAR(tl.finishes[0] - t0, c.finish, kAbout);
    EXPECT_NEAR(marched - t0, c.finish, kAbout) << "SkillFinished carried the team skill's id";
    EXPECT_TRUE(u->IsFinishTeamSkill);
}

// The shared values go in before `fill`, so a case can override them. Type 1 marks the row as a
// team skill, and one second each for cast and cool time keeps the expected times easy to add up.
ArmySkillDefine TeamRecord(int64_t id, const std::function<void(ArmySkillDefine&)>& fill) {
    return Row<ArmySkillDefine>(id, [&](ArmySkillDefine& s) {
        s.skillType = 1;
        s.SkillDuring = 1;
        s.CoolTime = 1;
        fill(s);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Skills, TeamSkillsEnd,
    ::testing::Values(
        TeamCase{"EndlessCountCastsOnce", {TeamRecord(61, [](auto& s) { s.LaunchNumber = 0; })}, {61}, 1.0f},
        TeamCase{"StopTypeEndsAfterItsLongestCast",
                 {TeamRecord(62,
                             [](auto& s) {
                                 s.LaunchNumber = 0;
                                 // The stop type overrides the one second of SkillDuring: nobody
                                 // calls StopSkill here, so the manager ends the cast itself at
                                 // teamSkillMaxCastTime.
                                 s.StopSkillType = 1;
                                 s.Movable = 1;
                             })},
                 {62},
                 zorby::SkillManager::teamSkillMaxCastTime},
        TeamCase{"ChainPlaysEachRecordOnce",
                 {TeamRecord(63,
                             [](auto& s) {
                                 s.LaunchNumber = 1;
                                 s.NextSkillID = 64;
                             }),
                  TeamRecord(64,
                             [](auto& s) {
                                 // Row 63 plays from 0 to 1, then row 64 from 2 to 3 and from 4 to
                                 // 5, with one second of cool time between casts. That gives the
                                 // finish at 5 s; the link back to 63 is not followed.
                                 s.LaunchNumber = 2;
                                 s.NextSkillID = 63;
                             })},
                 {63, 64, 64},
                 5.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- one attack ----

struct AreaCase {
    const char* name;
    int areaType;
    int targetType;
    const char* kind;  // the event expected, or none
    Vector2 shape;
};

// Each case changes only the shape and the target side. Shapes 1 to 3 must send exactly one event,
// while shape 0 and an unknown shape must send none.
class AreaBlows : public Skills, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(AreaBlows, CarryTheCastersNumbers) {
    const AreaCase& c = GetParam();
    Add(Row<ArmySkillDefine>(71, [&](auto& s) {
        s.LaunchNumber = 1;
        s.SkillDuring = 1;
        s.AreaType = c.areaType;
        // The circle takes this as its radius and ignores the second parameter; sector and
        // rectangle carry both as the shape {6, 90}.
        s.AreaParam1 = 6;
        s.AreaParam2 = 90;
        s.SkillTargetType = c.targetType;
        s.StrikeID = 7;
        s.DamageRate = 150;
        s.BuffIDs = {105, 106};
    }));
    SoldierController* u = Unit(true, {3, 0, -4}, [](zorby::SoldierData& d) { d.atk = 15; });
    // The turn is there to be found again in the message: the blow carries the caster's yaw as
    // soldierAngle.
    u->transform()->set_eulerAngles({0, 30, 0});
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(71));
    t.Step(1);
    u->skillMgr()->SkillAttack();
    const skillscene::AreaMsg* sent = OnlyArea(c.kind, {3, 0, -4}, 6, c.shape);
    // OnlyArea returns null when no event was expected, and also when one was expected but did not
    // arrive. In the second case it has already recorded the failure, so leaving here hides
    // nothing.
    if (!sent) return;
    const skillscene::AreaMsg& m = *sent;
    EXPECT_EQ(m.aap.damage, 23) << "15 x 150 % rounded up";
    EXPECT_EQ(m.aap.strikeID, 7);
    EXPECT_NEAR(m.aap.soldierAngle, 30, 1e-3);
    EXPECT_EQ(m.aap.buffs, (std::vector<int64_t>{105, 106}));
    EXPECT_EQ(m.aap.atk, 15);
    // Target type 0 aims the buffs at the other side and type 1 at the caster's own. IsEnemy below
    // is separate: it tells which side the caster is on.
    EXPECT_EQ(m.aap.IsBuffForEnemy, c.targetType == 0);
    EXPECT_TRUE(m.aap.IsEnemy);
}

INSTANTIATE_TEST_SUITE_P(Skills, AreaBlows,
                         ::testing::Values(AreaCase{"Circle", 1, 0, "circle", {}},
                                           AreaCase{"SectorForAllies", 2, 1, "sector", {6, 90}},
                                           AreaCase{"Rectangle", 3, 0, "rectangle", {6, 90}},
                                           AreaCase{"NoneAtTheEnemySendsNothing", 0, 0, nullptr, {}},
                                           AreaCase{"NoneForAlliesBuffsOnlyItself", 0, 1, nullptr, {}},
                                           AreaCase{"UnknownShape", 9, 0, nullptr, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Skills, WithoutAnAreaTheAttackStillShootsSetsItsTrapAndSummons) {
    // The sound file has to exist and the sound manager has to be running before the attack, or
    // SoundPlaying could not report it.
    WithSounds({"Sound/Skill/roar"});
    Add(Row<ArmySkillDefine>(81, [](auto& s) {
        s.LaunchNumber = 1;
        s.SkillDuring = 1;
        s.SkillSound = {"Sound/Skill/roar"};
        s.BulletIDs = {91, 0, 91};  // ids <= 0 fire nothing
        s.TrapID = 95;
        s.CallID = 401;
    }));
    Add(Row<BulletDefine>(91, [](auto& b) {
        b.BulletPrefab = "bolt";
        b.BulletSpeed = 10;
        b.DamageRate = 100;
    }));
    Add(Row<TrapDefine>(95, [](auto& r) {
        r.TrapPrefab = "spikes";
        r.DamageTime = 1;
        r.DamageCount = 1;
    }));
    // The unusual soldierID lets the summon below prove that it carries this caster's own data.
    // Both units join the battle's lists, which is where the attack can find its target.
    SoldierController* u = Unit(false, {0, 0, 2}, [](zorby::SoldierData& d) { d.soldierID = 444; }, true);
    SoldierController* target = Unit(true, {8, 0, 2}, {}, true);
    u->State = EnemyState::ReadyForFight;
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(81));
    t.Step(1);
    u->skillMgr()->SkillAttack();

    EXPECT_TRUE(journal->areas.empty()) << "no area blow from the skill itself";
    EXPECT_TRUE(SoundPlaying("Sound/Skill/roar"));
    EXPECT_EQ(u->CurTarget(), target) << "the attack looked for a target before it fired";
    auto shots = All<zorby::SkillBullet>();
    // Three ids are listed, but the 0 in the middle fires nothing, so two projectiles leave, both
    // for the target's position.
    ASSERT_EQ(shots.size(), 2u);
    for (auto* s : shots) EXPECT_TRUE(s->EndPos() == Vector3(8, 0, 2));
    auto traps = All<zorby::TrapController>();
    ASSERT_EQ(traps.size(), 1u);
    // The trap appears where the caster stands, not at the target; the summon further down uses
    // the same spot.
    EXPECT_TRUE(traps[0]->transform()->position() == Vector3(0, 0, 2));
    ASSERT_EQ(journal->summons.size(), 1u);
    const skillscene::SummonMsg& call = journal->summons[0];
    EXPECT_EQ(call.monsterID, 401);
    // The summoner is identified by the instance id of its game object, not of its controller
    // component.
    EXPECT_EQ(call.fatherInstanceID, u->gameObject()->GetInstanceID());
    EXPECT_EQ(call.father.soldierID, 444);
    EXPECT_TRUE(call.pos == Vector3(0, 0, 2));
}

TEST_F(Skills, AShotWhoseTargetIsGoneBeforeItLeavesFliesToWhereTheTargetStood) {
    Add(Row<ArmySkillDefine>(82, [](auto& s) {
        s.LaunchNumber = 1;
        s.SkillDuring = 2;
        s.BulletIDs = {92};
    }));
    Add(Row<BulletDefine>(92, [](auto& b) {
        b.BulletPrefab = "bolt";
        b.BulletSpeed = 4;
        b.DamageRate = 100;
        // The delay opens a gap between the attack and the shot's appearance, and the target dies
        // inside that gap.
        b.RandomDelayTime = 1;
    }));
    SoldierController* u = Unit(false, {0, 0, 0}, {}, true);
    SoldierController* target = Unit(true, {9, 0, 5}, {}, true);
    u->State = EnemyState::ReadyForFight;
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(82));
    t.Step(1);
    u->skillMgr()->SkillAttack();
    ASSERT_TRUE(All<zorby::SkillBullet>().empty()) << "the shot waits for its random delay";
    target->SoldierDead();
    // The limit of 1.5 s exceeds the largest delay of 1 s. The end point must be the position at
    // the time of the attack, even though the target is no longer there to be asked.
    ASSERT_TRUE(RunUntil([&] { return !All<zorby::SkillBullet>().empty(); }, 1.5f));
    EXPECT_TRUE(All<zorby::SkillBullet>()[0]->EndPos() == Vector3(9, 0, 5));
}

TEST_F(Skills, ASpecialMonsterSpreadsItsVolleyByItsSummoners) {
    Add(Row<ArmySkillDefine>(83, [](auto& s) {
        s.skillType = 1;
        s.DelayTime = 5;  // the attack is fired by hand before the first cast
        s.LaunchNumber = 1;
        s.BulletIDs = {93};
    }));
    Add(Row<BulletDefine>(93, [](auto& b) {
        b.BulletPrefab = "bolt";
        b.BulletSpeed = 10;
        b.DropPointType = 3;  // horizontal: the spread's offsets are taken
    }));
    auto* m = Unit<zorby::MonsterController>(true, {-20, 0, 3});
    auto* spawner = engine::GameObject::Create("spawner");
    // Passing false keeps the local position, so the spawner sits exactly on the monster and adds
    // no offset to the shots.
    spawner->transform()->SetParent(m->transform(), false);
    m->arrowSpawner = spawner->transform();
    // The first summoner, 1000, comes in through MonsterInfo and the other six, 1001 to 1006, are
    // added one by one, which makes seven different ids.
    for (int i = 0; i < 7; ++i) {
        if (i == 0) m->MonsterInfo(501, 1000, 30, 1);
        else m->AddFatherInstanceID(1000 + i);
    }
    if (!m->IsSpecialMonster()) GTEST_SKIP() << "summoned monsters keep no summoners in this build";
    ASSERT_TRUE(m->skillMgr()->LaunchSkill(83));
    m->skillMgr()->SkillAttack();
    std::vector<float> dz;
    // The monster stands at z = 3, so subtracting it leaves the sideways offset of each shot.
    // Sorting afterwards makes the check independent of the order of objects in the scene.
    for (auto* s : All<zorby::SkillBullet>()) dz.push_back(s->EndPos().z - 3);
    std::sort(dz.begin(), dz.end());
    ASSERT_EQ(dz.size(), 4u) << "7 summoners: four projectiles";
    // Four shots, 4 apart and centred on the monster: (i - 1.5) x 4 gives -6, -2, 2 and 6.
    const float want[] = {-6, -2, 2, 6};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(dz[i], want[i], 1e-4);
}

// ---- persistent effects ----

class PersistentEffects : public Skills, public ::testing::WithParamInterface<const char*> {
protected:
    // Copies of the effect in the scene, free-standing or under the unit's effect node.
    int Shown(SoldierController* u) {
        // Free-standing copies are matched by name among the scene's roots; under the effect node,
        // any child that is not being destroyed counts. With a null unit only the roots are
        // searched.
        int n = static_cast<int>(Roots("FX_Keep").size());
        if (u && u->effectAttachNode)
            for (auto* c : u->effectAttachNode->children())
                if (!c->gameObject()->isDestroying()) ++n;
        return n;
    }
};

TEST_P(PersistentEffects, LastForTheirCastAndGoWithTheirUnit) {
    Add(Row<ArmySkillDefine>(85, [&](auto& s) {
        s.LaunchNumber = 3;
        s.SkillDuring = 1;
        s.CoolTime = 0.5f;
        s.SkillEffect = {"FX_Keep"};
        // The test parameter goes in here: an empty text leaves the effect free-standing, and "1"
        // hangs it on the unit's effect node.
        s.EffectAttach = {GetParam()};
        // A duration of -1 makes the effect persistent: it has no time limit of its own and is
        // removed when its cast ends.
        s.EffectDuring = {-1};
    }));
    SoldierController* u = Unit(false, {2, 0, 2});
    auto* node = engine::GameObject::Create("fxNode");
    node->transform()->SetParent(u->transform(), false);
    u->effectAttachNode = node->transform();
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(85));
    for (int cast = 0; cast < 3; ++cast) {
        ASSERT_TRUE(RunUntil([&] { return u->skillMgr()->IsLaunchingSkill(); }, 2.0f)) << "cast " << cast;
        u->skillMgr()->SkillEffect();
        u->skillMgr()->SkillEffect();  // once per cast
        EXPECT_EQ(Shown(u), 1) << "cast " << cast;
        ASSERT_TRUE(RunUntil([&] { return !u->skillMgr()->IsLaunchingSkill(); }, 2.0f));
        // One more step after the cast's end lets the removal take effect before the copies are
        // counted.
        t.Step(1);
        EXPECT_EQ(Shown(u), 0) << "the effect ends with its cast " << cast;
    }

    // A unit that dies in the middle of a cast takes its effect along.
    ASSERT_TRUE(RunUntil([&] { return !u->skillMgr()->IsBeginSkill(); }, 2.0f));
    // This needs the earlier launch to be over, since a second request would be refused; the wait
    // above ensures it. The cast itself then starts only after the 0.5 s of cool time.
    ASSERT_TRUE(u->skillMgr()->LaunchSkill(85));
    ASSERT_TRUE(RunUntil([&] { return u->skillMgr()->IsLaunchingSkill(); }, 2.0f));
    u->skillMgr()->SkillEffect();
    ASSERT_EQ(Shown(u), 1);
    u->SoldierDead();
    t.Step(3);
    // Null is passed because the dead unit may already be destroyed, and reading its effect node
    // through `u` would then be invalid.
    EXPECT_EQ(Shown(nullptr), 0);
}

INSTANTIATE_TEST_SUITE_P(Skills, PersistentEffects, ::testing::Values("", "1"),
                         [](const auto& info) { return std::string(*info.param ? "Attached" : "FreeStanding"); });

}  // namespace
