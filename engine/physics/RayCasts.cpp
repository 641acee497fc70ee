// Ray casts of the collision world: the queued poses are pushed first, so a ray sees whatever
// moved earlier in the frame, then Bullet's broadphase finds the candidates along the ray and
// each is tested against it.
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

// A box is tested exactly, face by face in its own frame. Bullet's general convex ray test
// iterates to a tolerance and, on long flat boxes (a ground slab a few hundred units long),
// lets some rays through the top face altogether; a ground check must not fall through.
void RayBox(const btVector3& from, const btVector3& to, const btCollisionObject& object, const ShapeSpec& box,
            RayCollector& cb) {
    const btTransform& pose = object.getWorldTransform();
    btVector3 o = pose.invXform(from), d = pose.invXform(to) - o;
    const btScalar half[3] = {box.x, box.y, box.z};
    btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < -half[i] || o[i] > half[i]) return;
            continue;
        }
        btScalar t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        if (t0 > t1) std::swap(t0, t1);
        if (t0 > enter) enter = t0, axis = i;
        leave = std::min(leave, t1);
    }
    // A ray that starts inside the box does not report it, as with every other shape.
    if (axis < 0 || enter < 0 || enter > leave || enter > cb.m_closestHitFraction) return;
    btVector3 normal(0, 0, 0);
    normal[axis] = d[axis] > 0 ? -1 : 1;
    btCollisionWorld::LocalRayResult hit(&object, nullptr, pose.getBasis() * normal, enter);
    cb.addSingleResult(hit, true);
}

// Walks Bullet's broadphase along the ray and tests each candidate the collector accepts.
struct RayWalk : btBroadphaseRayCallback {
    RayWalk(const btVector3& from, const btVector3& to, RayCollector& cb) : from(from), to(to), cb(cb) {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* bp) override {
        if (cb.m_closestHitFraction == 0) return false;
        auto* object = static_cast<btCollisionObject*>(bp->m_clientObject);
        if (!cb.needsCollision(object->getBroadphaseHandle())) return true;
        const ColliderProxy* p = ProxyOf(object);
        if (p->spec.kind == ShapeKind::Box)
            RayBox(from, to, *object, p->spec, cb);
        else
            btCollisionWorld::rayTestSingle(fromPose, toPose, object, object->getCollisionShape(),
                                            object->getWorldTransform(), cb);
        return true;
    }
    btVector3 from, to;
    btTransform fromPose, toPose;
    RayCollector& cb;
};

// Sends the collector along a checked ray.
void Cast(btBroadphaseInterface& broadphase, RayCollector& cb, Vector3 origin, Vector3 direction, float length,
          int layerMask, bool hitTriggers) {
    cb.mask = static_cast<unsigned>(layerMask);
    cb.hitTriggers = hitTriggers;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact normals on round shapes
    RayWalk walk(ToBt(origin), ToBt(origin + direction * length), cb);
    broadphase.rayTest(walk.from, walk.to, walk);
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
    Cast(m->broadphase, cb, origin, direction, length, layerMask, HitsTriggers(triggers));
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
    Cast(m->broadphase, cb, origin, direction, length, layerMask, HitsTriggers(triggers));
    std::sort(found.begin(), found.end(), Before);
    out.reserve(found.size());
    for (const Found& f : found) out.push_back(MakeHit(f, origin, direction, length));
    return out;
}

}  // namespace engine
