#pragma once
// The engine's collision world: one Bullet collision object per enabled collider, kept at its
// transform, answering ray casts and finding the trigger contacts of each frame.
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"

namespace engine {

class Collider;
class TriggerContacts;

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

    // Pushes every collider's world position, rotation, lossy scale and size to Bullet.
    void SyncTransforms();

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
