// Ray casts of the collision world: the queued poses are pushed first, so a ray sees whatever
// moved earlier in the frame, then Bullet's broadphase finds the candidates along the ray.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/WorldRecords.h"

namespace engine {

namespace {
struct Found {
    ColliderProxy* proxy;
    float fraction;
    Vector3 normal;
};

// Nearer first; equal distances go to the older collider.
bool Before(const Found& a, const Found& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.proxy->collider->GetInstanceID() < b.proxy->collider->GetInstanceID();
}

// Collects hits on the masked layers; in nearest mode it keeps shrinking the ray but still
// takes hits at the same distance, so ties can be settled by instance id, and keeps only the
// best so far.
struct RayCollector : btCollisionWorld::RayResultCallback {
    unsigned mask = ~0u;
    bool hitTriggers = true;
    bool nearestOnly = true;
    std::vector<Found>* all = nullptr;  // every hit, when not nearestOnly
    Found best{nullptr, 0, {}};

    bool needsCollision(btBroadphaseProxy* bp) const override {
        const ColliderProxy* p = ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
        if (!p || !p->usable || (p->collider->isTrigger && !hitTriggers)) return false;
        return (mask >> p->collider->gameObject()->layer()) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        Found f{ProxyOf(r.m_collisionObject), static_cast<float>(r.m_hitFraction), FromBt(n).normalized()};
        m_collisionObject = r.m_collisionObject;
        if (!nearestOnly) {
            all->push_back(f);
            return m_closestHitFraction;
        }
        if (!best.proxy || Before(f, best)) best = f;
        m_closestHitFraction = std::min<btScalar>(1, r.m_hitFraction * btScalar(1.000001) + btScalar(1e-9));
        return m_closestHitFraction;
    }
};

// Checks the arguments; false (logged where it is a caller's mistake) means no hit.
bool PrepareRay(Vector3 origin, Vector3& direction, float& length, const char* query) {
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) ||
        !std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z)) {
        Log::Warning("{}: origin or direction is not a finite vector; no hit", query);
        return false;
    }
    float magnitude = direction.magnitude();
    if (magnitude <= 1e-12f) {
        Log::Warning("{}: the direction is zero; no hit", query);
        return false;
    }
    if (std::isnan(length)) {
        Log::Warning("{}: maxDistance is NaN; no hit", query);
        return false;
    }
    if (length <= 0) return false;
    direction = direction / magnitude;
    length = std::min(length, PhysicsWorld::kUnlimitedRayLength);
    return true;
}

RaycastHit MakeHit(const Found& f, Vector3 origin, Vector3 direction, float length) {
    RaycastHit hit;
    hit.distance = f.fraction * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = f.normal;
    hit.collider = f.proxy->collider;
    return hit;
}

// Sends the collector along a checked ray.
void Cast(btCollisionWorld& world, RayCollector& cb, Vector3 origin, Vector3 direction, float length,
          int layerMask, bool hitTriggers) {
    cb.mask = static_cast<unsigned>(layerMask);
    cb.hitTriggers = hitTriggers;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact normals on round shapes
    world.rayTest(ToBt(origin), ToBt(origin + direction * length), cb);
}
}  // namespace

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    float length = maxDistance;
    if (!PrepareRay(origin, direction, length, "Physics.Raycast")) return false;
    m->SyncPoses();
    RayCollector cb;
    Cast(m->world, cb, origin, direction, length, layerMask, HitsTriggers(triggers));
    if (!cb.best.proxy) return false;
    if (hit) *hit = MakeHit(cb.best, origin, direction, length);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    float length = maxDistance;
    if (!PrepareRay(origin, direction, length, "Physics.RaycastAll")) return out;
    m->SyncPoses();
    std::vector<Found> found;
    RayCollector cb;
    cb.nearestOnly = false;
    cb.all = &found;
    Cast(m->world, cb, origin, direction, length, layerMask, HitsTriggers(triggers));
    std::sort(found.begin(), found.end(), Before);
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(MakeHit(f, origin, direction, length));
    return out;
}

}  // namespace engine
