#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/TriggerContacts.h"

namespace engine {

namespace {

// Half extents and radii never go below this, so a zero-sized designer shape stays a thin but
// valid Bullet shape (a flat box still stops rays).
constexpr float kMinExtent = 1e-4f;
// An object whose largest scale axis is below this has shrunk to nothing.
constexpr float kCollapsedScale = 1e-6f;

enum class ShapeKind { Box, Sphere, Capsule };

// The scaled size of a collider; rebuilt into a Bullet shape only when it changes.
struct ShapeSpec {
    ShapeKind kind = ShapeKind::Box;
    float x = 0, y = 0, z = 0;  // box: half extents; sphere: x = radius; capsule: x = radius, y = cylinder height
    int axis = 1;               // capsule axis
    bool operator==(const ShapeSpec&) const = default;
};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

ShapeKind KindOf(const Collider& c) {
    if (dynamic_cast<const SphereCollider*>(&c)) return ShapeKind::Sphere;
    if (dynamic_cast<const CapsuleCollider*>(&c)) return ShapeKind::Capsule;
    return ShapeKind::Box;
}

// The collider's shape at world scale `s` (absolute values); false when the numbers are unusable.
bool ComputeSpec(const Collider& c, ShapeKind kind, Vector3 s, ShapeSpec& out) {
    switch (kind) {
        case ShapeKind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            if (!Finite(box.size)) return false;
            Vector3 half = Vector3::Scale(Abs(box.size), s) * 0.5f;
            out = {kind, std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
            return true;
        }
        case ShapeKind::Sphere: {
            const auto& sphere = static_cast<const SphereCollider&>(c);
            if (!std::isfinite(sphere.radius)) return false;
            float r = std::fabs(sphere.radius) * std::max({s.x, s.y, s.z});
            out = {kind, std::max(r, kMinExtent), 0, 0};
            return true;
        }
        case ShapeKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            if (!std::isfinite(cap.radius) || !std::isfinite(cap.height)) return false;
            int axis = cap.direction >= 0 && cap.direction <= 2 ? cap.direction : 1;
            float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(std::fabs(cap.radius) * radial, kMinExtent);
            float h = std::fabs(cap.height) * s[axis];
            out = {kind, r, std::max(0.0f, h - 2.0f * r), 0, axis};
            return true;
        }
    }
    return false;
}

// What a collider's pose and shape are computed from: the designer fields of its shape and the
// local transform values up its parent chain. While these stay bit-for-bit the same, nothing
// needs recomputing, which keeps the sync before every ray cast cheap.
struct PoseInputs {
    struct Link {
        const Transform* transform;
        Vector3 position, scale;
        Quaternion rotation;
    };
    Vector3 center, size;
    float radius = 0, height = 0;
    int direction = 0;
    std::vector<Link> chain;  // the collider's own transform first
};

bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool Same(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

void ReadFields(const Collider& c, ShapeKind kind, PoseInputs& in) {
    in.center = c.center;
    switch (kind) {
        case ShapeKind::Box: in.size = static_cast<const BoxCollider&>(c).size; break;
        case ShapeKind::Sphere: in.radius = static_cast<const SphereCollider&>(c).radius; break;
        case ShapeKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            in.radius = cap.radius;
            in.height = cap.height;
            in.direction = cap.direction;
            break;
        }
    }
}

// True when nothing the pose depends on changed since `in` was taken. Only live pointers are
// followed; the stored ones are compared, never read through.
bool Unchanged(const Collider& c, const Transform* own, ShapeKind kind, const PoseInputs& in) {
    PoseInputs now;
    ReadFields(c, kind, now);
    if (!Same(now.center, in.center) || !Same(now.size, in.size) || now.radius != in.radius ||
        now.height != in.height || now.direction != in.direction)
        return false;
    size_t i = 0;
    for (const Transform* t = own; t; t = t->parent(), ++i) {
        if (i >= in.chain.size()) return false;
        const PoseInputs::Link& l = in.chain[i];
        if (l.transform != t || !Same(l.position, t->localPosition()) || !Same(l.rotation, t->localRotation()) ||
            !Same(l.scale, t->localScale()))
            return false;
    }
    return i == in.chain.size();
}

void Capture(const Collider& c, ShapeKind kind, PoseInputs& in) {
    ReadFields(c, kind, in);
    in.chain.clear();
    for (const Transform* t = c.transform(); t; t = t->parent())
        in.chain.push_back({t, t->localPosition(), t->localScale(), t->localRotation()});
}

std::unique_ptr<btCollisionShape> BuildShape(const ShapeSpec& s) {
    switch (s.kind) {
        case ShapeKind::Box: return std::make_unique<btBoxShape>(btVector3(s.x, s.y, s.z));
        case ShapeKind::Sphere: return std::make_unique<btSphereShape>(s.x);
        case ShapeKind::Capsule:
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.x, s.y);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.x, s.y);
            return std::make_unique<btCapsuleShape>(s.x, s.y);
    }
    return nullptr;
}

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

}  // namespace

// The world's record of one enabled collider.
struct ColliderProxy {
    Collider* collider = nullptr;  // valid while the proxy exists: OnDisable removes it first
    const Transform* transform = nullptr;  // the collider's own, fixed for its lifetime
    ShapeKind kind = ShapeKind::Box;
    size_t slot = 0;               // index in Impl::proxies
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    ShapeSpec spec;
    bool hasSpec = false;
    bool usable = false;           // false: collapsed or bad numbers; skipped by queries and contacts
    bool trigger = false;          // as of the last physics step (contacts only; queries read the collider)
    int bodyId = 0;                // attached rigid body's instance id at the last physics step, 0 = none
    bool warned = false;           // bad numbers were logged once
    PoseInputs inputs;             // what the current pose and shape were computed from
    bool synced = false;           // `inputs` is valid
};

namespace {
ColliderProxy* ProxyOf(const btCollisionObject* o) { return static_cast<ColliderProxy*>(o->getUserPointer()); }

// Trigger rule: one side a trigger, one side with a rigid body, not two parts of one body.
bool Qualifies(const ColliderProxy& a, const ColliderProxy& b) {
    if (!a.usable || !b.usable) return false;
    if (!a.trigger && !b.trigger) return false;
    if (a.bodyId == 0 && b.bodyId == 0) return false;
    return a.bodyId != b.bodyId;
}
}  // namespace

// A dispatcher that knows its world, so the near callback can record touching pairs.
struct ContactDispatcher : btCollisionDispatcher {
    using btCollisionDispatcher::btCollisionDispatcher;
    std::vector<std::pair<Collider*, Collider*>>* touching = nullptr;
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config;
    ContactDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::vector<std::unique_ptr<ColliderProxy>> proxies;
    std::vector<std::pair<Collider*, Collider*>> touching;
    TriggerContacts contacts;
    btCollisionWorld world{&dispatcher, &broadphase, &config};  // last: goes first

    // Pose and shape; with `forContacts` also the trigger flag and rigid body the contact rule reads.
    void Sync(ColliderProxy& p, bool forContacts);
    void SyncAll(bool forContacts) {
        for (auto& p : proxies) Sync(*p, forContacts);
    }
    void FindTouchingPairs();
    // Hits sorted nearest first (only the nearest when asked); empty on a miss or bad arguments.
    std::vector<RaycastHit> Cast(const char* query, Vector3 origin, Vector3 direction, float maxDistance,
                                 int layerMask, bool hitTriggers, bool nearestOnly);
};

namespace {
// Only pairs that can raise trigger messages get a narrow phase; the rest stay broadphase pairs.
void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    ColliderProxy* p0 = ProxyOf(o0);
    ColliderProxy* p1 = ProxyOf(o1);
    if (!p0 || !p1 || !Qualifies(*p0, *p1)) return;
    btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
    btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
    if (!pair.m_algorithm) pair.m_algorithm = dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    if (!pair.m_algorithm) return;
    btManifoldResult result(&w0, &w1);
    pair.m_algorithm->processCollision(&w0, &w1, info, &result);
    // Manifolds also keep points just short of touching; only real overlap counts.
    btManifoldArray manifolds;
    pair.m_algorithm->getAllContactManifolds(manifolds);
    for (int i = 0; i < manifolds.size(); ++i)
        for (int k = 0; k < manifolds[i]->getNumContacts(); ++k)
            if (manifolds[i]->getContactPoint(k).getDistance() <= 0) {
                static_cast<ContactDispatcher&>(dispatcher).touching->emplace_back(p0->collider, p1->collider);
                return;
            }
}
}  // namespace

void PhysicsWorld::Impl::Sync(ColliderProxy& p, bool forContacts) {
    Collider& c = *p.collider;
    Transform* t = c.transform();
    if (forContacts) {
        p.trigger = c.isTrigger;
        Rigidbody* body = c.attachedRigidbody();
        p.bodyId = body ? body->GetInstanceID() : 0;
    }

    if (p.synced && Unchanged(c, p.transform, p.kind, p.inputs)) return;
    Capture(c, p.kind, p.inputs);
    p.synced = true;

    Vector3 scale = Abs(t->lossyScale());
    Vector3 position = t->TransformPoint(c.center);
    Quaternion rotation = t->rotation();
    ShapeSpec spec;
    bool finite = Finite(scale) && Finite(position) && Finite(rotation) && ComputeSpec(c, p.kind, scale, spec);
    if (!finite) {
        if (!p.warned)
            Log::Error("{} on '{}' has a non-finite size, scale or position; it is left out of physics until fixed",
                       c.type() ? c.type()->name : "Collider", c.gameObject()->name());
        p.warned = true;
        p.usable = false;
        return;
    }
    p.warned = false;
    p.usable = std::max({scale.x, scale.y, scale.z}) >= kCollapsedScale;
    if (!p.usable) return;

    bool moved = false;
    if (!p.hasSpec || !(spec == p.spec)) {
        auto shape = BuildShape(spec);
        p.object.setCollisionShape(shape.get());
        // Cached pair algorithms were made for the old shape.
        if (p.object.getBroadphaseHandle())
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(p.object.getBroadphaseHandle(), &dispatcher);
        p.shape = std::move(shape);
        p.spec = spec;
        p.hasSpec = true;
        moved = true;
    }
    btTransform pose(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w).normalized(), ToBt(position));
    if (!(pose == p.object.getWorldTransform())) {
        p.object.setWorldTransform(pose);
        moved = true;
    }
    if (moved && p.object.getBroadphaseHandle()) world.updateSingleAabb(&p.object);
}

void PhysicsWorld::Impl::FindTouchingPairs() {
    touching.clear();
    dispatcher.touching = &touching;
    broadphase.calculateOverlappingPairs(&dispatcher);
    dispatcher.dispatchAllCollisionPairs(broadphase.getOverlappingPairCache(), world.getDispatchInfo(), &dispatcher);
}

// ---------------------------------------------------------------- the service

PhysicsWorld::PhysicsWorld(Engine& engine) : m(std::make_unique<Impl>()) {
    m->dispatcher.setNearCallback(&NearCallback);
    engine.SubscribePhase(FramePhase::Physics, 0, this);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& p : m->proxies) {
        m->world.removeCollisionObject(&p->object);
        p->collider->mProxy = nullptr;
    }
    m->proxies.clear();
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().GetService<PhysicsWorld>(); }

void PhysicsWorld::Add(Collider& collider) {
    if (collider.mProxy) return;
    auto proxy = std::make_unique<ColliderProxy>();
    ColliderProxy& p = *proxy;
    p.collider = &collider;
    p.kind = KindOf(collider);
    p.transform = collider.transform();
    p.slot = m->proxies.size();
    p.object.setUserPointer(&p);
    p.object.setCollisionFlags(p.object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    m->Sync(p, true);
    if (!p.shape) {
        // Added while collapsed or broken: park a tiny shape until a later sync gives it a real one.
        p.shape = std::make_unique<btSphereShape>(kMinExtent);
        p.object.setCollisionShape(p.shape.get());
    }
    m->world.addCollisionObject(&p.object);
    collider.mProxy = &p;
    m->proxies.push_back(std::move(proxy));
}

void PhysicsWorld::Remove(Collider& collider, bool notify) {
    ColliderProxy* p = collider.mProxy;
    if (!p) return;
    m->world.removeCollisionObject(&p->object);
    collider.mProxy = nullptr;
    size_t slot = p->slot;
    if (slot + 1 != m->proxies.size()) {
        std::swap(m->proxies[slot], m->proxies.back());
        m->proxies[slot]->slot = slot;
    }
    m->proxies.pop_back();
    m->contacts.OnColliderRemoved(collider, notify);
}

bool PhysicsWorld::Contains(const Collider& collider) const { return collider.mProxy != nullptr; }

int PhysicsWorld::colliderCount() const { return static_cast<int>(m->proxies.size()); }

const TriggerContacts& PhysicsWorld::contacts() const { return m->contacts; }

void PhysicsWorld::SyncTransforms() { m->SyncAll(false); }

void PhysicsWorld::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    m->SyncAll(true);
    m->FindTouchingPairs();
    // Enter and exit callbacks may enable, disable or move colliders: they work on a copy.
    auto touching = std::move(m->touching);
    m->touching.clear();
    m->contacts.Update(touching);
}

// ---------------------------------------------------------------- ray casts

namespace {
struct Found {
    ColliderProxy* proxy;
    float fraction;
    Vector3 normal;
};

// Collects hits on the masked layers; in nearest mode it keeps shrinking the ray but still
// takes hits at the same distance, so ties can be settled by instance id.
struct RayCollector : btCollisionWorld::RayResultCallback {
    unsigned mask = ~0u;
    bool hitTriggers = true;
    bool nearestOnly = true;
    std::vector<Found> found;

    bool needsCollision(btBroadphaseProxy* bp) const override {
        const ColliderProxy* p = ProxyOf(static_cast<const btCollisionObject*>(bp->m_clientObject));
        if (!p || !p->usable || (p->collider->isTrigger && !hitTriggers)) return false;
        return (mask >> p->collider->gameObject()->layer()) & 1u;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        found.push_back({ProxyOf(r.m_collisionObject), static_cast<float>(r.m_hitFraction), FromBt(n).normalized()});
        m_collisionObject = r.m_collisionObject;
        if (!nearestOnly) return m_closestHitFraction;
        m_closestHitFraction = std::min<btScalar>(1, r.m_hitFraction * btScalar(1.000001) + btScalar(1e-9));
        return m_closestHitFraction;
    }
};

// Checks the arguments; false (logged where it is a caller's mistake) means no hit.
bool PrepareRay(Vector3 origin, Vector3& direction, float& length, const char* query) {
    if (!Finite(origin) || !Finite(direction)) {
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

void SortHits(std::vector<Found>& found) {
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        if (a.fraction != b.fraction) return a.fraction < b.fraction;
        return a.proxy->collider->GetInstanceID() < b.proxy->collider->GetInstanceID();
    });
}

RaycastHit MakeHit(const Found& f, Vector3 origin, Vector3 direction, float length) {
    RaycastHit hit;
    hit.distance = f.fraction * length;
    hit.point = origin + direction * hit.distance;
    hit.normal = f.normal;
    hit.collider = f.proxy->collider;
    return hit;
}
}  // namespace

std::vector<RaycastHit> PhysicsWorld::Impl::Cast(const char* query, Vector3 origin, Vector3 direction,
                                                 float maxDistance, int layerMask, bool hitTriggers, bool nearestOnly) {
    std::vector<RaycastHit> out;
    float length = maxDistance;
    if (!PrepareRay(origin, direction, length, query)) return out;
    SyncAll(false);
    RayCollector cb;
    cb.nearestOnly = nearestOnly;
    cb.mask = static_cast<unsigned>(layerMask);
    cb.hitTriggers = hitTriggers;
    cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact normals on round shapes
    world.rayTest(ToBt(origin), ToBt(origin + direction * length), cb);
    SortHits(cb.found);
    if (nearestOnly && cb.found.size() > 1) cb.found.resize(1);
    out.reserve(cb.found.size());
    for (const Found& f : cb.found) out.push_back(MakeHit(f, origin, direction, length));
    return out;
}

bool PhysicsWorld::HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::Collide ||
           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers, RaycastHit* hit) {
    auto hits = m->Cast("Physics.Raycast", origin, direction, maxDistance, layerMask, HitsTriggers(triggers), true);
    if (hits.empty()) return false;
    if (hit) *hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
    return m->Cast("Physics.RaycastAll", origin, direction, maxDistance, layerMask, HitsTriggers(triggers), false);
}

}  // namespace engine
