#pragma once
// Collider shapes and rigid bodies as scene data. The physics world (Bullet's collision world)
// keeps a collision object per enabled collider; navigation bakes Ground-layer colliders.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class Rigidbody;
class FieldTable;
struct ColliderProxy;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& o) const;
    void Encapsulate(Vector3 p);
};

// A shape in the collision world while it is enabled on an active object. Its size follows the
// transform's lossy scale; an object scaled to nothing takes part in no query or contact.
class Collider : public Behaviour {
public:
    ~Collider() override;
    static void DeclareFields(FieldTable& t);

    bool isTrigger = false;
    Vector3 center;  // in the object's local space

    // The rigid body on this object or an ancestor, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space bounds of the shape.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    ColliderProxy* mProxy = nullptr;  // the world's record while enabled
};

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void DeclareFields(FieldTable& t);
    Vector3 size = Vector3::one();
    Bounds bounds() const override;
};

class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    static void DeclareFields(FieldTable& t);
    float radius = 0.5f;
    Bounds bounds() const override;
};

class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    static void DeclareFields(FieldTable& t);
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z axis of the object; anything else is read as Y
    Bounds bounds() const override;
    // A file's direction outside 0..2 is logged and set to Y.
    void OnFieldsApplied() override;
};

// Kinematic only: the game moves bodies through their transforms. A body makes the colliders
// on its object and below it eligible for trigger contacts.
class Rigidbody : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    static void DeclareFields(FieldTable& t);
    bool isKinematic = true;
    bool useGravity = false;
};

}  // namespace engine
