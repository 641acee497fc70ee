// A runner frame of a crowd of 500 on level 1's course, in the level scene on the built content,
// beside Bullet's own collision pass over the same bodies in the same run.
//
// The level is entered as a new player enters it and the run is started through the start
// screen; a little way in (once the back rows of 500 would stand on the track) the crowd grows to
// 500 through its own gate path, an addition as a gate sends it. Every frame from there to the
// finish line is timed in three parts, in the thread's CPU time: the physics phase
// (`physics_ms`: the poses pushed to Bullet, the step, the trigger contacts and what they set
// off: gates, traps, the saw, the jump pad, the catcher, the bomb), the behaviours' passes
// (`logic_ms`: Start, Update and LateUpdate, that is the crowd's own logic, the course controller
// steering and labelling and the 500 members with their ground rays, beside the obstacles and
// the level's other behaviours, which `scene_ms` shows alone on the frames before the run) and
// the whole frame (`frame_ms`: also animation, tweens, routines, UI and destroys).
//
// Beside it, after each frame, a bare btCollisionWorld holds a copy of every shape of the
// engine's world at the pose the frame left it, is moved the same way (the poses that changed
// are set, their boxes updated), runs its broadphase and narrow phase over them
// (performDiscreteCollisionDetection) and casts the ground rays a tenth of the crowd casts per
// frame (the crowd checks the ground on one frame in ten): `bullet_ms`. `ratio` is
// (physics + logic) ÷ Bullet's pass; target at most 2.
//
// What differs from a player's run, so that a crowd of 500 runs the course at all:
// - A lattice of 500 is about 33 units across and the course's track 11: on the track as it is,
//   two members in three fall off at the first ground check. The copy of the content widens the
//   course's ground slabs and its jump pad across the track (only their box colliders); every
//   obstacle stands where the course puts it.
// - The growth is sent as the course's first gate group and the other groups are spent beside it
//   with +0 (a group counts once per run), so the gates still take their touches and close but
//   do not double the crowd to 1000 or more on the way. Traps, the saw, the catcher and the bomb
//   take their members as in the game (`killed`); between frames the losses are made good the
//   same way, except while the crowd is in the air over the gap. `members` is the crowd's mean
//   size over the frames, `fell` the members lost off the track (0 on the widened one).
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/testing/Harness.h"
#include "game/GameComponents.h"
#include "game/boot/LevelChoice.h"
#include "game/bridge/PeloraProxy.h"
#include "game/core/EventBus.h"
#include "game/core/MsgType.h"
#include "game/data/DataManager.h"
#include "game/data/GlobalConstant.h"
#include "game/grid/BattleController.h"
#include "game/runner/CrowdLattice.h"
#include "game/runner/GateController.h"
#include "game/runner/PlayerCollisions.h"
#include "game/runner/RunObstacleController.h"
#include "game/save/SaveManager.h"
#include "game/sound/SoundManager.h"
#include "nlohmann/json.hpp"
#include "sdk/SimulatedSdk.h"

using namespace zorby;
using nlohmann::json;

namespace {

const std::filesystem::path kBuilt = ZORBY_BUILT_CONTENT;
constexpr int kCrowd = 500;
constexpr float kWideTrack = 60.0f;         // across; a crowd of 500 with its losses refilled fits
constexpr int kLongestRunFrames = 60 * 60;  // a run still going after a minute is cut there
constexpr int kSceneFrames = 60;            // the level waiting at the start prompt

// The thread's own CPU time: the machine is shared, and time spent running other programs would
// otherwise land on whichever side it interrupted.
double Now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The physics phase and the behaviours' passes of each frame: it stands first and last in the
// physics phase, last in the navigation phase (Start and Update follow), first in the UI events
// (they have ended), and last in the animation phase (LateUpdate follows, and ends with the
// LateUpdate of a marker that runs after every other).
class PhaseClock final : public engine::EngineService {
public:
    explicit PhaseClock(engine::Engine& e) {
        e.SubscribePhase(engine::FramePhase::Physics, INT_MIN, this);
        e.SubscribePhase(engine::FramePhase::Physics, INT_MAX, this);
        e.SubscribePhase(engine::FramePhase::Navigation, INT_MAX, this);
        e.SubscribePhase(engine::FramePhase::UIEvents, INT_MIN, this);
        e.SubscribePhase(engine::FramePhase::Animate, INT_MAX, this);
    }
    void OnPhase(engine::FramePhase phase) override {
        const double now = Now();
        switch (phase) {
            case engine::FramePhase::Physics:
                if (mInPhysics) physics += now - mFrom;
                mInPhysics = !mInPhysics;
                break;
            case engine::FramePhase::UIEvents:
                logic += now - mFrom;
                break;
            default:
                break;
        }
        mFrom = now;
    }
    void LateUpdatesDone() { logic += Now() - mFrom; }
    void Reset() { physics = logic = 0; }

    double physics = 0, logic = 0;

private:
    double mFrom = 0;
    bool mInPhysics = false;
};

// Runs after every other LateUpdate and stops the clock of the behaviours' passes.
class LateMark final : public engine::Behaviour {
public:
    static void DeclareFields(engine::FieldTable& t) { t.Order(INT_MAX); }
    void LateUpdate() override {
        if (clock) clock->LateUpdatesDone();
    }
    PhaseClock* clock = nullptr;
};

// The built content with the level's course widened: its ground boxes and the jump pad reach
// kWideTrack across the track (world z).
void WidenCourse(const std::filesystem::path& root, const std::string& course) {
    auto edit = [](const std::filesystem::path& file, auto&& fn) {
        json j;
        std::ifstream(file) >> j;
        fn(j);
        std::ofstream(file) << j.dump(1);
    };
    const std::filesystem::path runner = root / "Resources/Prefabs/Runner";
    edit(runner / (course + ".json"), [](json& j) {
        for (json& group : j["children"])
            if (group.value("name", "") == "Track")
                for (json& slab : group["children"])
                    for (json& c : slab["components"])
                        if (c.value("type", "") == "BoxCollider") c["size"][2] = kWideTrack;
    });
    edit(runner / "Obstacles/JumpPad.json", [](json& j) {
        for (json& c : j["components"])
            if (c.value("type", "") == "BoxCollider") c["size"][2] = kWideTrack;
    });
}

// How far the lattice of a crowd of n reaches forward and back from its root.
float LatticeReach(int n) {
    CrowdLattice lattice;
    lattice.InsertObjectPoint(engine::Vector3::zero());
    for (int i = 1; i < n; ++i) lattice.InsertObjectPoint(lattice.GetEmptyPoint());
    float reach = 0;
    for (const engine::Vector3& p : lattice.objectPoints().points())
        reach = std::max(reach, std::fabs(p.z));
    return reach + 0.5f;  // and half a member
}

// Bullet alone: a copy of every shape of the engine's world, followed frame by frame. The
// course's colliders without a body are static and rest (asleep, their boxes not refreshed
// unless they moved), the members' kinematic bodies are active; ground boxes carry a filter bit
// of their own, which the ground rays ask for.
class BareBullet {
public:
    BareBullet() { mWorld.setForceUpdateAllAabbs(false); }
    ~BareBullet() {
        for (auto& [source, m] : mMirrors) mWorld.removeCollisionObject(m.object.get());
    }

    // Takes the engine world's objects as the frame left them: new ones are copied in, gone ones
    // taken out (neither timed: the engine makes and drops its records outside its step too),
    // and the poses that changed are kept for the pass. `rays` are the ground checks' origins.
    void Follow(engine::PhysicsWorld& engineWorld, const std::vector<btVector3>& rays) {
        btCollisionWorld& from = engineWorld.collisionWorld();
        mMoves.clear();
        mRays = rays;
        ++mFrame;
        for (int i = 0; i < from.getNumCollisionObjects(); ++i) {
            const btCollisionObject* source = from.getCollisionObjectArray()[i];
            const engine::Collider* collider = ColliderOf(engineWorld, *source);
            if (!collider) continue;
            auto it = mMirrors.find(collider->GetInstanceID());
            // A collider whose size changed has a new shape in the engine's world.
            if (it != mMirrors.end() && it->second.shapeOf != source->getCollisionShape()) {
                mWorld.removeCollisionObject(it->second.object.get());
                mMirrors.erase(it);
                it = mMirrors.end();
            }
            if (it == mMirrors.end()) {
                it = Copy(*collider, *source);
                if (it == mMirrors.end()) continue;
            } else if (!(it->second.object->getWorldTransform() == source->getWorldTransform())) {
                mMoves.push_back({it->second.object.get(), source->getWorldTransform()});
            }
            it->second.seenAt = mFrame;
        }
        for (auto it = mMirrors.begin(); it != mMirrors.end();) {
            if (it->second.seenAt == mFrame) {
                ++it;
                continue;
            }
            mWorld.removeCollisionObject(it->second.object.get());
            it = mMirrors.erase(it);
        }
    }

    // Bullet's own pass: the moves, the broadphase and narrow phase, the ground rays.
    int Pass() {
        for (auto& [object, pose] : mMoves) {
            object->setWorldTransform(pose);
            // The pass itself refreshes the boxes of active objects; a resting one that moved
            // (the saw, the cannon ball) is refreshed here.
            if (!object->isActive()) mWorld.updateSingleAabb(object);
        }
        mWorld.performDiscreteCollisionDetection();
        int hits = 0;
        for (const btVector3& from : mRays) {
            const btVector3 to = from - btVector3(0, PlayerCollisions::detectGroundDis, 0);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_collisionFilterMask = kGroundGroup;
            cb.m_flags =
                btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // as the engine's rays
            mWorld.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        return hits;
    }

private:
    static constexpr int kGroundGroup = 1 << 6;  // beyond Bullet's own filter bits

    struct Mirror {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        const btCollisionShape* shapeOf = nullptr;  // the engine's shape it copies
        uint64_t seenAt = 0;
    };
    using Mirrors = std::unordered_map<int, Mirror>;  // by the collider's instance id

    static std::unique_ptr<btCollisionShape> CopyShape(const btCollisionShape& s) {
        switch (s.getShapeType()) {
            case BOX_SHAPE_PROXYTYPE:
                return std::make_unique<btBoxShape>(
                    static_cast<const btBoxShape&>(s).getHalfExtentsWithMargin());
            case SPHERE_SHAPE_PROXYTYPE:
                return std::make_unique<btSphereShape>(
                    static_cast<const btSphereShape&>(s).getRadius());
            case CAPSULE_SHAPE_PROXYTYPE: {
                const auto& c = static_cast<const btCapsuleShape&>(s);
                const int axis = c.getUpAxis();
                if (axis == 0)
                    return std::make_unique<btCapsuleShapeX>(c.getRadius(), 2 * c.getHalfHeight());
                if (axis == 2)
                    return std::make_unique<btCapsuleShapeZ>(c.getRadius(), 2 * c.getHalfHeight());
                return std::make_unique<btCapsuleShape>(c.getRadius(), 2 * c.getHalfHeight());
            }
            default:
                return nullptr;
        }
    }

    // The collider behind each of the engine's objects, looked up in the scene when one is new
    // (an object freed and another made at its address finds its own collider again).
    const engine::Collider* ColliderOf(engine::PhysicsWorld& engineWorld,
                                       const btCollisionObject& source) {
        auto known = [&] {
            auto it = mColliders.find(&source);
            return it != mColliders.end() && it->second &&
                           engineWorld.collisionObjectOf(*it->second) == &source
                       ? it->second.get()
                       : nullptr;
        };
        if (const engine::Collider* c = known()) return c;
        mColliders.clear();
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            for (engine::Collider* c : root->GetComponentsInChildren<engine::Collider>(true))
                if (const btCollisionObject* o = engineWorld.collisionObjectOf(*c))
                    mColliders[o] = c;
        return known();
    }

    Mirrors::iterator Copy(const engine::Collider& collider, const btCollisionObject& source) {
        auto shape = CopyShape(*source.getCollisionShape());
        if (!shape) return mMirrors.end();
        Mirror m;
        m.shapeOf = source.getCollisionShape();
        m.shape = std::move(shape);
        m.object = std::make_unique<btCollisionObject>();
        m.object->setCollisionShape(m.shape.get());
        m.object->setWorldTransform(source.getWorldTransform());
        const bool body = collider.attachedRigidbody() != nullptr;
        int flags = m.object->getCollisionFlags();
        if (collider.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        flags |=
            body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        m.object->setCollisionFlags(flags);
        int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
        if (!body) {
            const bool ground =
                !collider.isTrigger && collider.gameObject()->layer() == mGroundLayer;
            group = btBroadphaseProxy::StaticFilter | (ground ? kGroundGroup : 0);
            mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
            m.object->setActivationState(ISLAND_SLEEPING);
        }
        mWorld.addCollisionObject(m.object.get(), group, mask);
        return mMirrors.emplace(collider.GetInstanceID(), std::move(m)).first;
    }

    btDefaultCollisionConfiguration mConfig;
    btCollisionDispatcher mDispatcher{&mConfig};
    btDbvtBroadphase mBroadphase;
    btCollisionWorld mWorld{&mDispatcher, &mBroadphase, &mConfig};
    Mirrors mMirrors;
    std::unordered_map<const btCollisionObject*, engine::Ref<engine::Collider>> mColliders;
    std::vector<std::pair<btCollisionObject*, btTransform>> mMoves;
    std::vector<btVector3> mRays;
    uint64_t mFrame = 0;
    const int mGroundLayer = engine::LayerMask::NameToLayer(GlobalConstant::LayerName_Ground);
};

// Level 1 entered as a new player enters it, on the widened content, waiting at the start prompt.
class Level {
public:
    explicit Level(const std::filesystem::path& content) : t(content) {
        brisko::EventBus::Reset();
        RegisterGameComponents();
        // The splash starts the ad and analytics SDK before any level; the simulated one here.
        sdk::SimulatedSdk::Install();
        com::pelora::PeloraProxy::Init(com::pelora::PeloraProxy::BANNER_STYLE_STANDALONE_TOP, 1.0f,
                                       0, false, nullptr, nullptr);
        brisko::DataManager::Instance().csvData =
            brisko::DataManager::LoadDataByFile((kBuilt / "TableData.bin").string());
        auto& save = brisko::SaveManager::Instance();
        save.file.reset();
        save.Init();
        if (!brisko::ChooseNextStage()) return;
        brisko::SoundManager::Instance().InitAudioSound();
        clock = &t.engine().GetService<PhaseClock>();
        t.LoadScene("Battle");
        t.Step(3);
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            if (auto* b = root->GetComponentInChildren<BattleController>()) battle = b;
        if (battle && battle->mRunnerObject)
            course = battle->mRunnerObject->GetComponent<RunObstacleController>();
        engine::GameObject::Create("LateMark")->AddComponent<LateMark>()->clock = clock;
    }

    // A tap in the middle of the screen, on the start prompt.
    void Tap() {
        auto& input = engine::Input::system();
        input.PointerDown(0, {360, 640});
        t.Step();
        input.PointerUp(0);
        t.Step();
    }

    // The crowd grows to `n` as the course's first gate group, and the course's other groups are
    // spent with +0.
    void GrowTo(int n) {
        std::set<int32_t> groups;
        for (GateController* g : course->GetComponentsInChildren<GateController>(true))
            groups.insert(g->group);
        mNextGroup = groups.empty() ? 1 : *groups.rbegin() + 1;
        if (groups.empty()) groups.insert(0);
        int add = n - course->memberCount();
        for (int32_t group : groups) {
            Send(group, add);
            add = 0;
        }
        // What the crowd loses on its way is counted from here.
        brisko::EventBus::Subscribe(MsgType::KillPlayer, this, "bench",
                                    std::function<void(int)>([this](int) { ++killed; }));
        brisko::EventBus::Subscribe(MsgType::RemovePlayerFromList, this, "bench",
                                    std::function<void(int)>([this](int) { ++fell; }));
    }
    // Losses made good between frames, as a gate of a group of its own adds members; not while
    // the crowd is jumping, whose newcomers would join it in the air over the gap.
    void Refill(int n) {
        if (!course->IsRuning || course->memberCount() >= n || course->playerLocalHeigh > 0) return;
        bool airborne = false;
        course->playerList.ForEach(
            [&](PlayerCollisions* m) { airborne = airborne || m->IsAirborne(); });
        if (!airborne) Send(mNextGroup++, n - course->memberCount());
    }

    // Where the course's ground begins, behind the start (the courses run towards -x).
    float GroundBackEdge() const {
        const int ground = engine::LayerMask::NameToLayer(GlobalConstant::LayerName_Ground);
        float edge = -std::numeric_limits<float>::infinity();
        for (engine::Collider* c : course->GetComponentsInChildren<engine::Collider>())
            if (!c->isTrigger && c->gameObject()->layer() == ground)
                edge = std::max(edge, c->bounds().max().x);
        return edge;
    }

    // Where this frame's tenth of the crowd starts its ground rays.
    std::vector<btVector3> RayOrigins(int frame) const {
        std::vector<btVector3> out;
        int i = 0;
        course->playerList.ForEach([&](PlayerCollisions* m) {
            if (i++ % PlayerCollisions::kGroundCheckFrames !=
                frame % PlayerCollisions::kGroundCheckFrames)
                return;
            if (m->IsAirborne() || m->HasLeftCrowd() || m->isCatched) return;
            const engine::Vector3 p =
                (m->bodyRoot ? m->bodyRoot.get() : m->transform())->position();
            out.emplace_back(p.x, p.y, p.z);
        });
        return out;
    }

private:
    // The game's process-wide state goes once the engine has torn the scene down.
    struct GameState {
        ~GameState() {
            brisko::EventBus::Reset();
            brisko::DataManager::Instance().csvData.reset();
        }
    } mGame;

    void Send(int32_t group, int add) {
        RunObstacleController::OperationParam param{
            group, RunObstacleController::OperationType::addition, add, 0};
        brisko::EventBus::Broadcast(MsgType::UpdatePlayerNumber, param);
    }
    int32_t mNextGroup = 1;

public:
    int killed = 0, fell = 0;  // members the course killed, members that fell off the track
    engine::testing::TestEngine t;
    PhaseClock* clock = nullptr;
    BattleController* battle = nullptr;
    RunObstacleController* course = nullptr;
};

void BM_RunnerFrame(benchmark::State& state) {
    engine::Log::SetConsoleEnabled(false);
    engine::testing::TempDir content;
    for (const char* sub : {"Scenes", "Resources"})
        std::filesystem::copy(kBuilt / sub, content.path() / sub,
                              std::filesystem::copy_options::recursive);
    {
        // The course the first level plays, by the tables (read in an engine of their own).
        engine::testing::TestEngine reader(kBuilt);
        auto tables = brisko::DataManager::LoadDataByFile((kBuilt / "TableData.bin").string());
        const auto* stage = tables ? tables->GetBattleStageByID(1) : nullptr;
        if (!stage) {
            state.SkipWithError("no stage 1 in the built tables");
            return;
        }
        WidenCourse(content.path(), stage->RunObstacle);
    }

    for (auto _ : state) {
        Level level(content.path());
        if (!level.course) {
            state.SkipWithError("level 1 made no runner course");
            return;
        }
        engine::PhysicsWorld& world = engine::PhysicsWorld::Current();

        // The level alone, waiting at the prompt: its behaviours' share of the update.
        level.clock->Reset();
        level.t.Step(kSceneFrames);
        const double scene = level.clock->logic / kSceneFrames;

        level.Tap();
        if (!level.course->IsRuning) {
            state.SkipWithError("the start prompt did not start the run");
            return;
        }
        // A crowd of 500 reaches further behind its root than the track behind the start: the
        // crowd runs on alone until its back rows would stand on the ground.
        const float backEdge = level.GroundBackEdge(), reach = LatticeReach(kCrowd);
        for (int i = 0;
             i < kLongestRunFrames && level.course->playerParent->position().x + reach > backEdge;
             ++i)
            level.t.Step();
        level.GrowTo(kCrowd);
        if (level.course->memberCount() != kCrowd) {
            state.SkipWithError("the crowd did not grow to 500");
            return;
        }
        // The frame that takes the newcomers in (their Start, their bodies and first poses) is
        // the gate's, not a running frame.
        level.t.Step();

        BareBullet bare;
        bare.Follow(world, {});
        bare.Pass();
        level.clock->Reset();
        const auto counters0 = world.counters();
        double frameTime = 0, bulletTime = 0;
        int64_t members = 0, rays = 0, hits = 0, frames = 0;
        while (level.course->IsRuning && frames < kLongestRunFrames) {
            level.Refill(kCrowd);
            members += level.course->memberCount();
            const double start = Now();
            level.t.Step();
            frameTime += Now() - start;
            ++frames;
            const std::vector<btVector3> origins = level.RayOrigins(static_cast<int>(frames));
            bare.Follow(world, origins);
            const double b0 = Now();
            hits += bare.Pass();
            bulletTime += Now() - b0;
            rays += static_cast<int64_t>(origins.size());
        }
        if (frames == 0) {
            state.SkipWithError("the run ended at once");
            return;
        }
        const double physics = level.clock->physics, logic = level.clock->logic;
        const auto& counters = world.counters();
        const double ms = 1000.0 / static_cast<double>(frames);
        state.SetIterationTime(frameTime / static_cast<double>(frames));
        state.counters["frame_ms"] = frameTime * ms;
        state.counters["physics_ms"] = physics * ms;
        state.counters["logic_ms"] = logic * ms;
        state.counters["scene_ms"] = scene * 1000.0;
        state.counters["bullet_ms"] = bulletTime * ms;
        state.counters["ratio"] = (physics + logic) / bulletTime;
        state.counters["members"] = static_cast<double>(members) / static_cast<double>(frames);
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["finished"] = level.course->finished();
        state.counters["killed"] = level.killed;
        int errors = 0;
        for (const auto& e : level.t.log().entries()) errors += e.level >= engine::LogLevel::Error;
        state.counters["log_errors"] = errors;
        state.counters["fell"] = level.fell;
        state.counters["bullet_rays/frame"] =
            static_cast<double>(rays) / static_cast<double>(frames);
        state.counters["bullet_found"] =
            rays ? static_cast<double>(hits) / static_cast<double>(rays) : 0;
        state.counters["poses/frame"] =
            static_cast<double>(counters.posesPushed - counters0.posesPushed) /
            static_cast<double>(frames);
        state.counters["narrow/frame"] =
            static_cast<double>(counters.narrowPhases - counters0.narrowPhases) /
            static_cast<double>(frames);
    }
}
BENCHMARK(BM_RunnerFrame)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
