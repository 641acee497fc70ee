#pragma once
// Position, rotation and scale in a parent/child hierarchy. World values are kept once worked
// out and dropped for a transform and everything below it when any of them moves, so a unit
// asked for its position many times a frame pays the walk up its parents once.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

enum class Space { World, Self };

class Transform;

// Hears that a transform's world pose may have changed: it or a parent moved, turned, was
// scaled or given another parent. A listener is told when the transform drops the world values
// it kept, so it hears once per change and not again until those values are read anew; it reads
// them (localToWorldMatrix, rotation) when it acts on the news, and then hears the next change.
// That keeps a move as cheap for a transform whose listeners already know as for one with none.
class TransformListener {
public:
    virtual void OnTransformMoved(Transform& moved) = 0;

protected:
    ~TransformListener() = default;

private:
    friend class Transform;
    TransformListener* mNextListener = nullptr;
};

class Transform final : public Component {
public:
    static constexpr const char* kTypeName = "Transform";

    Transform* parent() const { return mParent; }
    void SetParent(Transform* p, bool worldPositionStays = true);
    void set_parent(Transform* p) { SetParent(p, true); }
    Transform* root();
    int childCount() const { return static_cast<int>(mChildren.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return mChildren; }
    // Child by name or "a/b/c" path below this transform, inactive ones included.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* p) const;
    void DetachChildren();

    Vector3 localPosition() const { return mLocalPosition; }
    void set_localPosition(Vector3 v) {
        mLocalPosition = v;
        Moved();
    }
    Quaternion localRotation() const { return mLocalRotation; }
    void set_localRotation(Quaternion q) {
        mLocalRotation = q.normalized();
        Moved();
    }
    Vector3 localScale() const { return mLocalScale; }
    void set_localScale(Vector3 v) {
        mLocalScale = v;
        Moved();
    }
    Vector3 localEulerAngles() const { return mLocalRotation.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) {
        mLocalRotation = Quaternion::Euler(e);
        Moved();
    }

    Vector3 position() const;
    void set_position(Vector3 p);
    Quaternion rotation() const;
    void set_rotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 e) { set_rotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q) { set_position(p); set_rotation(q); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void set_forward(Vector3 f) { set_rotation(Quaternion::LookRotation(f)); }
    void set_up(Vector3 u) { set_rotation(Quaternion::FromToRotation(Vector3::up(), u)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vector3 d, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDeg, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float angleDeg, Space relativeTo = Space::Self);
    void RotateAround(Vector3 point, Vector3 axis, float angleDeg);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up());

    // A listener stays until removed; remove it before it or this transform goes.
    void AddListener(TransformListener* listener);
    void RemoveListener(TransformListener* listener);

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    // This transform's local values or its parent changed: its world values and those of
    // everything below it are worked out again when next asked for.
    void Moved();

    Vector3 mLocalPosition;
    Quaternion mLocalRotation;
    Vector3 mLocalScale = Vector3::one();
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
    // World values as last worked out, valid by the bits of mCached. A transform holding any
    // of them has a parent holding some too, so one with none has none below it either.
    enum : uint8_t { kWorld = 1, kInverse = 2, kRotation = 4 };
    mutable uint8_t mCached = 0;
    mutable Matrix4x4 mWorld, mWorldInverse;
    mutable Quaternion mWorldRotation;
    TransformListener* mListeners = nullptr;  // a list through TransformListener::mNextListener
};

}  // namespace engine
