/*
 * A transform stores its local pose and derives world values by walking up through its parents,
 * keeping the matrices and the rotation under the bits of mCached. World setters convert their
 * input into the parent's space, store it as a local value and call Moved, which drops kept values
 * down the tree and tells listeners. SetParent also keeps the child lists, the scene's root list
 * and scene ownership in step with the new parent.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace engine {

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) {
        Log::Error("Transform child index {} out of range on {} ({} children)", i, gameObject()->name(), childCount());
        return nullptr;
    }
    return mChildren[i];
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->mParent) t = t->mParent;
    return t;
}

// The walk starts at this transform itself, so a transform counts as its own child; SetParent
// relies on that to refuse parenting an object to itself.
bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* t = this; t; t = t->mParent)
        if (t == p) return true;
    return false;
}

// Empty segments and "." stay in place, so "a//b" equals "a/b", an empty path gives this
// transform, and a leading slash does not jump to the root. Among children of the same name the
// first wins; ".." above a root ends the search with null.
Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        if (seg.empty() || seg == ".") next = cur;
        else if (seg == "..") next = cur->mParent;
        else
            for (Transform* c : cur->mChildren)
                if (c->gameObject()->name() == seg) {
                    next = c;
                    break;
                }
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (mParent) {
        const auto& list = mParent->mChildren;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    Scene* s = gameObject()->scene();
    if (!s) return 0;
    const auto& roots = s->GetRootGameObjects();
    return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject()) - roots.begin());
}

// The index counts positions after this transform has been taken out: moving A to 2 in A B C D
// gives B C A D.
void Transform::SetSiblingIndex(int i) {
    if (mParent) {
        auto& list = mParent->mChildren;
        list.erase(std::find(list.begin(), list.end(), this));
        i = std::clamp(i, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, this);
    } else if (Scene* s = gameObject()->scene()) {
        s->RemoveRoot(gameObject());
        s->AddRoot(gameObject(), std::max(i, 0));
    }
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

void Transform::DetachChildren() {
    // SetParent erases from mChildren, so the loop runs over a copy.
    auto copy = mChildren;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == mParent) return;
    if (p && p->IsChildOf(this)) {
        Log::Error("cannot parent {} under its own descendant {}", gameObject()->name(), p->gameObject()->name());
        return;
    }
    GameObject* go = gameObject();
    // The active state and world pose must be read before the links change, as they depend on the
    // old parent.
    bool wasActive = go->activeInHierarchy();
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();

    Scene* from = go->scene();
    if (mParent) {
        auto& siblings = mParent->mChildren;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (from) {
        from->RemoveRoot(go);
    }
    Scene* to = p ? p->gameObject()->scene() : from;
    if (to != from && from && to) {
        // The subtree is listed first and handed over afterwards, so ownership does not change
        // during the walk.
        std::vector<GameObject*> tree;
        go->VisitDepthFirst(true, [&](const GameObject& g) {
            tree.push_back(const_cast<GameObject*>(&g));
            return true;
        });
        for (GameObject* g : tree) to->Adopt(from->Release(g));
    }
    mParent = p;
    // Needed even if the pose ends up the same: values kept here under a parent that holds none
    // would let a later move of that parent stop early in Moved and leave them stale.
    Moved();
    if (p) p->mChildren.push_back(this);
    else if (to) to->AddRoot(go);

    if (worldPositionStays) {
        set_position(wp);
        set_rotation(wr);
        // A world scale of 4 under a parent scale of 2 becomes a local 2. Where the parent scale
        // is 0 the world value itself is used, avoiding a division by zero.
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
        set_localScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    go->VisitDepthFirst(true, [](const GameObject& g) {
        for (auto& c : g.components()) c->OnTransformParentChanged();
        return true;
    });
    // A new parent can switch the object on or off without its own flag changing, so the states
    // before and after are compared.
    bool nowActive = go->activeInHierarchy();
    if (wasActive != nowActive) {
        if (Engine* e = Engine::TryCurrent()) {
            if (nowActive) e->OnBecameActive(go);
            else e->OnBecameInactive(go);
        }
    }
}

void Transform::Moved() {
    // Nothing kept here means nothing kept below, so a second move with no read in between ends at
    // once.
    if (!mCached) return;
    mCached = 0;
    for (TransformListener* l = mListeners; l; l = l->mNextListener) l->OnTransformMoved(*this);
    for (Transform* c : mChildren) c->Moved();
}

// The link lives inside the listener, so a listener can be in one list at a time and must be
// removed before it is added again. The newest is told first.
void Transform::AddListener(TransformListener* listener) {
    listener->mNextListener = mListeners;
    mListeners = listener;
}

void Transform::RemoveListener(TransformListener* listener) {
    for (TransformListener** at = &mListeners; *at; at = &(*at)->mNextListener)
        if (*at == listener) {
            *at = listener->mNextListener;
            listener->mNextListener = nullptr;
            return;
        }
}

Matrix4x4 Transform::localToWorldMatrix() const {
    if (!(mCached & kWorld)) {
        Matrix4x4 local = Matrix4x4::TRS(mLocalPosition, mLocalRotation, mLocalScale);
        mWorld = mParent ? mParent->localToWorldMatrix() * local : local;
        mCached |= kWorld;
    }
    return mWorld;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    if (!(mCached & kInverse)) {
        // Going through localToWorldMatrix also fills the parents' matrices, which the early exit
        // in Moved depends on.
        mWorldInverse = localToWorldMatrix().inverse();
        mCached |= kInverse;
    }
    return mWorldInverse;
}

// Only the parent's matrix is kept by this read. It does not make this transform's own listeners
// due for another call.
Vector3 Transform::position() const {
    return mParent ? mParent->localToWorldMatrix().MultiplyPoint3x4(mLocalPosition) : mLocalPosition;
}

void Transform::set_position(Vector3 p) {
    mLocalPosition = mParent ? mParent->worldToLocalMatrix().MultiplyPoint3x4(p) : p;
    Moved();
}

Quaternion Transform::rotation() const {
    // Kept for a root too, so that a child holding its rotation always has a parent holding one.
    if (!(mCached & kRotation)) {
        mWorldRotation = mParent ? (mParent->rotation() * mLocalRotation).normalized() : mLocalRotation;
        mCached |= kRotation;
    }
    return mWorldRotation;
}

void Transform::set_rotation(Quaternion q) {
    q = q.normalized();
    // Takes the parent's turn off the front: to face 120 degrees about an axis under a parent
    // turned 90 about it, the local turn is 30.
    mLocalRotation = mParent ? (Quaternion::Inverse(mParent->rotation()) * q).normalized() : q;
    Moved();
}

Vector3 Transform::lossyScale() const {
    return mParent ? Vector3::Scale(mParent->lossyScale(), mLocalScale) : mLocalScale;
}

// Self space uses the rotation alone, so scale does not stretch the distance moved.
void Transform::Translate(Vector3 d, Space relativeTo) {
    if (relativeTo == Space::World) set_position(position() + d);
    else set_position(position() + TransformDirection(d));
}

// Multiplying on the right turns about the object's own axes, on the left about the world's.
void Transform::Rotate(Vector3 eulerDeg, Space relativeTo) {
    Quaternion e = Quaternion::Euler(eulerDeg);
    if (relativeTo == Space::Self) set_localRotation(mLocalRotation * e);
    else set_rotation(e * rotation());
}

void Transform::Rotate(Vector3 axis, float angleDeg, Space relativeTo) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    if (relativeTo == Space::Self) set_localRotation(mLocalRotation * q);
    else set_rotation(q * rotation());
}

// The position orbits the point and the object turns by the same angle: half a turn about the y
// axis through the origin takes (1,0,0) to (-1,0,0).
void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDeg) {
    Quaternion q = Quaternion::AngleAxis(angleDeg, axis);
    set_position(point + q * (position() - point));
    set_rotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.sqrMagnitude() < 1e-12f) return;
    set_rotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

}  // namespace engine
