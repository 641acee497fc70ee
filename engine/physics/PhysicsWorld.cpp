#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/WorldRecords.h"

namespace engine {

namespace {

// Half extents and radii never go below this, so a zero-sized designer shape stays a thin but
// valid Bullet shape (a flat box still stops rays).
constexpr float kMinExtent = 1e-4f;
// An object whose largest scale axis is below this has shrunk to nothing.
constexpr float kCollapsedScale = 1e-6f;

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
            Vector3 size = static_cast<const BoxCollider&>(c).size;
            if (!Finite(size)) return false;
            Vector3 half = Vector3::Scale(Abs(size), s) * 0.5f;
            out = {kind, std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
            return true;
        }
        case ShapeKind::Sphere: {
            float radius = static_cast<const SphereCollider&>(c).radius;
            if (!std::isfinite(radius)) return false;
            float r = std::fabs(radius) * std::max({s.x, s.y, s.z});
            out = {kind, std::max(r, kMinExtent), 0, 0};
            return true;
        }
        case ShapeKind::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(c);
            float radius = cap.radius, height = cap.height;
            if (!std::isfinite(radius) || !std::isfinite(height)) return false;
            int axis = cap.direction >= 0 && cap.direction <= 2 ? cap.direction.get() : 1;
            float radial = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float r = std::max(std::fabs(radius) * radial, kMinExtent);
            float h = std::fabs(height) * s[axis];
            out = {kind, r, std::max(0.0f, h - 2.0f * r), 0, axis};
            return true;
        }
    }
    return false;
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

// Adds `p` to a queue of records unless it is on it already (`at` is its index there).
void Enqueue(std::vector<ColliderProxy*>& queue, ColliderProxy& p, int& at) {
    if (at >= 0) return;
    at = static_cast<int>(queue.size());
    queue.push_back(&p);
}

void Dequeue(std::vector<ColliderProxy*>& queue, int& at, int ColliderProxy::*field) {
    if (at < 0) return;
    ColliderProxy* last = queue.back();
    queue[at] = last;
    last->*field = at;
    queue.pop_back();
    at = -1;
}

}  // namespace

void ColliderProxy::OnTransformMoved(Transform&) { world->QueuePose(*this); }

void PhysicsWorld::Impl::QueuePose(ColliderProxy& p) { Enqueue(poseQueue, p, p.poseQueued); }

void PhysicsWorld::Impl::QueueEligibility(ColliderProxy& p) { Enqueue(eligibilityQueue, p, p.eligibilityQueued); }

void PhysicsWorld::Impl::Unqueue(ColliderProxy& p) {
    Dequeue(poseQueue, p.poseQueued, &ColliderProxy::poseQueued);
    Dequeue(eligibilityQueue, p.eligibilityQueued, &ColliderProxy::eligibilityQueued);
}

void PhysicsWorld::Impl::SyncPoses() {
    // Working out a pose only reads transforms, so nothing joins the queue while it is walked.
    for (ColliderProxy* p : poseQueue) {
        p->poseQueued = -1;
        UpdatePose(*p);
    }
    poseQueue.clear();
}

void PhysicsWorld::Impl::UpdatePose(ColliderProxy& p) {
    ++counters.posesPushed;
    p.changedAt = stamp;
    Collider& c = *p.collider;
    const Transform* t = p.transform;
    // Reading the world matrix and rotation (which the transform then keeps) is also what
    // makes the transform tell this record about its next move.
    Matrix4x4 toWorld = t->localToWorldMatrix();
    Quaternion rotation = t->rotation();
    Vector3 position = toWorld.MultiplyPoint3x4(c.center);
    Vector3 scale = Abs(t->lossyScale());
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

void PhysicsWorld::Impl::SyncEligibility() {
    // Bodies made since the last step are attached by now; the colliders at and below them
    // may belong to them.
    for (const Ref<Rigidbody>& body : newBodies) {
        if (!body || !body->gameObject()) continue;
        for (Collider* c : body->gameObject()->GetComponentsInChildren<Collider>(false))
            if (c->mProxy) QueueEligibility(*c->mProxy);
    }
    newBodies.clear();
    if (!lostBodies.empty()) {
        for (auto& p : proxies)
            if (p->bodyId != 0 && std::find(lostBodies.begin(), lostBodies.end(), p->bodyId) != lostBodies.end())
                QueueEligibility(*p);
        lostBodies.clear();
    }
    for (ColliderProxy* p : eligibilityQueue) {
        p->eligibilityQueued = -1;
        p->trigger = p->collider->isTrigger;
        Rigidbody* body = p->collider->attachedRigidbody();
        p->bodyId = body ? body->GetInstanceID() : 0;
    }
    eligibilityQueue.clear();
}

// ---------------------------------------------------------------- the service

PhysicsWorld::PhysicsWorld(Engine& engine) : m(std::make_unique<Impl>()) {
    m->dispatcher.world = m.get();
    InstallTriggerPass(*m);
    engine.SubscribePhase(FramePhase::Physics, 0, this);
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& p : m->proxies) {
        m->world.removeCollisionObject(&p->object);
        p->transform->RemoveListener(p.get());
        p->collider->mProxy = nullptr;
    }
    m->proxies.clear();
}

PhysicsWorld& PhysicsWorld::Current() { return Engine::Current().GetService<PhysicsWorld>(); }

void PhysicsWorld::Add(Collider& collider) {
    if (collider.mProxy) return;
    auto proxy = std::make_unique<ColliderProxy>();
    ColliderProxy& p = *proxy;
    p.world = m.get();
    p.collider = &collider;
    p.kind = KindOf(collider);
    p.transform = collider.transform();
    p.slot = m->proxies.size();
    p.object.setUserPointer(&p);
    p.object.setCollisionFlags(p.object.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    p.transform->AddListener(&p);
    m->UpdatePose(p);
    p.trigger = collider.isTrigger;
    Rigidbody* body = collider.attachedRigidbody();
    p.bodyId = body ? body->GetInstanceID() : 0;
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
    p->transform->RemoveListener(p);
    m->Unqueue(*p);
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

const PhysicsWorld::Counters& PhysicsWorld::counters() const { return m->counters; }

btCollisionWorld& PhysicsWorld::collisionWorld() { return m->world; }

btCollisionObject* PhysicsWorld::collisionObjectOf(const Collider& collider) {
    return collider.mProxy ? &collider.mProxy->object : nullptr;
}

void PhysicsWorld::SyncTransforms() { m->SyncPoses(); }

void PhysicsWorld::FieldChanged(ColliderProxy& proxy, bool eligibility) {
    if (eligibility) proxy.world->QueueEligibility(proxy);
    else proxy.world->QueuePose(proxy);
}

void PhysicsWorld::BodyAdded(Rigidbody& body) { m->newBodies.emplace_back(&body); }

void PhysicsWorld::BodyRemoved(Rigidbody& body) {
    // A body going with its object takes that object's colliders and those below it along.
    if (body.gameObject() && body.gameObject()->isDestroying()) return;
    m->lostBodies.push_back(body.GetInstanceID());
}

void PhysicsWorld::OnPhase(FramePhase phase) {
    if (phase != FramePhase::Physics) return;
    m->SyncEligibility();
    m->SyncPoses();
    m->FindTouchingPairs();
    ++m->stamp;
    // Enter and exit callbacks may enable, disable or move colliders: they work on a copy.
    auto touching = std::move(m->touching);
    m->touching.clear();
    m->contacts.Update(touching);
}

}  // namespace engine
