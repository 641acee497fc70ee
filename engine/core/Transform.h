#pragma once
// Position, rotation and scale in a parent/child hierarchy.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector.h"

namespace engine {

enum class Space { World, Self };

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
    void set_localPosition(Vector3 v) { mLocalPosition = v; }
    Quaternion localRotation() const { return mLocalRotation; }
    void set_localRotation(Quaternion q) { mLocalRotation = q.normalized(); }
    Vector3 localScale() const { return mLocalScale; }
    void set_localScale(Vector3 v) { mLocalScale = v; }
    Vector3 localEulerAngles() const { return mLocalRotation.eulerAngles(); }
    void set_localEulerAngles(Vector3 e) { mLocalRotation = Quaternion::Euler(e); }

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
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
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

private:
    friend class GameObject;
    friend class Scene;
    friend class Engine;
    Vector3 mLocalPosition;
    Quaternion mLocalRotation;
    Vector3 mLocalScale = Vector3::one();
    Transform* mParent = nullptr;
    std::vector<Transform*> mChildren;
};

}  // namespace engine
