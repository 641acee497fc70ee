/*
 * Checks that equal engine states hash equally and that a changed field or position changes the
 * hash, apart from differences too small to count.
 */
#include "engine/assets/StateHash.h"

#include "engine/assets/Fields.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

using namespace engine;

namespace {
class Speed : public Behaviour {
public:
    float speed = 1;
    static void DeclareFields(FieldTable& t) { t.Field("speed", &Speed::speed); }
};
// Builds the same two-object tree in an engine of its own on each call, so equal hashes cannot
// depend on object identity or on leftovers from an earlier call.
uint64_t Build(float speed, Vector3 pos) {
    engine::testing::TestEngine t;
    GameObject* g = GameObject::Create("unit");
    g->AddComponent<Speed>()->speed = speed;
    g->transform()->set_position(pos);
    GameObject::Create("child")->transform()->SetParent(g->transform());
    return HashState(t.engine());
}
}  // namespace

TEST(StateHash, SameStateSameHashAnyChangeShows) {
    uint64_t base = Build(2, {1, 0, 0});
    EXPECT_EQ(base, Build(2, {1, 0, 0}));
    EXPECT_NE(base, Build(3, {1, 0, 0}));
    EXPECT_NE(base, Build(2, {1, 0, 0.01f}));
    EXPECT_EQ(base, Build(2, {1, 0, 0.00001f}));  // below the rounding
}
