// The collision world pushes to Bullet only what changed: every way of moving or changing a
// collider must still show in the very next ray, a world left alone must cost no pushes and no
// shape tests, and contacts must follow every change of what makes a pair eligible.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerContacts.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/engine/physics/PhysicsFixtures.h"

using namespace engine;
using physics_test::Box;
using physics_test::Contacts;
using physics_test::TakeContacts;
using physics_test::Toucher;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A miss is NaN, which compares unequal to everything, itself included, so results must go through
// std::isnan and never through == or EXPECT_NEAR.
const float kMiss = NAN;
const int kDefaultMask = 1 << LayerMask::Default;
const int kWallMask = 1 << LayerMask::Wall;

uint64_t Pushes() { return PhysicsWorld::Current().counters().posesPushed; }
uint64_t NarrowPhases() { return PhysicsWorld::Current().counters().narrowPhases; }

// The height a downward ray from above `at` lands on, or NaN.
float TopBelow(Vector3 at, int mask) {
    // The ray starts at y 20 and ignores at.y, so whatever a probe looks for must lie below that
    // height.
    RaycastHit hit;
    if (!Physics::Raycast({at.x, 20, at.z}, Vector3::down(), hit, Mathf::Infinity, mask)) return kMiss;
    return hit.point.y;
}

// base (root) > holder > crate, a 4 x 1 x 1 box along x at the origin; `other` stands apart at
// z 20, a tall box far off. A row of bystander boxes far off must never be pushed again.
struct Scene {
    Transform* base;
    Transform* holder;
    BoxCollider* crate;
    Transform* other;
    BoxCollider* tall;
    engine::testing::TestEngine* engine;
    Transform* crateTransform() const { return crate->transform(); }
};

struct Probe {
    Vector3 at;
    float top;  // where the ray lands after the change; kMiss for no hit
    int mask = Physics::DefaultRaycastLayers;
};

struct Change {
    const char* name;
    friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
    std::function<void(Scene&)> apply;
    std::vector<Probe> probes;  // each answers differently before the change
    int pushes;                 // colliders worked out again for it
};

class EveryChange : public ::testing::TestWithParam<Change> {
protected:
    engine::testing::TestEngine t;
};

// Asks every probe before the change, applies it, asks again and compares both the heights and the
// number of pushes. The crate starts out covering x -2 to 2 and z -0.5 to 0.5 with its top at 0.5,
// which is what the rows' numbers are worked out from.
TEST_P(EveryChange, IsSeenByTheNextRayAndPushesOnlyWhatItChanged) {
    GameObject* base = GameObject::Create("base");
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetParent(base->transform(), false);
    BoxCollider* crate = Box("crate", {0, 0, 0}, {4, 1, 1});
    crate->transform()->SetParent(holder->transform(), false);
    GameObject* other = GameObject::Create("other");
    other->transform()->set_position({0, 0, 20});
    BoxCollider* tall = Box("tall", {50, 0, 50}, {1, 5, 1});
    // With the crate and the tall box these make 22 colliders, so pushing everything again would
    // show as 22 where a row expects 0 or 1.
    for (int i = 0; i < 20; ++i) Box("bystander", {100.0f + i * 3, 0, 0}, Vector3::one());
    Scene scene{base->transform(), holder->transform(), crate, other->transform(), tall, &t};
    t.Step();

    const Change& change = GetParam();
    std::vector<float> before;
    for (const Probe& p : change.probes) before.push_back(TopBelow(p.at, p.mask));
    // Read after the first rays, so pushes still owed for building the scene are not charged to
    // the change.
    uint64_t pushed = Pushes();

    // In the same frame as the rays above, and before the next: no step comes in between.
    change.apply(scene);
    // The first ray after the change has to bring the world up to date; later ones find that done,
    // which is why two probes still cost one push.
    for (size_t i = 0; i < change.probes.size(); ++i) {
        const Probe& p = change.probes[i];
        SCOPED_TRACE(i);
        float now = TopBelow(p.at, p.mask);
        if (std::isnan(p.top)) EXPECT_TRUE(std::isnan(now)) << now;
        else EXPECT_NEAR(now, p.top, 1e-3f);
        // A NaN now needs a number before. With a number now, a NaN before makes the fabs
        // comparison false and so counts as different, while two numbers must lie at least 1e-3
        // apart.
        EXPECT_FALSE(std::isnan(now) ? std::isnan(before[i]) : std::fabs(now - before[i]) < 1e-3f)
            << "the probe answered " << now << " before the change too";
    }
    EXPECT_EQ(Pushes() - pushed, static_cast<uint64_t>(change.pushes));

    // Left alone, the world pushes nothing more, rays or steps.
    pushed = Pushes();
    for (const Probe& p : change.probes) TopBelow(p.at, p.mask);
    t.Step(3);
    EXPECT_EQ(Pushes(), pushed);
}

// Where a row has two probes, one must hit and the other miss, so a crate left behind at its old
// place or layer is caught as well. GrandparentScale gets by with one: the crate grows from 4 to
// 12 long and reaches x 6, so 5.5 hits where it missed before. Disabling, destroying and changing
// the layer expect 0 pushes, since none of them alters the pose or the shape.
INSTANTIATE_TEST_SUITE_P(
    Colliders, EveryChange,
    ::testing::Values(
        Change{"OwnPosition", [](Scene& s) { s.crateTransform()->set_position({0, 0, 5}); },
               {{{0, 0, 5}, 0.5f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"OwnLocalPositionTwiceWithAReadBetween",
               [](Scene& s) {
                   s.crateTransform()->set_localPosition({0, 0, 3});
                   (void)s.crateTransform()->localToWorldMatrix();
                   // If the read above settles the first move, this write has to mark the crate as
                   // changed all over again. Both writes still end in one push, since pushing
                   // waits for the ray.
                   s.crateTransform()->set_localPosition({0, 0, 5});
               },
               {{{0, 0, 5}, 0.5f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"ParentPosition", [](Scene& s) { s.holder->set_position({0, 2, 5}); },
               {{{0, 0, 5}, 2.5f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"GrandparentPosition", [](Scene& s) { s.base->Translate({0, 0, 5}); },
               {{{0, 0, 5}, 0.5f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"GrandparentMovesAfterTheParentWasRead",
               [](Scene& s) {
                   s.holder->set_localPosition({0, 1, 0});
                   (void)s.holder->position();
                   // The holder has been read at its new height, yet this move must still reach
                   // the crate two levels down: local y 1 plus base z 5 puts it at (0, 1, 5), top
                   // 1.5.
                   s.base->set_position({0, 0, 5});
               },
               {{{0, 0, 5}, 1.5f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"OwnRotation", [](Scene& s) { s.crateTransform()->set_localEulerAngles({0, 90, 0}); },
               {{{0, 0, 1.8f}, 0.5f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"ParentRotation", [](Scene& s) { s.holder->Rotate({0, 90, 0}); },
               {{{0, 0, 1.8f}, 0.5f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"OwnScale", [](Scene& s) { s.crateTransform()->set_localScale({0.25f, 2, 1}); },
               {{{0, 0, 0}, 1.0f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"GrandparentScale", [](Scene& s) { s.base->set_localScale({3, 1, 1}); },
               {{{5.5f, 0, 0}, 0.5f}}, 1},
        Change{"ScaledToNothing", [](Scene& s) { s.crateTransform()->set_localScale(Vector3::zero()); },
               {{{0, 0, 0}, kMiss}}, 1},
        Change{"ReparentedKeepingLocalValues", [](Scene& s) { s.crateTransform()->SetParent(s.other, false); },
               {{{0, 0, 20}, 0.5f}, {{0, 0, 0}, kMiss}}, 1},
        Change{"ReparentedThenTheNewParentMoves",
               [](Scene& s) {
                   // Keeping the world place gives the crate local z -20 under a parent at z 20,
                   // so moving that parent to 30 carries it to z 10.
                   s.crateTransform()->SetParent(s.other, true);
                   s.other->set_position({0, 0, 30});
               },
               {{{0, 0, 10}, 0.5f}, {{0, 0, 0}, kMiss}}, 1},
        Change{"TheOldParentMovesAfterReparenting",
               [](Scene& s) {
                   s.crateTransform()->SetParent(nullptr, true);
                   // The crate has left this parent, so the move must not carry it. From z 0 its
                   // own shift then ends at -5, where a stale link would give 0.
                   s.holder->set_position({0, 0, 5});
                   s.crateTransform()->Translate({0, 0, -5}, Space::World);
               },
               {{{0, 0, -5}, 0.5f}, {{0, 0, 0}, kMiss}}, 1},
        Change{"Disabled", [](Scene& s) { s.crate->set_enabled(false); }, {{{0, 0, 0}, kMiss}}, 0},
        Change{"MovedWhileDisabledThenEnabled",
               [](Scene& s) {
                   s.crate->set_enabled(false);
                   // Moves made while disabled must not be lost: the crate comes back at z 5, not
                   // where it was switched off, and one push pays for it.
                   s.holder->set_position({0, 0, 5});
                   s.crate->set_enabled(true);
               },
               {{{0, 0, 5}, 0.5f}, {{0, 0, 0}, kMiss}}, 1},
        Change{"MovedWhileItsObjectWasInactive",
               [](Scene& s) {
                   s.base->gameObject()->SetActive(false);
                   s.base->set_position({0, 0, 5});
                   s.base->gameObject()->SetActive(true);
               },
               {{{0, 0, 5}, 0.5f}, {{0, 0, 0}, kMiss}}, 1},
        Change{"Destroyed",
               [](Scene& s) {
                   Object::Destroy(s.crate->gameObject());
                   // Destroy is carried out by the step rather than at the call, so this row has
                   // to step before the ray.
                   s.engine->Step();
               },
               {{{0, 0, 0}, kMiss}}, 0},
        Change{"LayerChanged", [](Scene& s) { s.crate->gameObject()->set_layer(LayerMask::Wall); },
               {{{0, 0, 0}, kMiss, kDefaultMask}, {{0, 0, 0}, 0.5f, kWallMask}}, 0},
        Change{"SizeChanged", [](Scene& s) { s.crate->size = {1, 3, 1}; },
               {{{0, 0, 0}, 1.5f}, {{1.8f, 0, 0}, kMiss}}, 1},
        Change{"CenterChanged", [](Scene& s) { s.crate->center = {0, 1, 5}; },
               {{{0, 0, 5}, 1.5f}, {{0, 0, 0}, kMiss}}, 1},
        Change{"SizeCopiedFromAnotherCollider", [](Scene& s) { s.crate->size = s.tall->size; },
               {{{0, 0, 0}, 2.5f}, {{1.8f, 0, 0}, kMiss}}, 1}),
    [](const ::testing::TestParamInfo<Change>& info) { return std::string(info.param.name); });

class WorldSync : public ::testing::Test {
protected:
    void SetUp() override { Contacts().clear(); }
    engine::testing::TestEngine t;
};

// Fields are written straight to the collider with no step before the ray, so the ray itself must
// notice them. Each height follows from the shape, such as height 6, round ends included, giving a
// top at 3.
TEST_F(WorldSync, RoundShapesFollowTheirFields) {
    SphereCollider* ball = physics_test::Shape<SphereCollider>("ball", {0, 0, 0});
    CapsuleCollider* post = physics_test::Shape<CapsuleCollider>("post", {10, 0, 0});
    t.Step();
    ball->radius = 2;
    EXPECT_NEAR(TopBelow({0, 0, 0}, Physics::DefaultRaycastLayers), 2.0f, 1e-3f);
    post->height = 6;
    EXPECT_NEAR(TopBelow({10, 0, 0}, Physics::DefaultRaycastLayers), 3.0f, 1e-3f);
    post->direction = 0;  // lying along x now: 6 long, 0.5 round
    // The post now covers x 7 to 13 and its straight part ends at 12.5, so 12.4 still finds the
    // full radius; upright, it would reach only to 10.5.
    EXPECT_NEAR(TopBelow({12.4f, 0, 0}, Physics::DefaultRaycastLayers), 0.5f, 1e-2f);
    post->radius = 1;
    EXPECT_NEAR(TopBelow({10, 0, 0}, Physics::DefaultRaycastLayers), 1.0f, 1e-3f);
}

// The ray comes before any step and would miss a unit-sized copy: 2.8 lies just inside half of the
// width 6. The top at 1.5 is centre y 1 plus half of height 1, so the centre has to be copied too.
TEST_F(WorldSync, ACopyOfAnObjectHasItsOriginalsShape) {
    BoxCollider* slab = Box("slab", {0, 0, 0}, {6, 1, 2});
    slab->center = {0, 1, 0};
    GameObject* copy = Instantiate(slab->gameObject(), Vector3(0, 0, 10), Quaternion::identity());
    EXPECT_NEAR(TopBelow({2.8f, 0, 10}, Physics::DefaultRaycastLayers), 1.5f, 1e-3f);
    EXPECT_EQ(copy->GetComponent<BoxCollider>()->size, Vector3(6, 1, 2));
}

TEST_F(WorldSync, AStandingWorldTestsNoPairsAndAMoveRetestsOnlyItsOwn) {
    Collider* zone = Box("zone", {0, 0, 0}, {20, 2, 2}, true);
    zone->gameObject()->AddComponent<Toucher>();
    std::vector<Collider*> runners;
    for (int i = 0; i < 10; ++i) {
        // Runners stand 1.5 apart and are 1 wide, so none overlaps another and each makes one
        // pair, with the zone.
        Collider* r = Box("runner" + std::to_string(i), {i * 1.5f - 7, 0, 0}, Vector3::one());
        r->gameObject()->AddComponent<Rigidbody>();
        runners.push_back(r);
    }
    t.Step();
    // Only the zone has a Toucher, so ten enters are heard and not twenty.
    EXPECT_EQ(TakeContacts().size(), 10u);
    ASSERT_EQ(PhysicsWorld::Current().contacts().size(), 10u);

    uint64_t pushed = Pushes(), tested = NarrowPhases();
    t.Step(5);
    EXPECT_EQ(Pushes(), pushed);
    EXPECT_EQ(NarrowPhases(), tested);
    EXPECT_EQ(PhysicsWorld::Current().contacts().size(), 10u);  // still touching, on the kept answers
    EXPECT_THAT(TakeContacts(), IsEmpty());

    // One runner steps along inside the zone: its pair alone is tested again.
    runners[3]->transform()->Translate({0.2f, 0, 0});
    t.Step();
    EXPECT_EQ(NarrowPhases() - tested, 1u);
    EXPECT_EQ(Pushes() - pushed, 1u);
    EXPECT_THAT(TakeContacts(), IsEmpty());
    // Another leaves it: tested again, and heard.
    runners[5]->transform()->Translate({0, 5, 0});
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("zone exit runner5"));
    // The zone changes: every pair it makes is tested again.
    tested = NarrowPhases();
    static_cast<BoxCollider*>(zone)->size = {20, 2, 2.5f};
    t.Step();
    // Nine and not ten: runner5 has left upwards and the zone grows only in z, so that runner
    // stays out of reach.
    EXPECT_EQ(NarrowPhases() - tested, 9u);
    EXPECT_THAT(TakeContacts(), IsEmpty());
}

// A trigger zone and a solid crate overlapping it under `carrier`; what changes decides
// whether the pair can make a contact.
struct Eligibility {
    const char* name;
    friend void PrintTo(const Eligibility& c, std::ostream* os) { *os << c.name; }
    bool bodyOnCarrier;  // at the start
    std::function<void(Collider& zone, Collider& crate, GameObject& carrier, GameObject& bodyHolder)> change;
    std::vector<std::string> heard;
};

class EligibilityChange : public ::testing::TestWithParam<Eligibility> {
protected:
    void SetUp() override { Contacts().clear(); }
    engine::testing::TestEngine t;
};

// The zone and the crate overlap from the start in every row, and what varies is whether the pair
// qualifies. The crate has no Toucher, so its side can be heard only through the object that holds
// its body, carrier or bodyHolder.
TEST_P(EligibilityChange, StartsOrEndsTheContactAtTheNextStep) {
    const Eligibility& c = GetParam();
    Collider* zone = Box("zone", {0, 0, 0}, Vector3::one(), true);
    zone->gameObject()->AddComponent<Toucher>();
    GameObject* carrier = GameObject::Create("carrier");
    carrier->AddComponent<Toucher>();
    if (c.bodyOnCarrier) carrier->AddComponent<Rigidbody>();
    Collider* crate = Box("crate", {0.5f, 0, 0}, Vector3::one());
    crate->transform()->SetParent(carrier->transform(), true);
    GameObject* bodyHolder = GameObject::Create("bodyHolder");
    bodyHolder->AddComponent<Rigidbody>();
    bodyHolder->AddComponent<Toucher>();
    bodyHolder->transform()->set_position({0, 0, 50});
    t.Step();
    // Drops the enters that rows starting with a body have already caused, leaving just what the
    // change brings about.
    TakeContacts();

    c.change(*zone, *crate, *carrier, *bodyHolder);
    // Two steps leave room for a body destroyed in the first one to be missed by the contacts in
    // the second.
    t.Step(2);
    EXPECT_EQ(TakeContacts(), c.heard);
    t.Step();
    EXPECT_THAT(TakeContacts(), IsEmpty());
}

// A contact asks for a trigger on at least one side and a body on at least one side. The rows
// change these, or the parent links that decide whose body counts.
INSTANTIATE_TEST_SUITE_P(
    Pairs, EligibilityChange,
    ::testing::Values(
        Eligibility{"BodyAddedToTheParent", false,
                    [](Collider&, Collider&, GameObject& carrier, GameObject&) { carrier.AddComponent<Rigidbody>(); },
                    {"zone enter crate", "carrier enter zone"}},
        Eligibility{"BodyOfTheParentDestroyed", true,
                    [](Collider&, Collider&, GameObject& carrier, GameObject&) {
                        Object::Destroy(carrier.GetComponent<Rigidbody>());
                    },
                    // The carrier has no body by the time the exit is told, so only the zone hears it.
                    {"zone exit crate"}},
        Eligibility{"MovedUnderABodyKeepingItsPlace", false,
                    [](Collider&, Collider& crate, GameObject&, GameObject& holder) {
                        crate.transform()->SetParent(holder.transform(), true);
                    },
                    {"zone enter crate", "bodyHolder enter zone"}},
        Eligibility{"MovedOutFromUnderItsBody", true,
                    [](Collider&, Collider& crate, GameObject&, GameObject&) { crate.transform()->SetParent(nullptr, true); },
                    {"zone exit crate"}},
        Eligibility{"ItsBodysObjectPutUnderAnother", true,
                    [](Collider&, Collider&, GameObject& carrier, GameObject& holder) {
                        // The crate keeps its nearest body, the carrier's, and its contact.
                        carrier.transform()->SetParent(holder.transform(), true);
                    },
                    {}},
        Eligibility{"TriggerFlagCleared", true,
                    [](Collider& zone, Collider&, GameObject&, GameObject&) { zone.isTrigger = false; },
                    {"zone exit crate", "carrier exit zone"}},
        Eligibility{"CrateBecomesATrigger", false,
                    [](Collider& zone, Collider& crate, GameObject&, GameObject& holder) {
                        // Two triggers and a body on the zone's side.
                        crate.isTrigger = true;
                        // Keeping the world place leaves the zone at the origin although its new
                        // parent is at z 50. The body now counts for the zone, so bodyHolder hears
                        // about the crate, and the carrier, having no body, hears nothing.
                        zone.transform()->SetParent(holder.transform(), true);
                    },
                    {"zone enter crate", "bodyHolder enter crate"}}),
    [](const ::testing::TestParamInfo<Eligibility>& info) { return std::string(info.param.name); });

}  // namespace
