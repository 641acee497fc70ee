#pragma once
// Collider shapes and rigid bodies as scene data. The physics world (Bullet's collision world)
// keeps a collision object per enabled collider; navigation bakes Ground-layer colliders.
#include <type_traits>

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

class Collider;

// A designer value of a collider. It reads as the plain value; setting it tells the collision
// world, which then works out only this collider again before the next query or step instead
// of comparing every collider's values each time.
template <class T>
class ColliderField {
public:
    ColliderField(Collider* owner, T value = T()) : mOwner(owner), mValue(value) {}
    ColliderField(const ColliderField&) = delete;
    ColliderField& operator=(const ColliderField& o) { return *this = o.mValue; }
    ColliderField& operator=(const T& value);

    operator const T&() const { return mValue; }
    const T& get() const { return mValue; }

private:
    Collider* mOwner;
    T mValue;
};

template <class T, class U>
auto operator*(const ColliderField<T>& a, const U& b) -> decltype(a.get() * b) { return a.get() * b; }
template <class T, class U>
auto operator/(const ColliderField<T>& a, const U& b) -> decltype(a.get() / b) { return a.get() / b; }
template <class T, class U>
auto operator+(const ColliderField<T>& a, const U& b) -> decltype(a.get() + b) { return a.get() + b; }
template <class T, class U>
auto operator-(const ColliderField<T>& a, const U& b) -> decltype(a.get() - b) { return a.get() - b; }
template <class T, class U>
auto operator==(const ColliderField<T>& a, const U& b) -> decltype(a.get() == b) { return a.get() == b; }

// A shape in the collision world while it is enabled on an active object. Its size follows the
// transform's lossy scale; an object scaled to nothing takes part in no query or contact.
class Collider : public Behaviour {
public:
    ~Collider() override;
    static void DeclareFields(FieldTable& t);

    ColliderField<bool> isTrigger{this, false};
    ColliderField<Vector3> center{this};  // in the object's local space

    // The rigid body on this object or an ancestor, if any.
    Rigidbody* attachedRigidbody() const;
    // World-space bounds of the shape.
    virtual Bounds bounds() const = 0;

    void OnEnable() override;
    void OnDisable() override;
    // Another parent may mean another rigid body.
    void OnTransformParentChanged() override;

private:
    friend class PhysicsWorld;
    template <class T> friend class ColliderField;
    // A field changed: the shape and pose, or (for the trigger flag) what contacts it may make.
    void FieldChanged(bool eligibility);
    ColliderProxy* mProxy = nullptr;  // the world's record while enabled
};

template <class T>
ColliderField<T>& ColliderField<T>::operator=(const T& value) {
    mValue = value;
    mOwner->FieldChanged(std::is_same_v<T, bool>);
    return *this;
}

class BoxCollider : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void DeclareFields(FieldTable& t);
    ColliderField<Vector3> size{this, Vector3::one()};
    Bounds bounds() const override;
};

class SphereCollider : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    static void DeclareFields(FieldTable& t);
    ColliderField<float> radius{this, 0.5f};
    Bounds bounds() const override;
};

class CapsuleCollider : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    static void DeclareFields(FieldTable& t);
    ColliderField<float> radius{this, 0.5f};
    ColliderField<float> height{this, 2.0f};
    ColliderField<int> direction{this, 1};  // 0 = X, 1 = Y, 2 = Z axis of the object; anything else is read as Y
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
    // The collision world hears of bodies coming and going, so that it reads again which body
    // only the colliders concerned belong to.
    Rigidbody();
    ~Rigidbody() override;
    bool isKinematic = true;
    bool useGravity = false;
};

}  // namespace engine
