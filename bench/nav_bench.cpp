// Navigation cost: baking a battle-sized field, and stepping a full battle's worth of agents
// that keep crossing the field through each other.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

constexpr float kField = 60.0f;  // metres across

// The slab is 1 thick and centred at y -0.5, so its top lies at y 0, the height at which agents
// are placed and sent. It spans -30 to 30 in x and z.
void LayField() {
    GameObject* g = GameObject::Create("ground");
    g->set_layer(LayerMask::Ground);
    g->transform()->set_position({0, -0.5f, 0});
    g->AddComponent<BoxCollider>()->size = {kField, 1, kField};
}

// Two armies facing each other across the field.
std::vector<NavMeshAgent*> Armies(int count) {
    std::vector<NavMeshAgent*> agents;
    int perRow = 20;
    for (int i = 0; i < count; ++i) {
        float side = (i % 2) ? 1.0f : -1.0f;
        // Odd and even members share a slot on opposite sides, 20 slots to a row, later rows
        // further out: i = 43 gives side 1, slot 21, so x 21.5 and z -13.5.
        int slot = i / 2;
        Vector3 at(side * (20.0f + (slot / perRow) * 1.5f), 0, -15.0f + (slot % perRow) * 1.5f);
        GameObject* g = GameObject::Create("unit");
        g->transform()->set_position(at);
        auto* agent = g->AddComponent<NavMeshAgent>();
        agent->obstacleAvoidanceType = ObstacleAvoidanceType::Medium;
        agent->stoppingDistance = 1.0f;
        agents.push_back(agent);
    }
    return agents;
}

// Mirrors x from where the agent stands now, so calling it again on arrival turns the agent back;
// the random z shift varies the crossings.
void SendAcross(NavMeshAgent* agent) {
    Vector3 p = agent->transform()->position();
    agent->SetDestination({-p.x, 0, p.z + Random::Range(-5.0f, 5.0f)});
}

void BM_BakeField(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    testing::TestEngine t;
    LayField();
    for (auto _ : state) benchmark::DoNotOptimize(NavMesh::Bake());
}
BENCHMARK(BM_BakeField)->Unit(benchmark::kMillisecond);

void BM_StepAgents(benchmark::State& state) {
    Log::SetConsoleEnabled(false);
    testing::TestEngine t;
    LayField();
    // The ground has to be laid before this, and the bake stays outside the timed loop.
    NavMesh::Bake();
    auto agents = Armies(static_cast<int>(state.range(0)));
    for (auto* a : agents) SendAcross(a);
    t.Step(30);  // past the first path searches
    for (auto _ : state) {
        t.Step();
        // The resends are timed with the step. An agent still waiting for its path is skipped, so
        // its search is not restarted.
        for (auto* a : agents)
            if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance) SendAcross(a);
    }
    // One item is one agent stepped once: 200 agents over 10 iterations make 2000.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // A snapshot after the last step, not an average over the run.
    int onMesh = 0, moving = 0;
    for (auto* a : agents) {
        onMesh += a->isOnNavMesh();
        moving += a->velocity().magnitude() > 0.5f;
    }
    state.counters["onMesh"] = onMesh;
    state.counters["moving"] = moving;
}
BENCHMARK(BM_StepAgents)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
