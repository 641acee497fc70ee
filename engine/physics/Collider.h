#pragma once
// Collider shapes and rigid bodies as scene data. The physics world (Bullet's collision world)
// keeps a collision object per enabled collider; navigation bakes Ground-layer colliders.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class Rigidbody;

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

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    Vector3 center;  // in the object's local space

    // The rigid body on this object or an ancestor, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space bounds of the shape.
    virtual Bounds bounds() const = 0;
};

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    Vector3 size = Vector3::one();
    Bounds bounds() const override;
};

class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    float radius = 0.5f;
    Bounds bounds() const override;
};

class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 = X, 1 = Y, 2 = Z axis of the object
    Bounds bounds() const override;
};

// Kinematic only: the game moves bodies through their transforms.
class Rigidbody : public Component {
public:
    static constexpr const char* kTypeName = "Rigidbody";
    bool isKinematic = true;
    bool useGravity = false;
};

}  // namespace engine
