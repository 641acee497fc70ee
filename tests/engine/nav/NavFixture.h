#pragma once
// A fresh engine with helpers to lay ground boxes and put agents on them.
#include <functional>
#include <string>

#include "engine/core/Layers.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/testing/Harness.h"
#include "gtest/gtest.h"

namespace zorby_test {

// Horizontal distance: the mesh surface sits within a voxel of the box top.
inline float Flat(engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector2::Distance({a.x, a.z}, {b.x, b.z});
}

// Names parameterised cases after their `name` member.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return info.param.name;
    }
};

class NavTest : public ::testing::Test {
protected:
    // Scene files name the collider type.
    void SetUp() override { engine::ComponentRegistry::Global().Register<engine::BoxCollider>(); }

    // A box whose top face is at `top`, centred on (x, z).
    engine::BoxCollider* Ground(engine::Vector3 topCenter, engine::Vector3 size, int layer = engine::LayerMask::Ground,
                                const std::string& name = "ground") {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->set_layer(layer);
        g->transform()->set_position(topCenter - engine::Vector3(0, size.y * 0.5f, 0));
        auto* box = g->AddComponent<engine::BoxCollider>();
        box->size = size;
        return box;
    }
    // A 20 m square field with its surface at y = 0, baked.
    void Field() {
        Ground({0, 0, 0}, {20, 1, 20});
        ASSERT_TRUE(engine::NavMesh::Bake());
    }
    engine::NavMeshAgent* Agent(engine::Vector3 at, const std::string& name = "agent") {
        engine::GameObject* g = engine::GameObject::Create(name);
        g->transform()->set_position(at);
        return g->AddComponent<engine::NavMeshAgent>();
    }
    // Steps frames until `done` holds or `seconds` of game time pass; whether it held.
    bool StepUntil(const std::function<bool()>& done, float seconds) {
        int frames = static_cast<int>(seconds / engine::Time::kFixedStep);
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            t.Step();
        }
        return done();
    }
    static bool Settled(const engine::NavMeshAgent* a) {
        return !a->pathPending() && a->velocity().magnitude() < 0.01f;
    }

    engine::testing::TestEngine t;
};

}  // namespace zorby_test
