// Physics step and ray casts at runner-crowd sizes: hundreds of trigger colliders on kinematic
// bodies moving every frame through a course of trigger obstacles. The crowd's ground checks
// are timed beside Bullet's own rayTest over the same Bullet world, in the same run and
// interleaved, so the ratio shows what the engine adds to Bullet whatever else the machine does.
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Counts contacts so the dispatch is not optimised away and shows up in the counters.
class ContactCounter : public Behaviour {
public:
    static inline int64_t enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

constexpr int kCrowd = 500;
constexpr float kGroundCheckLength = 30.0f;
const int kGroundMask = 1 << LayerMask::Ground;

struct Course {
    BoxCollider* ground = nullptr;
    std::vector<Transform*> crowd;

    // A ground slab, a column of obstacle triggers every 4 units, and a crowd on a lattice.
    explicit Course(int members) {
        GameObject* groundObject = GameObject::Create("ground");
        groundObject->set_layer(LayerMask::Ground);
        groundObject->transform()->set_position({0, -0.5f, 200});
        ground = groundObject->AddComponent<BoxCollider>();
        ground->size = {40, 1, 500};
        for (int i = 0; i < 100; ++i) {
            GameObject* gate = GameObject::Create("gate");
            gate->transform()->set_position({static_cast<float>(i % 5) * 6 - 12, 1, 10 + i * 4.0f});
            auto* box = gate->AddComponent<BoxCollider>();
            box->isTrigger = true;
            box->size = {5, 2, 0.5f};
        }
        for (int i = 0; i < members; ++i) {
            GameObject* soldier = GameObject::Create("soldier");
            soldier->transform()->set_position(Place(i, 0));
            soldier->AddComponent<Rigidbody>();
            auto* capsule = soldier->AddComponent<CapsuleCollider>();
            capsule->isTrigger = true;
            capsule->radius = 0.3f;
            capsule->height = 1.8f;
            soldier->AddComponent<ContactCounter>();
            crowd.push_back(soldier->transform());
        }
    }

    // Member i's place in a frame: marching forward and swaying, back to the start every 600.
    static Vector3 Place(size_t i, int frame) {
        float z = static_cast<float>(frame % 600) * 0.5f;
        float sway = static_cast<float>((frame % 40) - 20) * 0.05f;
        return {static_cast<float>(i % 25) - 12 + sway, 0.9f, static_cast<float>(i / 25) + z};
    }
};

// A quiet engine with the course built and stepped once.
struct CourseWorld {
    explicit CourseWorld(int members = kCrowd) : quiet((Log::SetConsoleEnabled(false), true)), course(members) {
        t.Step();
    }
    bool quiet;
    testing::TestEngine t;
    Course course;
};

// The thread's CPU time in seconds: the machine is shared, and time given to other programs
// would land on whichever side of the comparison it interrupted.
double ThreadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Bullet alone: its closest-hit callback over the same world, the ground picked by Bullet's
// own filter bits instead of the engine's layers, and the box met by Bullet's general convex
// ray test with the flags the engine once used (the engine now meets boxes exactly, which is
// also quicker, so the ratio can fall below 1).
class BareBullet {
public:
    BareBullet(PhysicsWorld& world, const Collider& ground) : mWorld(world.collisionWorld()) {
        world.collisionObjectOf(ground)->getBroadphaseHandle()->m_collisionFilterGroup = kGroundGroup;
        for (int i = 0; i < mWorld.getNumCollisionObjects(); ++i) {
            btCollisionObject* o = mWorld.getCollisionObjectArray()[i];
            if (o->getCollisionShape()->getShapeType() == CAPSULE_SHAPE_PROXYTYPE) crowd.push_back(o);
        }
    }
    bool GroundBelow(const btVector3& from) {
        btVector3 to = from - btVector3(0, kGroundCheckLength, 0);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        cb.m_collisionFilterMask = kGroundGroup;
        cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as the engine's rays
        mWorld.rayTest(from, to, cb);
        return cb.hasHit();
    }
    void Move(btCollisionObject* o, const btVector3& to) {
        o->getWorldTransform().setOrigin(to);
        mWorld.updateSingleAabb(o);
    }
    std::vector<btCollisionObject*> crowd;  // the soldiers' objects, in no particular order

private:
    static constexpr int kGroundGroup = btBroadphaseProxy::StaticFilter;
    btCollisionWorld& mWorld;
};

btVector3 Bt(Vector3 v) { return {v.x, v.y, v.z}; }

// Ratio of the engine's time to Bullet's: the median over the rounds, each round timing both.
struct Comparison {
    std::vector<double> ours, bullet;
    void Add(double o, double b) {
        ours.push_back(o);
        bullet.push_back(b);
    }
    static double Median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
    // Each side's median round time over `per` (rays or frames), in microseconds, and the ratio.
    void Report(benchmark::State& state, double per) const {
        double o = Median(ours), b = Median(bullet);
        state.counters["ours_us"] = o / per * 1e6;
        state.counters["bullet_us"] = b / per * 1e6;
        state.counters["ratio"] = b > 0 ? o / b : 0;
    }
};

void BM_StepMovingTriggers(benchmark::State& state) {
    CourseWorld w(static_cast<int>(state.range(0)));
    ContactCounter::enters = 0;
    int frame = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < w.course.crowd.size(); ++i) w.course.crowd[i]->set_position(Course::Place(i, frame));
        w.t.Step();
        ++frame;
    }
    state.counters["enters/frame"] =
        benchmark::Counter(static_cast<double>(ContactCounter::enters) / std::max(1, frame));
}
BENCHMARK(BM_StepMovingTriggers)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

// The same world standing still: the step has nothing to work out again.
void BM_StepStandingCrowd(benchmark::State& state) {
    CourseWorld w;
    auto& world = PhysicsWorld::Current();
    uint64_t tests = world.counters().narrowPhases;
    for (auto _ : state) w.t.Step();
    state.counters["narrow_phases/frame"] =
        static_cast<double>(world.counters().narrowPhases - tests) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StepStandingCrowd)->Unit(benchmark::kMicrosecond);

// One downward ground check per member of a standing crowd (about 600 colliders in the world).
void BM_DownwardRayBesideBullet(benchmark::State& state) {
    CourseWorld w;
    BareBullet bare(PhysicsWorld::Current(), *w.course.ground);
    std::vector<Vector3> from;
    for (Transform* m : w.course.crowd) from.push_back(m->position());
    Comparison times;
    int64_t ourHits = 0, bulletHits = 0;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        for (Vector3 f : from) ourHits += Physics::Raycast(f, Vector3::down(), kGroundCheckLength, kGroundMask);
        double t1 = ThreadSeconds();
        for (Vector3 f : from) bulletHits += bare.GroundBelow(Bt(f));
        double t2 = ThreadSeconds();
        times.Add(t1 - t0, t2 - t1);
    }
    times.Report(state, static_cast<double>(from.size()));
    // Every member stands over the ground: the share of rays that found it, on each side.
    double rays = static_cast<double>(from.size()) * static_cast<double>(state.iterations());
    state.counters["ours_found"] = static_cast<double>(ourHits) / rays;
    state.counters["bullet_found"] = static_cast<double>(bulletHits) / rays;
}
BENCHMARK(BM_DownwardRayBesideBullet)->Unit(benchmark::kMillisecond);

// The crowd's frame of ground checks: every member moves a little, then each casts its ray.
// Bullet alone moves the same objects (their AABBs updated) and casts the same rays.
void BM_CrowdGroundChecksBesideBullet(benchmark::State& state) {
    CourseWorld w;
    BareBullet bare(PhysicsWorld::Current(), *w.course.ground);
    Comparison times;
    int64_t hits = 0;
    int frame = 1;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        for (size_t i = 0; i < w.course.crowd.size(); ++i) w.course.crowd[i]->set_position(Course::Place(i, frame));
        for (Transform* m : w.course.crowd)
            hits += Physics::Raycast(m->position(), Vector3::down(), kGroundCheckLength, kGroundMask);
        double t1 = ThreadSeconds();
        ++frame;
        for (size_t i = 0; i < bare.crowd.size(); ++i) bare.Move(bare.crowd[i], Bt(Course::Place(i, frame)));
        for (btCollisionObject* o : bare.crowd) hits += bare.GroundBelow(o->getWorldTransform().getOrigin());
        double t2 = ThreadSeconds();
        ++frame;
        times.Add(t1 - t0, t2 - t1);
    }
    benchmark::DoNotOptimize(hits);
    times.Report(state, 1.0);
}
BENCHMARK(BM_CrowdGroundChecksBesideBullet)->Unit(benchmark::kMillisecond);

void BM_RaycastAllThroughTheCourse(benchmark::State& state) {
    CourseWorld w;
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
