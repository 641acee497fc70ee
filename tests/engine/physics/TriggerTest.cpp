#include <functional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerContacts.h"
#include "engine/testing/Harness.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "tests/engine/physics/PhysicsFixtures.h"

using namespace engine;
using physics_test::Box;
using physics_test::Contacts;
using physics_test::Shape;
using physics_test::TakeContacts;
using physics_test::Toucher;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

enum class Kind { Box, Sphere, Capsule };

// A unit-sized shape of the kind: box 1, sphere radius 0.5, upright capsule 0.5 x 2.
Collider* Make(Kind kind, const std::string& name, Vector3 at, bool trigger) {
    switch (kind) {
        case Kind::Box: return Box(name, at, Vector3::one(), trigger);
        case Kind::Sphere: return Shape<SphereCollider>(name, at, trigger);
        case Kind::Capsule: return Shape<CapsuleCollider>(name, at, trigger);
    }
    return nullptr;
}

class Triggers : public ::testing::Test {
protected:
    void SetUp() override { Contacts().clear(); }
    // A trigger zone that records what it hears.
    Collider* Zone(const std::string& name, Vector3 at, Kind kind = Kind::Box) {
        Collider* c = Make(kind, name, at, true);
        c->gameObject()->AddComponent<Toucher>();
        return c;
    }
    // A solid collider on a kinematic body, recording what it hears.
    Collider* Runner(const std::string& name, Vector3 at, Kind kind = Kind::Box) {
        Collider* c = Make(kind, name, at, false);
        c->gameObject()->AddComponent<Rigidbody>();
        c->gameObject()->AddComponent<Toucher>();
        return c;
    }
    engine::testing::TestEngine t;
};

}  // namespace

TEST_F(Triggers, EnterOnceWhileTouchingAndExitOnceWhenApart) {
    struct Case {
        Kind zone, runner;
    } cases[] = {{Kind::Box, Kind::Box}, {Kind::Sphere, Kind::Box}, {Kind::Box, Kind::Capsule},
                 {Kind::Capsule, Kind::Sphere}, {Kind::Sphere, Kind::Sphere}};
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.zone) * 10 + static_cast<int>(c.runner));
        z += 20;  // each case on its own stretch
        Zone("zone", {0, 0, z}, c.zone);
        Collider* runner = Runner("runner", {-3, 0, z}, c.runner);
        std::vector<std::string> heard;
        for (int i = 0; i <= 60; ++i) {
            runner->transform()->set_position({-3 + i * 0.1f, 0, z});
            t.Step();
            auto step = TakeContacts();
            heard.insert(heard.end(), step.begin(), step.end());
        }
        // The zone is older, so it hears first; each side hears about the other.
        EXPECT_THAT(heard, ElementsAre("zone enter runner", "runner enter zone", "zone exit runner", "runner exit zone"));
        Object::Destroy(runner->gameObject());
        t.Step();
    }
}

TEST_F(Triggers, OverlappingBoundsAreNotAContact) {
    // The box corner sits inside the sphere's bounding box but outside the sphere.
    Zone("ball", {0, 0, 0}, Kind::Sphere)->transform()->set_localScale({2, 2, 2});
    Collider* runner = Runner("runner", {1.3f, 1.3f, 0});
    t.Step(3);
    EXPECT_THAT(TakeContacts(), IsEmpty());
    runner->transform()->set_position({1.1f, 1.1f, 0});
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("ball enter runner", "runner enter ball"));
    // A hair's gap is close enough for the narrow phase to keep a point, but not touching.
    runner->transform()->set_position({1.505f, 0, 0});
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("ball exit runner", "runner exit ball"));
    runner->transform()->set_position({1.495f, 0, 0});
    t.Step();
    EXPECT_EQ(TakeContacts().size(), 2u);
}

TEST_F(Triggers, TheSurvivorHearsTheExitWhenTheOtherSideGoes) {
    struct Case {
        const char* how;
        std::function<void(Collider&)> remove;
    } cases[] = {
        {"destroy object", [](Collider& c) { Object::Destroy(c.gameObject()); }},
        {"destroy collider", [](Collider& c) { Object::Destroy(&c); }},
        {"disable collider", [](Collider& c) { c.set_enabled(false); }},
        {"deactivate object", [](Collider& c) { c.gameObject()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The zone goes away: only the runner is told.
        Collider* zone = Zone("zone", {0, 0, 0});
        Collider* runner = Runner("runner", {0, 0, 0});
        std::vector<Ref<GameObject>> left{zone->gameObject(), runner->gameObject()};
        t.Step();
        EXPECT_EQ(TakeContacts().size(), 2u);
        c.remove(*zone);
        t.Step(2);
        EXPECT_THAT(TakeContacts(), ElementsAre("runner exit zone"));
        EXPECT_EQ(PhysicsWorld::Current().contacts().size(), 0u);

        // The runner goes away: only the zone is told.
        left.emplace_back(Zone("zone2", {0, 0, 0})->gameObject());
        t.Step();
        TakeContacts();
        c.remove(*runner);
        t.Step(2);
        EXPECT_THAT(TakeContacts(), ElementsAre("zone2 exit runner"));
        for (auto& go : left)
            if (go) Object::Destroy(go.get());
        t.Step();
        EXPECT_THAT(TakeContacts(), IsEmpty());
    }
}

TEST_F(Triggers, ReenablingWhileOverlappingEntersAgain) {
    Collider* zone = Zone("zone", {0, 0, 0});
    Runner("runner", {0, 0, 0});
    t.Step();
    TakeContacts();
    zone->set_enabled(false);
    EXPECT_THAT(TakeContacts(), ElementsAre("runner exit zone"));  // at once, not a frame later
    zone->set_enabled(true);
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("zone enter runner", "runner enter zone"));
}

TEST_F(Triggers, ContactNeedsATriggerAndARigidBody) {
    struct Case {
        const char* what;
        bool aTrigger, aBody, bTrigger, bBody, contact;
    } cases[] = {
        {"two triggers, no body", true, false, true, false, false},
        {"trigger and solid, no body", true, false, false, false, false},
        {"two solids with bodies", false, true, false, true, false},
        {"two triggers, one body", true, true, true, false, true},
        {"two triggers, two bodies", true, true, true, true, true},
        {"solid body and a bare trigger", false, true, true, false, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        x += 10;
        Collider* a = Box("a", {x, 0, 0}, Vector3::one(), c.aTrigger);
        Collider* b = Box("b", {x + 0.5f, 0, 0}, Vector3::one(), c.bTrigger);
        for (Collider* side : {a, b}) side->gameObject()->AddComponent<Toucher>();
        if (c.aBody) a->gameObject()->AddComponent<Rigidbody>();
        if (c.bBody) b->gameObject()->AddComponent<Rigidbody>();
        t.Step(2);
        auto heard = TakeContacts();
        if (c.contact) EXPECT_THAT(heard, ElementsAre("a enter b", "b enter a"));
        else EXPECT_THAT(heard, IsEmpty());
    }
}

TEST_F(Triggers, EligibilityIsReadEveryFrame) {
    Collider* zone = Zone("zone", {0, 0, 0});
    Collider* crate = Box("crate", {0.5f, 0, 0}, Vector3::one());
    crate->gameObject()->AddComponent<Toucher>();
    t.Step();
    EXPECT_THAT(TakeContacts(), IsEmpty());
    // A body added while already overlapping starts the contact; losing it ends it.
    Rigidbody* body = crate->gameObject()->AddComponent<Rigidbody>();
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("zone enter crate", "crate enter zone"));
    Object::Destroy(body);
    t.Step(2);
    EXPECT_THAT(TakeContacts(), ElementsAre("zone exit crate", "crate exit zone"));
    // Same with the trigger flag.
    crate->gameObject()->AddComponent<Rigidbody>();
    zone->isTrigger = false;
    t.Step();
    EXPECT_THAT(TakeContacts(), IsEmpty());
    zone->isTrigger = true;
    t.Step();
    EXPECT_EQ(TakeContacts().size(), 2u);
}

TEST_F(Triggers, ARigidBodyHearsItsChildCollidersButTheyIgnoreEachOther) {
    Collider* zone = Zone("zone", {0, 0, 0});
    GameObject* crowd = GameObject::Create("crowd");
    crowd->AddComponent<Rigidbody>();
    crowd->AddComponent<Toucher>();
    crowd->transform()->set_position({5, 0, 0});
    Collider* body = Box("body", {0, 0, 0}, Vector3::one(), true);
    body->transform()->SetParent(crowd->transform(), false);
    body->gameObject()->AddComponent<Toucher>();
    Collider* shield = Box("shield", {0.3f, 0, 0}, Vector3::one(), true);
    shield->transform()->SetParent(crowd->transform(), false);
    t.Step(2);
    EXPECT_THAT(TakeContacts(), IsEmpty());  // body and shield overlap but share the body

    crowd->transform()->set_position({0, 0, 0});
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("zone enter body", "body enter zone", "crowd enter zone",
                                            "zone enter shield", "crowd enter zone"));
    (void)zone;
}

TEST_F(Triggers, SimultaneousEntersComeInInstanceIdOrder) {
    // Made in this order, placed in another.
    Collider* a = Runner("a", {0.4f, 0, 0});
    Collider* b = Runner("b", {-0.4f, 0, 0});
    Collider* c = Runner("c", {0, 0, 0.2f});
    Zone("zone", {20, 0, 0});
    for (Collider* r : {c, a, b}) r->transform()->Translate({20, 0, 0}, Space::World);
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("a enter zone", "zone enter a", "b enter zone", "zone enter b",
                                            "c enter zone", "zone enter c"));
}

TEST_F(Triggers, CallbacksMayDestroyDisableOrMove) {
    // A saw that destroys what touches it: the victim hears nothing, the saw hears it leave.
    Collider* saw = Zone("saw", {0, 0, 0});
    saw->GetComponent<Toucher>()->onEnter = [](Collider& other) { Object::Destroy(other.gameObject()); };
    Ref<Collider> victim(Runner("victim", {0.2f, 0, 0}));
    t.Step();
    EXPECT_FALSE(victim);
    EXPECT_THAT(TakeContacts(), ElementsAre("saw enter victim", "saw exit victim"));

    // A gate that the first soldier through switches off: later soldiers of the same frame pass.
    Collider* gate = Box("gate", {10, 0, 0}, Vector3::one(), true);
    std::vector<Collider*> soldiers;
    for (const char* name : {"s1", "s2", "s3"}) {
        Collider* s = Runner(name, {10, 0, 0.1f * soldiers.size()});
        s->GetComponent<Toucher>()->onEnter = [](Collider& other) { other.set_enabled(false); };
        soldiers.push_back(s);
    }
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("s1 enter gate", "s1 exit gate"));
    t.Step();
    EXPECT_THAT(TakeContacts(), IsEmpty());
    EXPECT_FALSE(gate->enabled());

    // A pad that throws the runner off: the exit follows on the next step.
    Collider* pad = Zone("pad", {20, 0, 0});
    pad->GetComponent<Toucher>()->onEnter = [](Collider& other) { other.transform()->set_position({40, 0, 0}); };
    Runner("jumper", {20, 0, 0});
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("pad enter jumper", "jumper enter pad"));
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("pad exit jumper", "jumper exit pad"));

    // Destroying itself from its own enter: the other side still hears the enter, then the exit.
    Collider* mine = Zone("mine", {30, 0, 0});
    mine->GetComponent<Toucher>()->onEnter = [&](Collider&) { Object::Destroy(mine->gameObject()); };
    Runner("walker", {30, 0, 0});
    t.Step();
    EXPECT_THAT(TakeContacts(), ElementsAre("mine enter walker", "walker enter mine", "walker exit mine"));
}
