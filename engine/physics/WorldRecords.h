#pragma once
// The collision world's own records, shared by its sources (the service, the trigger pass and
// the ray casts); nothing outside engine/physics includes this.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TriggerContacts.h"

namespace engine {

enum class ShapeKind { Box, Sphere, Capsule };

// The scaled size of a collider; rebuilt into a Bullet shape only when it changes.
struct ShapeSpec {
    ShapeKind kind = ShapeKind::Box;
    float x = 0, y = 0, z = 0;  // box: half extents; sphere: x = radius; capsule: x = radius, y = cylinder height
    int axis = 1;               // capsule axis
    bool operator==(const ShapeSpec&) const = default;
};

// The world's record of one enabled collider. It listens to the collider's transform, so a
// move (of it or of a parent) puts it on the list of poses to work out again, and only those
// are pushed to Bullet before the next query or step.
struct ColliderProxy final : TransformListener {
    PhysicsWorld::Impl* world = nullptr;
    Collider* collider = nullptr;          // valid while the proxy exists: OnDisable removes it first
    Transform* transform = nullptr;        // the collider's own, fixed for its lifetime
    ShapeKind kind = ShapeKind::Box;
    size_t slot = 0;                       // index in Impl::proxies
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    ShapeSpec spec;
    bool hasSpec = false;
    bool usable = false;    // false: collapsed or bad numbers; skipped by queries and contacts
    bool trigger = false;   // as of the last physics step (contacts only; queries read the collider)
    int bodyId = 0;         // attached rigid body's instance id at the last physics step, 0 = none
    bool warned = false;    // bad numbers were logged once
    int poseQueued = -1;    // index in Impl::poseQueue, or -1
    int eligibilityQueued = -1;  // index in Impl::eligibilityQueue, or -1
    uint64_t changedAt = 0;      // the world's stamp when its pose or shape was last worked out

    void OnTransformMoved(Transform&) override;
};

// Which contacts a pair of records may make: one side a trigger, one side with a rigid body,
// not two parts of one body.
inline bool Qualifies(const ColliderProxy& a, const ColliderProxy& b) {
    if (!a.usable || !b.usable) return false;
    if (!a.trigger && !b.trigger) return false;
    if (a.bodyId == 0 && b.bodyId == 0) return false;
    return a.bodyId != b.bodyId;
}

inline ColliderProxy* ProxyOf(const btCollisionObject* o) { return static_cast<ColliderProxy*>(o->getUserPointer()); }
inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A dispatcher that knows its world, so the near callback can record touching pairs.
struct ContactDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    PhysicsWorld::Impl* world = nullptr;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    ContactDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::vector<std::unique_ptr<ColliderProxy>> proxies;
    std::vector<std::pair<Collider*, Collider*>> touching;
    TriggerContacts contacts;
    // Records whose pose or shape may have changed since they were last pushed to Bullet.
    std::vector<ColliderProxy*> poseQueue;
    // Records whose trigger flag or rigid body may have changed since the last step.
    std::vector<ColliderProxy*> eligibilityQueue;
    std::vector<Ref<Rigidbody>> newBodies;  // made since the last step; attached somewhere by now
    std::vector<int> lostBodies;            // instance ids of bodies gone since the last step
    // Counts up once per physics step; records carry the value of their last pose and pair
    // results that of their test, so a pair neither side of which moved keeps its answer
    // (whether two shapes touch does not depend on who may hear of it).
    uint64_t stamp = 1;
    Counters counters;
    btCollisionWorld world{&dispatcher, &broadphase, &config};  // last: goes first

    void QueuePose(ColliderProxy& p);
    void QueueEligibility(ColliderProxy& p);
    void Unqueue(ColliderProxy& p);
    // Pushes the queued poses to Bullet (what every query does first).
    void SyncPoses();
    // Works out one record's pose and shape from its collider and transform.
    void UpdatePose(ColliderProxy& p);
    // Reads the trigger flag and rigid body of every record that may have a new one.
    void SyncEligibility();
    void FindTouchingPairs();
};

// Sends the pairs of the broadphase that can make contacts through the narrow phase, keeping
// each pair's last result while neither side changes (TriggerPass.cpp).
void InstallTriggerPass(PhysicsWorld::Impl& world);

}  // namespace engine
