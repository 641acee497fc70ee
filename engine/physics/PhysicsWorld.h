#pragma once
// The engine's collision world: one Bullet collision object per enabled collider, kept at its
// transform, answering ray casts and finding the trigger contacts of each frame.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

class btCollisionObject;
class btCollisionWorld;

namespace engine {

class Collider;
class Rigidbody;
class TriggerContacts;
struct ColliderProxy;

class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The current engine's world, created on first use.
    static PhysicsWorld& Current();

    // Enabled colliders are in the world (Collider::OnEnable / OnDisable call these).
    void Add(Collider& collider);
    // Takes the collider out; its touching partners hear OnTriggerExit unless `notify` is false.
    void Remove(Collider& collider, bool notify = true);
    bool Contains(const Collider& collider) const;
    int colliderCount() const;

    // Pushes to Bullet the world position, rotation, lossy scale and size of every collider
    // that moved or changed since the last push. Queries do this first; so does the step.
    void SyncTransforms();

    // A collider's designer field changed: its shape and pose are worked out again before the
    // next query, or (the trigger flag, a new parent) what contacts it may make at the next step.
    static void FieldChanged(ColliderProxy& proxy, bool eligibility);
    // A rigid body was made (not yet attached) or is going: the colliders it concerns read
    // their body again at the next step.
    void BodyAdded(Rigidbody& body);
    void BodyRemoved(Rigidbody& body);

    // What the world has done so far, for tests and benchmarks that check it does no more than
    // what changed asks for.
    struct Counters {
        uint64_t posesPushed = 0;   // collider poses and shapes worked out again and handed to Bullet
        uint64_t narrowPhases = 0;  // pairs whose touching was worked out again in a step
    };
    const Counters& counters() const;

    // Bullet's world and a collider's object in it, for benchmarks that time Bullet alone on
    // the same world. Moving objects through these leaves the engine's records behind.
    btCollisionWorld& collisionWorld();
    btCollisionObject* collisionObjectOf(const Collider& collider);

    // Nearest hit within maxDistance (infinity = unlimited) on the masked layers.
    bool Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                 QueryTriggerInteraction triggers, RaycastHit* hit);
    // Every hit, nearest first; equal distances in instance-id order.
    std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                       QueryTriggerInteraction triggers);

    // What UseGlobal means for trigger colliders in queries.
    bool queriesHitTriggers = true;

    // The trigger pairs touching since the last physics step.
    const TriggerContacts& contacts() const;

    // Physics phase: push transforms, find touching trigger pairs, send enters and exits.
    void OnPhase(FramePhase phase) override;

    // A ray of unlimited length stops this far out (Bullet needs an end point).
    static constexpr float kUnlimitedRayLength = 100000.0f;

    struct Impl;

private:
    bool HitsTriggers(QueryTriggerInteraction triggers) const;
    std::unique_ptr<Impl> m;
};

}  // namespace engine
