// Projectiles and knock-back flights in a small field: skill projectiles homing, losing their
// target, spreading, exploding, waving and timing out; the archer's arrow and the plain
// bullet; a unit thrown by a blast from its centre, its rim and over a death area.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/battle/Arrow.h"
#include "game/battle/Bullet.h"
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
using engine::Vector3;
using skillscene::kFrame;
using skillscene::Row;
using zorby::SkillBullet;
using zorby::SoldierController;

namespace {

class Projectiles : public skillscene::SkillScene {
protected:
    // One skill projectile of `bulletID` from `from`, at a unit or at a point.
    SkillBullet* Fire(int64_t bulletID, Vector3 from, SoldierController* target, Vector3 dest = {}, int atk = 20,
                      Vector3 offset = {}) {
        Install();
        // The record is static, so it stays valid after this function has returned, whereas the
        // launcher is local and is gone while the shot is still flying.
        static const ArmySkillDefine launcherRecord;
        zorby::SkillObject launcher(launcherRecord);
        launcher.EmiteBullet(bulletID, atk, from, false, target, dest, offset);
        // Gives the last shot listed, or null when the launch made none. The tests here fire once
        // each, so it is theirs.
        auto shots = All<SkillBullet>();
        return shots.empty() ? nullptr : shots.back();
    }
    // The defaults are written first and fill runs last, so a test names just the fields it cares
    // about. A DamageRate of 100 is a percentage that passes the attack on whole: 20 stays 20.
    static BulletDefine Shot(int64_t id, const std::function<void(BulletDefine&)>& fill) {
        return Row<BulletDefine>(id, [&](BulletDefine& b) {
            b.BulletPrefab = "bolt";
            b.HitEffect = "FX_Hit";
            b.DamageRate = 100;
            b.BulletSpeed = 10;
            fill(b);
        });
    }
};

TEST_F(Projectiles, AHomingShotFollowsItsTargetAndHitsIt) {
    WithSounds({"Sound/hit"});
    Add(Shot(1, [](auto& b) { b.HitSound = "Sound/hit"; }));
    SoldierController* target = Unit(true, {8, 1, 0});
    // A Ref reads as null once its object is destroyed, which is how the tests notice the end of a
    // flight; a plain pointer would dangle.
    engine::Ref<SkillBullet> shot(Fire(1, {0, 1, 0}, target));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Damage(), 20);
    Vector3 hitAt;
    ASSERT_TRUE(RunUntil(
        [&] {
            // The end is checked before the target moves on, so hitAt keeps the place from the
            // last check made while the shot still flew.
            if (!shot) return true;
            // The target drifts at 3 units a second. The shot needs roughly 0.8 s for 8 units at
            // speed 10, so the target is some 2.4 off in z by then, and a shot aimed at the first
            // place would miss.
            target->transform()->set_position(target->transform()->position() + Vector3(0, 0, 3 * kFrame));
            hitAt = target->transform()->position();
            return false;
        },
        3.0f));
    EXPECT_EQ(target->CurHp(), 80) << "the damage, without the defence";
    EXPECT_GT(hitAt.z, 1.0f) << "the target had moved well off the line it was fired on";
    auto fx = Roots("FX_Hit");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_NEAR(fx[0]->transform()->position().y, 0, 1e-4) << "the hit effect stands on the ground";
    EXPECT_LT(Vector3::Distance(fx[0]->transform()->position(), Vector3(hitAt.x, 0, hitAt.z)), 0.6f);
    EXPECT_TRUE(SoundPlaying("Sound/hit"));
}

TEST_F(Projectiles, AShotWhoseTargetDiesFliesOnToItsLastPlace) {
    // The way is about 10.4 units long, so at speed 5 it takes about 2 s. The target dies after
    // 0.5 s and the shot is still under way at 1 s.
    Add(Shot(2, [](auto& b) { b.BulletSpeed = 5; }));
    SoldierController* target = Unit(true, {10, 1, 3});
    engine::Ref<SkillBullet> shot(Fire(2, {0, 1, 0}, target));
    t.StepSeconds(0.5f);
    ASSERT_TRUE(shot);
    const Vector3 last = target->transform()->position();
    target->SoldierDead();
    t.StepSeconds(0.5f);
    ASSERT_TRUE(shot) << "still on its way";
    EXPECT_TRUE(shot->EndPos() == last);
    Vector3 landed;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (shot) landed = shot->transform()->position();
            return !shot;
        },
        3.0f));
    EXPECT_LT(Vector3::Distance(Vector3(landed.x, 0, landed.z), Vector3(last.x, 0, last.z)), 1.0f);
    EXPECT_EQ(Roots("FX_Hit").size(), 1u) << "it landed rather than timing out";
}

TEST_F(Projectiles, AWaveSwingsAroundTheMiddleOfTheField) {
    Add(Shot(3, [](auto& b) { b.BulletFlyType = 2; }));
    // At speed 10 the 4 s cover about 40 of the 200 units, so the shot is still in the air for the
    // whole watch. It starts at z 8, and a swing around that line instead of around 0 would leave
    // the range of -10 to 10 or never go below 0.
    engine::Ref<SkillBullet> shot(Fire(3, {0, 1, 8}, nullptr, {200, 1, 8}));
    float lo = 100, hi = -100;
    for (int i = 0; i < static_cast<int>(4.0f / kFrame) && shot; ++i) {
        t.Step(1);
        if (!shot) break;
        lo = std::min(lo, shot->transform()->position().z);
        hi = std::max(hi, shot->transform()->position().z);
    }
    ASSERT_TRUE(shot);
    EXPECT_LT(lo, 0.0f);
    EXPECT_GT(hi, 0.0f);
    EXPECT_GE(lo, -10.0f);
    EXPECT_LE(hi, 10.0f) << "the lane it came from does not matter";
}

struct TimeoutCase {
    const char* name;
    int flyType;
    float speed;
    Vector3 dest;
    float removedAfter;
};

class ShotsThatNeverArrive : public Projectiles, public ::testing::WithParamInterface<TimeoutCase> {};

// Brackets the removal: the shot is there 0.1 s before its time and gone at most 0.2 s later, and
// then the measured time has to agree within three frames.
TEST_P(ShotsThatNeverArrive, AreRemovedWithoutAHit) {
    const TimeoutCase& c = GetParam();
    Add(Shot(4, [&](auto& b) {
        b.BulletFlyType = c.flyType;
        b.BulletSpeed = c.speed;
        b.BulletFlyHeight = 4;
    }));
    // Stands exactly on the destination, so an arrival or a blast at the end of the time would
    // cost it life.
    SoldierController* bystander = Unit(true, c.dest);
    const float t0 = Now();
    engine::Ref<SkillBullet> shot(Fire(4, {0, 1, 0}, nullptr, c.dest));
    ASSERT_TRUE(shot);
    t.StepSeconds(c.removedAfter - 0.1f);
    EXPECT_TRUE(shot) << "gone too early";
    ASSERT_TRUE(RunUntil([&] { return !shot; }, 0.2f)) << "still flying";
    EXPECT_NEAR(Now() - t0, c.removedAfter, 3 * kFrame);
    EXPECT_TRUE(Roots("FX_Hit").empty()) << "a timed-out shot shows no hit";
    EXPECT_EQ(bystander->CurHp(), 100);
    if (c.speed <= 0) {
        EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "bullet 4 has no speed"));
    }
}

// The straight flight has its own time limit, and the arc and the wave share another. At speed 1
// the first case would need 100 s for its 100 units. The wave's point lies at z 30, outside the
// lane of -10 to 10, so the shot passes it by.
INSTANTIATE_TEST_SUITE_P(
    Projectiles, ShotsThatNeverArrive,
    ::testing::Values(TimeoutCase{"StraightOutOfReach", 0, 1, {100, 1, 0}, SkillBullet::mArrowMaxFlyTime},
                      TimeoutCase{"StraightWithoutSpeed", 0, 0, {5, 1, 0}, SkillBullet::mArrowMaxFlyTime},
                      TimeoutCase{"ArcWithoutSpeed", 1, 0, {5, 1, 0}, SkillBullet::mCurveMaxFlyTime},
                      TimeoutCase{"WaveThatNeverMeetsItsPoint", 2, 10, {20, 1, 30}, SkillBullet::mCurveMaxFlyTime}),
    [](const auto& info) { return std::string(info.param.name); });

// An arc towards a point, with no target. The blast damage is the attack scaled by the rate, 30 *
// 50 / 100 = 15, while the message also carries the unscaled 30.
TEST_F(Projectiles, AnExplodingShotBlastsWhereItLandsAndLeavesItsTrap) {
    Add(Shot(5, [](auto& b) {
        b.BulletType = 1;
        b.BulletParam = 2.5f;
        b.StrikeID = 3;
        b.DamageRate = 50;
        b.BulletFlyType = 1;
        b.BulletFlyHeight = 4;
        b.BulletSpeed = 20;
        b.BuffID = 0;
        b.TrapID = 9;
    }));
    Add(Row<TrapDefine>(9, [](auto& r) {
        r.TrapPrefab = "spikes";
        r.DamageTime = 5;
        r.DamageCount = 1;
    }));
    engine::Ref<SkillBullet> shot(Fire(5, {0, 1, 0}, nullptr, {12, 0, -3}, 30));
    ASSERT_TRUE(RunUntil([&] { return !shot; }, 3.0f));
    ASSERT_GE(journal->areas.size(), 1u);
    const skillscene::AreaMsg& m = journal->areas[0];
    EXPECT_EQ(m.kind, "circle");
    // The blast is centred exactly on the end point, while the trap further down is allowed 1 unit
    // of slack and its height is left out.
    EXPECT_TRUE(m.centre == Vector3(12, 0, -3));
    EXPECT_FLOAT_EQ(m.radius, 2.5f);
    EXPECT_EQ(m.aap.buffs, (std::vector<int64_t>{0})) << "a buff list with one 0 entry";
    EXPECT_EQ(m.aap.damage, 15);
    EXPECT_EQ(m.aap.strikeID, 3);
    EXPECT_EQ(m.aap.atk, 30);
    EXPECT_TRUE(m.aap.IsBuffForEnemy);
    EXPECT_FALSE(m.aap.IsEnemy);
    auto traps = All<zorby::TrapController>();
    ASSERT_EQ(traps.size(), 1u);
    const Vector3 at = traps[0]->transform()->position();
    EXPECT_LT(Vector3::Distance(Vector3(at.x, 0, at.z), Vector3(12, 0, -3)), 1.0f) << "left where it came down";
}

struct DropCase {
    const char* name;
    int dropType;
    float param;
    Vector3 offset;
    Vector3 end;  // from the point (10, 0, 0)
};

class DropPoints : public Projectiles, public ::testing::WithParamInterface<DropCase> {};

// The end point is settled at the launch, so it is read with no step in between. Type 0 keeps the
// point. Types 2 and 3 add the offset if there is one, and otherwise shift x or z by the
// parameter: 10 - 3 = 7 in x for type 2, 0 + 4 in z for type 3.
TEST_P(DropPoints, MoveTheEndPoint) {
    const DropCase& c = GetParam();
    Add(Shot(6, [&](auto& b) {
        b.DropPointType = c.dropType;
        b.DropPointParam = c.param;
    }));
    SkillBullet* shot = Fire(6, {0, 1, 0}, nullptr, {10, 0, 0}, 20, c.offset);
    ASSERT_TRUE(shot);
    EXPECT_TRUE(shot->EndPos() == c.end) << shot->EndPos().x << " " << shot->EndPos().z;
}

INSTANTIATE_TEST_SUITE_P(Projectiles, DropPoints,
                         ::testing::Values(DropCase{"None", 0, 4, {0, 0, 5}, {10, 0, 0}},
                                           DropCase{"HorizontalTakesTheOffset", 3, 4, {0, 0, -6}, {10, 0, -6}},
                                           DropCase{"HorizontalWithoutOffsetShiftsZ", 3, 4, {}, {10, 0, 4}},
                                           DropCase{"VerticalWithoutOffsetShiftsX", 2, -3, {}, {7, 0, 0}},
                                           DropCase{"VerticalTakesTheOffset", 2, -3, {0, 0, 2}, {10, 0, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The hit lands after about 0.3 s and starts the delay of 1.5 s. The shot is still there 1.3 s
// later and gone at 1.6 s. In between its update is switched off, so it neither flies nor hits
// again.
TEST_F(Projectiles, AShotThatStaysAfterItsHitGoesLaterWithoutAnEffect) {
    Add(Shot(7, [](auto& b) {
        b.ArriveTargetHandle = 1;
        b.ArriveTargetDelayTime = 1.5f;
    }));
    SoldierController* target = Unit(true, {3, 1, 0});
    engine::Ref<SkillBullet> shot(Fire(7, {0, 1, 0}, target));
    ASSERT_TRUE(RunUntil([&] { return target->CurHp() < 100; }, 2.0f));
    EXPECT_EQ(target->CurHp(), 80);
    t.StepSeconds(1.3f);
    EXPECT_TRUE(shot) << "it stays where it hit";
    EXPECT_FALSE(shot->IsUpdate);
    t.StepSeconds(0.3f);
    EXPECT_FALSE(shot);
    EXPECT_TRUE(Roots("FX_Hit").empty());
    EXPECT_EQ(target->CurHp(), 80) << "one hit only";
}

// ---- the archer's arrow and the plain bullet ----

TEST_F(Projectiles, AnArrowLandsOnItsTargetOrGivesUpWhenFlyingStraight) {
    SoldierController* near = Unit(true, {10, 0, 2});
    SoldierController* far = Unit(true, {200, 1, 0});
    const engine::GameObject* fx = engine::Resources::LoadPrefab("Prefabs/Effects/FX_Flash")->root();
    const float t0 = Now();
    auto* arc = engine::Instantiate(engine::Resources::LoadPrefab("Prefabs/Model/arrow"))->GetComponent<zorby::Arrow>();
    // The second argument is the height of the arc: 5 gives a curved flight, 0 a straight one. The
    // effect is passed as the prefab's root, and a copy of it appears in the scene where the arrow
    // lands.
    arc->FlyToTarget(near, 5, fx);
    auto* straight = engine::Instantiate(engine::Resources::LoadPrefab("Prefabs/Model/arrow"))->GetComponent<zorby::Arrow>();
    straight->FlyToTarget(far, 0, fx);
    engine::Ref<zorby::Arrow> a(arc), s(straight);

    ASSERT_TRUE(RunUntil([&] { return !a; }, 2.0f)) << "the arc lands";
    auto flashes = Roots("FX_Flash");
    ASSERT_EQ(flashes.size(), 1u);
    EXPECT_NEAR(flashes[0]->transform()->position().y, 0, 1e-4);
    EXPECT_LT(Vector3::Distance(flashes[0]->transform()->position(), Vector3(10, 0, 2)), 1.0f);
    EXPECT_EQ(near->CurHp(), 100) << "the arrow is only seen";

    ASSERT_TRUE(s);
    ASSERT_TRUE(RunUntil([&] { return !s; }, 3.0f));
    EXPECT_NEAR(Now() - t0, zorby::Arrow::mArrowMaxFlyTime, 3 * kFrame);
    EXPECT_EQ(Roots("FX_Flash").size(), 1u) << "no effect for the one that gave up";
}

TEST_F(Projectiles, APlainBulletHurtsOnlyWhenItGetsThere) {
    SoldierController* target = Unit(true, {6, 1, 0});
    SoldierController* runner = Unit(true, {6, 1, 4});
    SoldierController* dead = Unit(true, {2, 1, 0});
    dead->IsDead = true;
    auto make = [] {
        return engine::Instantiate(engine::Resources::LoadPrefab("Prefabs/Model/shot"))->GetComponent<zorby::Bullet>();
    };
    engine::Ref<zorby::Bullet> hit(make()), chase(make()), none(make());
    hit->FlyToTarget(target, 0, 25, nullptr);
    chase->FlyToTarget(runner, 3, 25, nullptr);
    none->FlyToTarget(dead, 0, 25, nullptr);
    EXPECT_FALSE(none->IsUpdate);
    t.Step(1);
    EXPECT_FALSE(none) << "with nothing to fly at it goes";

    ASSERT_TRUE(RunUntil([&] {
        // The runner moves away at 25 units a second. Its bullet has to vanish by itself within
        // 3.5 s, and doing so without arrival must cost no life.
        runner->transform()->set_position(runner->transform()->position() + Vector3(25 * kFrame, 0, 0));
        return !hit && !chase;
    }, 3.5f));
    EXPECT_EQ(target->CurHp(), 75);
    EXPECT_EQ(runner->CurHp(), 100) << "a target it never reaches is never hurt";
}

// ---- knock-back flights ----

struct JumpCase {
    const char* name;
    Vector3 start;      // the blast is at (5, 0, 5) with radius 3
    bool checkFall;
    bool deathArea;     // under the landing point
    float groundY;      // top of the ground under the landing point, when checking the fall
    float peak;         // highest point of the flight
    Vector3 landing;
    bool dies;
};

class StrikeJumps : public Projectiles, public ::testing::WithParamInterface<JumpCase> {};

// The thrown unit is followed to the end of its flight. From the rim at x 8 it comes down at x 11,
// 3 further out from the blast; at the centre there is no direction to be thrown in, and it lands
// where it stood.
TEST_P(StrikeJumps, ThrowTheUnitOutOfTheBlast) {
    const JumpCase& c = GetParam();
    Add(Row<StrikeJumpDefine>(1, [](auto& j) {
        j.MaxJumpHeight = 4;
        j.MinJumpHeight = 1;
        j.MoveSpeed = 8;
        j.FallOffSpeed = 10;
    }));
    if (c.checkFall) {
        auto* ground = engine::GameObject::Create("ground");
        ground->set_layer(c.deathArea ? engine::LayerMask::DeathArea : engine::LayerMask::Ground);
        // The box is 1 high and centred half a unit below groundY, which puts its top exactly
        // there: for -3 the centre is at -3.5.
        ground->transform()->set_position({c.landing.x, c.groundY - 0.5f, c.landing.z});
        ground->AddComponent<engine::BoxCollider>()->size = Vector3(4, 1, 4);
    }
    SoldierController* u = Unit(true, c.start);
    engine::Ref<SoldierController> unit(u);
    u->StrikeJumpBegin({5, 0, 5}, 3, brisko::DataManager::Instance().GetStrikeJumpByID(1), c.checkFall);
    ASSERT_TRUE(u->strikeMgr()->IsStrikJump());
    EXPECT_FALSE(u->IsNormalState()) << "others skip a flying unit";
    float peak = -100;
    Vector3 last;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!unit) return true;
            last = unit->transform()->position();
            peak = std::max(peak, last.y);
            return !unit->strikeMgr()->IsStrikJump();
        },
        4.0f));
    EXPECT_NEAR(peak, c.peak, 0.1f);
    EXPECT_LT(Vector3::Distance(last, c.landing), 0.5f) << last.x << " " << last.y << " " << last.z;
    // One more step lets a unit doomed by the death area be removed, after which its Ref tells the
    // two outcomes apart.
    t.Step(1);
    EXPECT_EQ(!unit, c.dies);
}

// The peaks fit a quadratic curve whose control point is as high as the jump: between equal ends
// it rises to half of that, 4 to 2 at the centre and 1 to 0.5 at the rim. With the landing at -2
// the height is 2t - 4t^2, largest at t = 0.25 with 0.25. In the last case the arc ends level,
// still peaking at 0.5, and the unit then drops to -3.
INSTANTIATE_TEST_SUITE_P(
    Projectiles, StrikeJumps,
    ::testing::Values(
        // Straight up to half the highest jump (the curve's apex), down where it stood.
        JumpCase{"FromTheCentre", {5, 0, 5}, false, false, 0, 2.0f, {5, 0, 5}, false},
        JumpCase{"FromTheRim", {8, 0, 5}, false, false, 0, 0.5f, {11, 0, 5}, false},
        // The landing point sinks below the rim, so the arc peaks lower.
        JumpCase{"OverADeathArea", {8, 0, 5}, true, true, 0, 0.25f, {11, -2, 5}, true},
        JumpCase{"DownToTheGroundBelow", {8, 0, 5}, true, false, -3, 0.5f, {11, -3, 5}, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
