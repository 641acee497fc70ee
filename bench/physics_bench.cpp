// Physics step and ray casts at runner-crowd sizes: hundreds of trigger colliders on kinematic
// bodies moving every frame through a course of trigger obstacles.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Counts contacts so the dispatch is not optimised away and shows up in the counters.
class ContactCounter : public Behaviour {
public:
    static inline int64_t enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

struct Course {
    std::vector<Transform*> crowd;

    // A ground slab, a column of obstacle triggers every 4 units, and a crowd on a lattice.
    explicit Course(int members) {
        GameObject* ground = GameObject::Create("ground");
        ground->set_layer(LayerMask::Ground);
        ground->transform()->set_position({0, -0.5f, 200});
        ground->AddComponent<BoxCollider>()->size = {40, 1, 500};
        for (int i = 0; i < 100; ++i) {
            GameObject* gate = GameObject::Create("gate");
            gate->transform()->set_position({static_cast<float>(i % 5) * 6 - 12, 1, 10 + i * 4.0f});
            auto* box = gate->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {5, 2, 0.5f};
        }
        for (int i = 0; i < members; ++i) {
            GameObject* soldier = GameObject::Create("soldier");
            soldier->transform()->set_position({static_cast<float>(i % 25) - 12, 0.9f, static_cast<float>(i / 25)});
            soldier->AddComponent<Rigidbody>();
            auto* capsule = soldier->AddComponent<CapsuleCollider>();
            capsule->isTrigger = true;
            capsule->radius = 0.3f;
            capsule->height = 1.8f;
            soldier->AddComponent<ContactCounter>();
            crowd.push_back(soldier->transform());
        }
    }
};

void BM_StepMovingTriggers(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    testing::TestEngine t;
    Course course(static_cast<int>(state.range(0)));
    ContactCounter::enters = 0;
    int frame = 0;
    for (auto _ : state) {
        // March forward and sway, wrapping back to the start of the course.
        float z = static_cast<float>(frame % 600) * 0.5f;
        float sway = static_cast<float>((frame % 40) - 20) * 0.05f;
        for (size_t i = 0; i < course.crowd.size(); ++i)
            course.crowd[i]->set_position(
                {static_cast<float>(i % 25) - 12 + sway, 0.9f, static_cast<float>(i / 25) + z});
        t.Step();
        ++frame;
    }
    state.counters["enters/frame"] =
        benchmark::Counter(static_cast<double>(ContactCounter::enters) / std::max(1, frame));
}
BENCHMARK(BM_StepMovingTriggers)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_DownwardGroundRays(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    testing::TestEngine t;
    Course course(500);
    t.Step();
    const int groundMask = 1 << LayerMask::Ground;
    int i = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        // The crowd's ground check: from each member, straight down, 30 units.
        Vector3 from = course.crowd[i % course.crowd.size()]->position();
        hits += Physics::Raycast(from, Vector3::down(), 30.0f, groundMask);
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DownwardGroundRays)->Unit(benchmark::kMicrosecond);

void BM_RaycastAllThroughTheCourse(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    testing::TestEngine t;
    Course course(500);
    t.Step();
    int i = 0;
    size_t hits = 0;
    for (auto _ : state) {
        // Along the course at gate height: crosses a row of obstacles.
        Vector3 from(static_cast<float>(i % 5) * 6 - 12, 1, -5);
        hits += Physics::RaycastAll(from, Vector3::forward()).size();
        ++i;
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RaycastAllThroughTheCourse)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
