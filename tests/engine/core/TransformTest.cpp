/*
 * Checks how objects are placed, parented, found and assigned to layers, through the engine's
 * public calls. A test builds a small tree of objects, changes it, and compares what the
 * transforms report with hand-computed numbers. The parameterised part instead recomputes the
 * leaf's placement from the local values of its chain, so a new kind of change needs only a name
 * and a function, no expected numbers. The tests share a fixture that owns the engine, and gtest
 * builds a new fixture for each test, so objects must be created inside the test body.
 */
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"
#include "tests/support/Approx.h"

using namespace engine;
using zorby_test::ExpectNear;

namespace {
// An empty component that gives the searches something to find. It has nothing to do with the
// string set by set_tag further down.
class Tag : public Behaviour {};

class Hierarchy : public ::testing::Test {
protected:
    engine::testing::TestEngine t;
};
}  // namespace

TEST_F(Hierarchy, WorldAndLocalFollowTheParent) {
    Transform* parent = GameObject::Create("parent")->transform();
    parent->set_position({10, 0, 0});
    parent->set_eulerAngles({0, 90, 0});
    parent->set_localScale({2, 2, 2});
    Transform* child = GameObject::Create("child")->transform();
    child->SetParent(parent, false);
    child->set_localPosition({0, 0, 1});
    // The parent's scale applies first, then its turn, then its position: (0, 0, 1) grows to (0,
    // 0, 2), the 90 degree yaw takes +z to +x and gives (2, 0, 0), and adding (10, 0, 0) gives
    // (12, 0, 0).
    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(child->lossyScale(), {2, 2, 2});
    ExpectNear(parent->InverseTransformPoint(parent->TransformPoint({1, 2, 3})), {1, 2, 3});
    child->set_position({10, 0, 4});
    // The same steps undone in reverse: (10, 0, 4) minus the parent's position is (0, 0, 4),
    // turning back by 90 degrees gives (-4, 0, 0), and dividing by the scale of 2 gives (-2, 0,
    // 0).
    ExpectNear(child->localPosition(), {-2, 0, 0});

    // Keeping the world placement while re-parenting, or keeping the local one.
    Transform* other = GameObject::Create("other")->transform();
    other->set_position({0, 5, 0});
    child->SetParent(other, true);
    ExpectNear(child->position(), {10, 0, 4});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(child->lossyScale(), {2, 2, 2});
    child->SetParent(parent, false);
    // The previous re-parenting had rewritten the local position to (10, 0, 4) - (0, 5, 0) = (10,
    // -5, 4), as `other` has no turn or scale. Passing false carries that value over to the new
    // parent untouched.
    ExpectNear(child->localPosition(), {10, -5, 4});
    // A parent cannot become its own descendant's child.
    parent->SetParent(child);
    EXPECT_EQ(parent->parent(), nullptr);
    EXPECT_TRUE(t.log().Contains("own descendant"));
}

// World values are kept between reads: whatever moves above a transform, or gives it another
// parent, must show in what it reports next. Each case reads the leaf of a three-level chain
// first (so its world values are held), changes something, and compares the leaf with the
// product of the chain's local values.
struct WorldChange {
    const char* name;
    // gtest finds this friend by argument lookup and prints the case name in failure messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const WorldChange& c, std::ostream* os) { *os << c.name; }
    // A plain function pointer, so the lambdas given below must not capture anything; what they
    // need comes in through the four arguments.
    void (*change)(Transform* root, Transform* mid, Transform* leaf, Transform* other);
};

class WorldValues : public Hierarchy, public ::testing::WithParamInterface<WorldChange> {};

TEST_P(WorldValues, FollowEveryChangeAbove) {
    Transform* root = GameObject::Create("root")->transform();
    Transform* mid = GameObject::Create("mid")->transform();
    Transform* leaf = GameObject::Create("leaf")->transform();
    Transform* other = GameObject::Create("other")->transform();
    root->set_position({3, 0, -2});
    root->set_eulerAngles({0, 90, 0});
    mid->SetParent(root, false);
    mid->set_localPosition({1, 2, 0});
    mid->set_localScale({2, 2, 2});
    leaf->SetParent(mid, false);
    leaf->set_localPosition({0, 0, 1});
    leaf->set_localEulerAngles({0, 30, 0});
    other->set_position({-5, 1, 7});
    other->set_eulerAngles({0, -45, 0});
    (void)leaf->position(), (void)leaf->rotation(), (void)leaf->worldToLocalMatrix(), (void)mid->rotation();

    // The world values read just before are now out of date if the change touched anything they
    // depend on.
    GetParam().change(root, mid, leaf, other);

    // Built after the change from local values and parent links alone, so the expectation does not
    // rely on any held world value.
    Matrix4x4 world = Matrix4x4::TRS(leaf->localPosition(), leaf->localRotation(), leaf->localScale());
    Quaternion turn = leaf->localRotation();
    for (Transform* up = leaf->parent(); up; up = up->parent()) {
        // Each ancestor multiplies from the left, so the result is root * mid * leaf and a point
        // passes through the leaf's own values first.
        world = Matrix4x4::TRS(up->localPosition(), up->localRotation(), up->localScale()) * world;
        // The rotation is accumulated apart from the matrix because the matrix also holds scale,
        // and an uneven one such as {3, 1, 2} would bend a direction taken from it.
        turn = (up->localRotation() * turn).normalized();
    }
    ExpectNear(leaf->position(), world.MultiplyPoint3x4(Vector3::zero()));
    ExpectNear(leaf->forward(), turn * Vector3::forward());
    // Goes out through the expected matrix and back through the leaf's own inverse, so a stale
    // world-to-local matrix shows up even when the position is right.
    ExpectNear(leaf->InverseTransformPoint(world.MultiplyPoint3x4({1, 2, 3})), {1, 2, 3});
}

// The last argument turns each case name into part of the test name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Changes, WorldValues,
    ::testing::Values(
        WorldChange{"RootMoves", [](Transform* r, Transform*, Transform*, Transform*) { r->set_localPosition({9, 1, 1}); }},
        WorldChange{"RootTurns", [](Transform* r, Transform*, Transform*, Transform*) { r->set_localEulerAngles({0, -60, 10}); }},
        WorldChange{"RootTurnsInWorld", [](Transform* r, Transform*, Transform*, Transform*) { r->set_rotation(Quaternion::Euler({5, 20, 0})); }},
        WorldChange{"RootGrows", [](Transform* r, Transform*, Transform*, Transform*) { r->set_localScale({3, 1, 2}); }},
        WorldChange{"MiddleMovesInWorld", [](Transform*, Transform* m, Transform*, Transform*) { m->set_position({0, 4, 4}); }},
        WorldChange{"MiddleTranslates", [](Transform*, Transform* m, Transform*, Transform*) { m->Translate({1, 0, 2}); }},
        WorldChange{"MiddleTurnsAroundAPoint", [](Transform*, Transform* m, Transform*, Transform*) { m->RotateAround({0, 0, 0}, Vector3::up(), 75); }},
        WorldChange{"MiddleLooksAt", [](Transform*, Transform* m, Transform*, Transform*) { m->LookAt(Vector3(10, 0, 10)); }},
        WorldChange{"MiddleMovesUnderAnotherKeepingItsPlace", [](Transform*, Transform* m, Transform*, Transform* o) { m->SetParent(o, true); }},
        WorldChange{"MiddleMovesUnderAnotherKeepingItsLocalValues", [](Transform*, Transform* m, Transform*, Transform* o) { m->SetParent(o, false); }},
        WorldChange{"LeafLeavesItsParent", [](Transform*, Transform*, Transform* l, Transform*) { l->SetParent(nullptr, false); }},
        WorldChange{"ParentGoesAndComesBack", [](Transform* r, Transform* m, Transform*, Transform* o) {
            // The middle ends under the parent it began with, but this step rewrites its local
            // values to suit `other`, and the last one keeps them. Noticing only that the parent
            // is the same again would leave the leaf's old world values in place.
            m->SetParent(o, true);
            o->set_localPosition({2, 2, 2});
            m->SetParent(r, false);
        }}),
    [](const ::testing::TestParamInfo<WorldChange>& info) { return std::string(info.param.name); });

TEST_F(Hierarchy, MovesAndTurns) {
    Transform* tr = GameObject::Create("mover")->transform();
    tr->set_eulerAngles({0, 90, 0});
    tr->Translate({0, 0, 1});  // along its own forward
    ExpectNear(tr->position(), {1, 0, 0});
    tr->Translate({0, 0, 1}, Space::World);
    ExpectNear(tr->position(), {1, 0, 1});
    // Adds to the yaw of 90 degrees already there, so the object now faces 180 degrees, along -z.
    tr->Rotate({0, 90, 0});
    ExpectNear(tr->forward(), {0, 0, -1});
    tr->set_rotation(Quaternion::identity());
    tr->Rotate({90, 0, 0}, Space::Self);
    // The order and the spaces matter. Pitching by 90 degrees points forward down and up along +z;
    // the yaw about the world's y axis then leaves forward alone and takes up to +x. Done in
    // Space::Self, the second turn would have sent forward to +x.
    tr->Rotate({0, 90, 0}, Space::World);
    ExpectNear(tr->forward(), {0, -1, 0});
    ExpectNear(tr->up(), {1, 0, 0});
    tr->set_position({0, 0, 0});
    tr->LookAt(Vector3(0, 0, -5));
    ExpectNear(tr->forward(), {0, 0, -1});
    // The offset from the pivot, (-1, 0, 0), flips to (1, 0, 0), which puts the object at (2, 0,
    // 0). Its facing turns along with it, from 180 degrees to a full circle, hence the yaw of 0
    // below.
    tr->RotateAround({1, 0, 0}, Vector3::up(), 180);
    ExpectNear(tr->position(), {2, 0, 0});
    EXPECT_NEAR(tr->eulerAngles().y, 0.0f, 1e-3f);
}

TEST_F(Hierarchy, ComponentSearchIsDepthFirstAndSkipsInactiveUnlessAsked) {
    GameObject* root = GameObject::Create("root");
    auto make = [](const char* name, Transform* p) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(p, false);
        g->AddComponent<Tag>();
        return g;
    };
    GameObject* a = make("a", root->transform());
    GameObject* a1 = make("a1", a->transform());
    GameObject* b = make("b", root->transform());
    GameObject* b1 = make("b1", b->transform());
    // Only b is switched off, yet b1 must drop out of the default search too, since an object
    // under an inactive one counts as inactive.
    b->SetActive(false);
    auto names = [](const std::vector<Tag*>& tags) {
        std::vector<std::string> n;
        for (Tag* t : tags) n.push_back(t->gameObject()->name());
        return n;
    };
    EXPECT_EQ(names(root->GetComponentsInChildren<Tag>()), (std::vector<std::string>{"a", "a1"}));
    EXPECT_EQ(names(root->GetComponentsInChildren<Tag>(true)), (std::vector<std::string>{"a", "a1", "b", "b1"}));
    // The root carries no Tag, so the first hit in depth-first order is a.
    EXPECT_EQ(root->GetComponentInChildren<Tag>()->gameObject(), a);
    // The upward search begins at the object itself, so b1 finds its own component before b's.
    EXPECT_EQ(b1->GetComponentInParent<Tag>()->gameObject(), b1);
    EXPECT_EQ(root->transform()->Find("a/a1"), a1->transform());
    EXPECT_EQ(root->transform()->Find("b/b1"), b1->transform());  // inactive ones too
    EXPECT_EQ(GameObject::Find("b1"), nullptr);                  // but not for the global search
    EXPECT_EQ(GameObject::Find("root/a/a1"), a1);
    EXPECT_EQ(a1->transform()->GetSiblingIndex(), 0);
    b->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    a->set_tag("Enemy");
    EXPECT_EQ(GameObject::FindWithTag("Enemy"), a);
    EXPECT_TRUE(a->CompareTag("Enemy"));
}

TEST_F(Hierarchy, LayersByNameAndMask) {
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 8);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    // An unknown name gives -1, which must be checked before it is used as a shift count.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::GetMask({"Ground", "Wall"}), (1 << 8) | (1 << 9));
    EXPECT_EQ(LayerMask::LayerToName(10), "DeathArea");
    GameObject* g = GameObject::Create("g");
    // A mask has one bit per layer in an int, so 40 cannot be a layer; the object still reports
    // layer 0 afterwards.
    g->set_layer(40);
    EXPECT_EQ(g->layer(), 0);
}
