// Traps on the field: when they hit and when they go, what each hit sends, and what placing
// one does with ids and models that are not right.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/battle/TrapController.h"
#include "gtest/gtest.h"
#include "tests/game/battle/SkillScene.h"

using brisko::TrapDefine;
using engine::Vector2;
using engine::Vector3;
using skillscene::kFrame;
using skillscene::Row;
using zorby::TrapController;

namespace {

class Traps : public skillscene::SkillScene {
protected:
    // Places trap `id` at `pos` and returns it.
    TrapController* Place(int64_t id, Vector3 pos = {}, int atk = 10, bool isEnemy = true) {
        Install();
        TrapController::AddTrap(id, pos, atk, isEnemy);
        auto traps = All<TrapController>();
        // Null means the scene holds no trap controller at all, which the bad-id checks rely on.
        // With an earlier trap still alive, a refused placement would hand back that one instead.
        return traps.empty() ? nullptr : traps.back();
    }
};

struct LifeCase {
    const char* name;
    int displayType;
    float during;
    float damageTime;
    int damageCount;
    std::vector<float> hits;  // seconds after placing
    // Seconds after placing by which the trap has gone; the wait allows one second more before it
    // gives up.
    float gone;
};

class TrapLifetimes : public Traps, public ::testing::WithParamInterface<LifeCase> {};

TEST_P(TrapLifetimes, HitThenEnd) {
    const LifeCase& c = GetParam();
    Add(Row<TrapDefine>(1, [&](auto& r) {
        r.TrapPrefab = "spikes";
        r.TrapDisplayType = c.displayType;
        r.AreaType = 1;
        r.AreaParam1 = 2;
        r.During = c.during;
        r.DamageTime = c.damageTime;
        r.DamageCount = c.damageCount;
    }));
    const float t0 = Now();
    // The Ref turns false once the trap is destroyed, so the wait below can watch for the end
    // without touching a dead object.
    engine::Ref<TrapController> trap(Place(1));
    ASSERT_TRUE(trap);
    ASSERT_TRUE(RunUntil([&] { return !trap; }, c.gone + 1.0f)) << "the trap never ended";
    EXPECT_NEAR(Now() - t0, c.gone, 3 * kFrame);
    ASSERT_EQ(journal->areas.size(), c.hits.size());
    // The slack grows by a frame per hit because each interval can overshoot by up to a frame: hit
    // 0 gets two frames, hit 2 gets four.
    for (size_t i = 0; i < c.hits.size(); ++i)
        EXPECT_NEAR(journal->areas[i].time - t0, c.hits[i], (i + 2) * kFrame) << "hit " << i;
}

// Type 0 goes by its count and ignores the 99 s. Type 1 hits on past a count of 1 until 2.5 s, yet
// falls back on the count when its time is 0. Type 4 ends at whichever comes first: three hits
// half a second apart are done at 1 s, while a time of 1.5 s cuts ten hits down to two.
INSTANTIATE_TEST_SUITE_P(
    Traps, TrapLifetimes,
    ::testing::Values(
        // The update after the third hit takes it away.
        LifeCase{"CountedHitsEndAfterTheLast", 0, 99, 1, 3, {0, 1, 2}, 2 + 2 * kFrame},
        LifeCase{"TimedHitsUntilItsTimeIsUp", 1, 2.5f, 1, 1, {0, 1, 2}, 2.5f},
        LifeCase{"TimedWithoutATimeEndsAfterItsHits", 1, 0, 1, 2, {0, 1}, 1 + 2 * kFrame},
        LifeCase{"OtherTypeEndsAfterItsHits", 4, 0, 0.5f, 3, {0, 0.5f, 1}, 1 + 2 * kFrame},
        LifeCase{"OtherTypeEndsWithItsTimeWhenSooner", 4, 1.5f, 1, 10, {0, 1}, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShapeCase {
    const char* name;
    int areaType;
    const char* kind;  // none for a shape that hits nothing
};

class TrapHits : public Traps, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TrapHits, CarryTheirFixedAndPercentDamage) {
    const ShapeCase& c = GetParam();
    Add(Row<TrapDefine>(2, [&](auto& r) {
        r.TrapPrefab = "spikes";
        r.AreaType = c.areaType;
        r.AreaParam1 = 4;
        r.AreaParam2 = 120;
        r.DamageTime = 1;
        r.DamageCount = 1;
        r.DamageValue = 5;
        r.DamagePercent = 50;
    }));
    // A place away from the origin shows that the hit is sent from where the trap stands, and
    // false for the side must come back as IsEnemy in the message.
    TrapController* trap = Place(2, {3, 0, -2}, 10, false);
    ASSERT_TRUE(trap);
    EXPECT_EQ(trap->Damage(), 10) << "5 + 50 % of 10";
    // One frame is enough because the first hit comes at once, not after a full DamageTime.
    t.Step(1);
    const skillscene::AreaMsg* sent = OnlyArea(c.kind, {3, 0, -2}, 4, {4, 120});
    if (!sent) return;
    const skillscene::AreaMsg& m = *sent;
    // The placer's attack is already inside this figure, 5 plus half of 10, while the separate atk
    // field stays zero.
    EXPECT_EQ(m.aap.damage, 10);
    EXPECT_EQ(m.aap.strikeID, 0);
    EXPECT_TRUE(m.aap.buffs.empty());
    EXPECT_EQ(m.aap.atk, 0);
    EXPECT_TRUE(m.aap.IsBuffForEnemy) << "a trap always hurts the placer's opponents";
    EXPECT_FALSE(m.aap.IsEnemy);
}

INSTANTIATE_TEST_SUITE_P(Traps, TrapHits,
                         ::testing::Values(ShapeCase{"Circle", 1, "circle"}, ShapeCase{"Sector", 2, "sector"},
                                           ShapeCase{"Rectangle", 3, "rectangle"}, ShapeCase{"NoShape", 0, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Traps, PlayTheirHitEffectOnceItHasLoaded) {
    Add(Row<TrapDefine>(3, [](auto& r) {
        r.TrapPrefab = "spikes";
        r.TrapDisplayType = 1;
        r.During = 3;
        r.DamageTime = 1;
        r.AreaType = 1;
        r.EffectName = "FX_Hit";
    }));
    Place(3, {4, 0, 4});
    // Hits fall at 0 s and 1 s, so 1.2 s leaves the effect time to load and stays well inside the
    // trap's 3 s.
    t.StepSeconds(1.2f);
    auto fx = Roots("FX_Hit");
    ASSERT_FALSE(fx.empty());
    EXPECT_TRUE(fx[0]->transform()->position() == Vector3(4, 0, 4));
}

TEST_F(Traps, NoTrapIsLeftForAnIdWithoutATrapOrAModelThatCannotEnd) {
    // The row itself is valid; what is wrong is its model, which carries no TrapController, so
    // this case gets further than ids 0 and 77.
    Add(Row<TrapDefine>(4, [](auto& r) { r.TrapPrefab = "rock"; }));
    EXPECT_EQ(Place(0), nullptr);
    EXPECT_EQ(Place(77), nullptr) << "no such row";
    Place(4, {1, 0, 1});
    t.Step(1);
    EXPECT_TRUE(Roots("rock").empty()) << "a model without a trap controller would stay for good";
    EXPECT_TRUE(t.log().Contains(engine::LogLevel::Error, "trap 4 model rock has no TrapController"));
}

}  // namespace
