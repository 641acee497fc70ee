#include "engine/physics/Collider.h"

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& o) const {
    Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
    return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
}

void Bounds::Encapsulate(Vector3 p) {
    Vector3 lo = Vector3::Min(min(), p), hi = Vector3::Max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
}

// A collider field is read, copied and written as the value it holds; setting it goes through
// the field so the collision world hears of it.
template <class T>
struct FieldCodec<ColliderField<T>> {
    static void Read(const nlohmann::json& j, ColliderField<T>& f, LoadContext& ctx) {
        T v = f;
        FieldCodec<T>::Read(j, v, ctx);
        f = v;
    }
    static void Copy(const ColliderField<T>& s, ColliderField<T>& d, CloneContext& ctx) {
        T v = d;
        FieldCodec<T>::Copy(s, v, ctx);
        d = v;
    }
    static nlohmann::json Write(const ColliderField<T>& f) { return FieldCodec<T>::Write(f); }
};

Rigidbody* Collider::attachedRigidbody() const { return GetComponentInParent<Rigidbody>(); }

void Collider::DeclareFields(FieldTable& t) { t.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center); }

void BoxCollider::DeclareFields(FieldTable& t) {
    Collider::DeclareFields(t);
    t.Field("size", &BoxCollider::size);
}

void SphereCollider::DeclareFields(FieldTable& t) {
    Collider::DeclareFields(t);
    t.Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::DeclareFields(FieldTable& t) {
    Collider::DeclareFields(t);
    t.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::OnFieldsApplied() {
    if (direction >= 0 && direction <= 2) return;
    Log::Warning("CapsuleCollider on '{}': direction {} is not 0 (X), 1 (Y) or 2 (Z); using 1 (Y)",
                 gameObject()->name(), direction);
    direction = 1;
}

void Rigidbody::DeclareFields(FieldTable& t) {
    t.Field("isKinematic", &Rigidbody::isKinematic).Field("useGravity", &Rigidbody::useGravity);
}

void Collider::OnEnable() { PhysicsWorld::Current().Add(*this); }

void Collider::FieldChanged(bool eligibility) {
    if (mProxy) PhysicsWorld::FieldChanged(*mProxy, eligibility);
}

void Collider::OnTransformParentChanged() {
    if (mProxy) PhysicsWorld::FieldChanged(*mProxy, true);
}

namespace {
PhysicsWorld* ExistingWorld() {
    Engine* e = Engine::TryCurrent();
    return e ? e->FindService<PhysicsWorld>() : nullptr;
}
}  // namespace

// Made before it is attached: the world looks at where it went at its next step.
Rigidbody::Rigidbody() {
    if (PhysicsWorld* world = ExistingWorld()) world->BodyAdded(*this);
}

Rigidbody::~Rigidbody() {
    if (PhysicsWorld* world = ExistingWorld()) world->BodyRemoved(*this);
}

void Collider::OnDisable() {
    // No world is made just to take nothing out of it (engine teardown disables everything).
    if (!mProxy) return;
    if (PhysicsWorld* world = ExistingWorld()) world->Remove(*this);
}

Collider::~Collider() {
    // Normally OnDisable took it out already; never leave the world pointing at freed memory.
    if (!mProxy) return;
    if (PhysicsWorld* world = ExistingWorld()) world->Remove(*this, false);
}

namespace {
// World bounds of a local box (center, half extents) under the transform's matrix.
Bounds TransformedBox(const Transform* t, Vector3 c, Vector3 half) {
    Matrix4x4 m = t->localToWorldMatrix();
    Bounds b{m.MultiplyPoint3x4(c), {}};
    for (int i = 0; i < 8; ++i) {
        Vector3 corner(c.x + ((i & 1) ? half.x : -half.x), c.y + ((i & 2) ? half.y : -half.y),
                       c.z + ((i & 4) ? half.z : -half.z));
        b.Encapsulate(m.MultiplyPoint3x4(corner));
    }
    return b;
}
}  // namespace

Bounds BoxCollider::bounds() const { return TransformedBox(transform(), center, size * 0.5f); }

Bounds SphereCollider::bounds() const { return TransformedBox(transform(), center, Vector3::one() * radius); }

Bounds CapsuleCollider::bounds() const {
    Vector3 half = Vector3::one() * radius;
    half[direction < 0 || direction > 2 ? 1 : direction] = std::max(radius.get(), height * 0.5f);
    return TransformedBox(transform(), center, half);
}

}  // namespace engine
