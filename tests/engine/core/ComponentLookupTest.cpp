// Looking components up by type: the remembered answers agree with dynamic_cast for base
// classes, interfaces beside Component and unrelated types, per concrete type and whatever the
// order on the object; lookups kept per object follow components coming and going; a new
// parent reaches every component below the moved object.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {

class Scored {
public:
    virtual ~Scored() = default;
    virtual int score() const = 0;
};

class Unit : public Behaviour {};
class Archer final : public Unit, public Scored {
public:
    int score() const override { return 7; }
};
class Flag : public Behaviour {};
class Marker : public Component {};

// Notes every parent change of its object.
class ParentWatcher : public Component {
public:
    void OnTransformParentChanged() override { ++changes; }
    int changes = 0;
};

}  // namespace

TEST(ComponentLookup, AnswersAsDynamicCastWouldInAnyOrder) {
    engine::testing::TestEngine t;
    // The same concrete types in two orders: answers are kept per type, results per object.
    GameObject* first = GameObject::Create("first");
    Flag* flag = first->AddComponent<Flag>();
    Archer* archer = first->AddComponent<Archer>();
    GameObject* second = GameObject::Create("second");
    Archer* archer2 = second->AddComponent<Archer>();
    Flag* flag2 = second->AddComponent<Flag>();

    for (int round = 0; round < 2; ++round) {  // the second round reads what the first learnt
        SCOPED_TRACE(round);
        EXPECT_EQ(first->GetComponent<Unit>(), archer);
        EXPECT_EQ(first->GetComponent<Archer>(), archer);
        EXPECT_EQ(first->GetComponent<Behaviour>(), flag);  // the first match in order
        EXPECT_EQ(second->GetComponent<Behaviour>(), archer2);
        EXPECT_EQ(first->GetComponent<Marker>(), nullptr);
        EXPECT_EQ(first->GetComponent<Transform>(), first->transform());
        Scored* scored = first->GetComponent<Scored>();
        ASSERT_NE(scored, nullptr);
        EXPECT_EQ(scored, dynamic_cast<Scored*>(archer));
        EXPECT_EQ(scored->score(), 7);
        EXPECT_EQ(second->GetComponents<Behaviour>(), (std::vector<Behaviour*>{archer2, flag2}));
        EXPECT_EQ(first->GetComponents<Component>().size(), 3u);
        EXPECT_EQ(archer->As<Flag>(), nullptr);
        EXPECT_EQ(flag->As<Scored>(), nullptr);
    }

    Object::Destroy(archer);
    t.Step();
    EXPECT_EQ(first->GetComponent<Unit>(), nullptr);
    EXPECT_EQ(first->GetComponent<Scored>(), nullptr);
    EXPECT_EQ(first->GetComponent<Behaviour>(), flag);
}

TEST(ComponentLookup, KeptLookupsFollowComponentsComingAndGoing) {
    engine::testing::TestEngine t;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    Flag* onB = b->AddComponent<Flag>();
    CachedComponent<Flag> kept;
    EXPECT_EQ(kept.Get(a), nullptr);
    Flag* onA = a->AddComponent<Flag>();
    EXPECT_EQ(kept.Get(a), onA);
    EXPECT_EQ(kept.Get(b), onB);  // asked about another object, it looks there
    EXPECT_EQ(kept.Get(nullptr), nullptr);

    Object::Destroy(onA);
    t.Step();
    EXPECT_EQ(kept.Get(a), nullptr);
    Flag* again = a->AddComponent<Flag>();
    EXPECT_EQ(kept.Get(a), again);
}

TEST(ComponentLookup, NewParentReachesEveryComponentBelow) {
    engine::testing::TestEngine t;
    GameObject* from = GameObject::Create("from");
    GameObject* to = GameObject::Create("to");
    GameObject* moved = GameObject::Create("moved");
    GameObject* child = GameObject::Create("child");
    moved->transform()->SetParent(from->transform());
    child->transform()->SetParent(moved->transform());
    auto* onMoved = moved->AddComponent<ParentWatcher>();
    auto* onChild = child->AddComponent<ParentWatcher>();
    auto* onTo = to->AddComponent<ParentWatcher>();

    moved->transform()->SetParent(to->transform(), false);
    moved->transform()->SetParent(to->transform(), false);  // already there: no change
    EXPECT_EQ(onMoved->changes, 1);
    EXPECT_EQ(onChild->changes, 1);
    EXPECT_EQ(onTo->changes, 0);
    moved->transform()->SetParent(nullptr);
    EXPECT_EQ(onChild->changes, 2);
}
