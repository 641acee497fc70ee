#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRegistry.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
// Exact: a setter given the value it holds changes nothing, however small the difference.
bool Same(Vector2 a, Vector2 b) {
    return a.x == b.x && a.y == b.y;
}
bool SameRect(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void RectTransform::DeclareFields(FieldTable& t) {
    t.Field("anchorMin", &RectTransform::mAnchorMin)
        .Field("anchorMax", &RectTransform::mAnchorMax)
        .Field("pivot", &RectTransform::mPivot)
        .Field("anchoredPosition", &RectTransform::mAnchoredPosition)
        .Field("sizeDelta", &RectTransform::mSizeDelta);
}

RectTransform* EnsureRectTransform(GameObject* go) {
    if (auto* rt = go->GetComponent<RectTransform>()) return rt;
    return go->AddComponent<RectTransform>();
}

RectTransform::RectTransform() {
    QueueLayout();
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? mParentRect.Get(p->gameObject()) : nullptr;
}

const Canvas* RectTransform::DrivingCanvas() const {
    const Canvas* c = mOwnCanvas.Get(gameObject());
    if (!c || !c->enabled() || c->renderMode == RenderMode::WorldSpace || !c->isRootCanvas())
        return nullptr;
    return c;
}

Vector2 RectTransform::Size() const {
    if (const Canvas* c = DrivingCanvas()) {
        c->DriveSize(const_cast<RectTransform&>(*this));
        return mSizeDelta;
    }
    const RectTransform* p = parentRect();
    Vector2 parentSize = p ? p->Size() : Vector2::zero();
    return Mul(parentSize, mAnchorMax - mAnchorMin) + mSizeDelta;
}

Rect RectTransform::RectIn(Vector2 parentSize) const {
    Vector2 size = Mul(parentSize, mAnchorMax - mAnchorMin) + mSizeDelta;
    return {-size.x * mPivot.x, -size.y * mPivot.y, size.x, size.y};
}

Rect RectTransform::rect() const {
    Vector2 size = Size();
    return {-size.x * mPivot.x, -size.y * mPivot.y, size.x, size.y};
}

Vector2 RectTransform::ReferenceIn(const Rect& parent) const {
    return parent.min() + Mul(parent.size(), mAnchorMin + Mul(mAnchorMax - mAnchorMin, mPivot));
}

void RectTransform::PickUp(Vector2 reference) const {
    Vector3 lp = transform()->localPosition();
    // Exact comparison on purpose: these are the very floats this component wrote last time.
    if (!mHasWritten || lp.x != mWritten.x || lp.y != mWritten.y)
        mAnchoredPosition = Vector2(lp.x, lp.y) - reference;
}

void RectTransform::Place(Vector2 reference) const {
    Transform* t = transform();
    Vector3 lp = t->localPosition();
    Vector2 target = reference + mAnchoredPosition;
    if (target.x != lp.x || target.y != lp.y) t->set_localPosition({target.x, target.y, lp.z});
    mWritten = target;
    mHasWritten = true;
}

void RectTransform::Sync() const {
    if (const Canvas* c = DrivingCanvas()) {
        c->DriveRoot(const_cast<RectTransform&>(*this));
        return;
    }
    const RectTransform* p = parentRect();
    Vector2 reference = ReferenceIn(p ? p->rect() : Rect());
    PickUp(reference);
    Place(reference);
}

void RectTransform::OnFieldsApplied() {
    // The file's anchoredPosition places the object, whatever its "position" said.
    Vector3 lp = transform()->localPosition();
    mWritten = {lp.x, lp.y};
    mHasWritten = true;
    Sync();
    // Its parent's fields may come later; the next pass places it in their final rect.
    QueueLayout();
}

void RectTransform::OnTransformParentChanged() {
    QueueLayout();
}

void RectTransform::QueueLayout() const {
    if (mQueued) return;
    Engine* engine = Engine::TryCurrent();
    CanvasRegistry* registry = engine ? engine->FindService<CanvasRegistry>() : nullptr;
    if (!registry) return;  // no UI running yet: a canvas switched on queues what it holds
    registry->Queue(const_cast<RectTransform*>(this));
    mQueued = true;
}

void RectTransform::LayOut() {
    mQueued = true;  // being laid out: its own drive must not queue it again
    Sync();
    mQueued = false;
    ++mLayoutCount;
    Rect r = rect();
    if (mLaidValid && SameRect(r, mLaidRect)) return;
    mLaidRect = r;
    mLaidValid = true;
    // Children under a plain Transform sit in an empty rect: only direct children follow.
    for (Transform* child : transform()->children())
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) rt->QueueLayout();
}

void RectTransform::FollowScreen(const Canvas& root, const ScreenState& screen) {
    // DrivingCanvas(), knowing that `root` is enabled and root: its first canvas decides.
    if (const Canvas* c = mOwnCanvas.Get(gameObject());
        c == &root && c->renderMode != RenderMode::WorldSpace) {
        if (!root.Settled(*this, screen)) c->DriveRoot(*this);
        return;
    }
    Sync();
    if (!mLaidValid || !SameRect(rect(), mLaidRect)) QueueLayout();
}

void RectTransform::AfterDrive() {
    // The fields a drive sets make rect() this, without asking the canvas again.
    if (!mLaidValid || !SameRect(RectIn(Vector2::zero()), mLaidRect)) QueueLayout();
}

void RectTransform::SyncChain() const {
    std::vector<const RectTransform*> chain;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) chain.push_back(rt);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

void RectTransform::ForceUpdateRectTransforms() {
    std::vector<Transform*> stack{transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) {
            rt->mLaidRect = rt->rect();  // first, so that a canvas's drive finds it laid out
            rt->mLaidValid = true;
            rt->Sync();
            ++rt->mLayoutCount;
        }
        stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
    }
}

void RectTransform::FollowChildren(const Rect& before, const Rect& after) const {
    // Children placed in this very rect, which did not change, are in line already.
    if (mLaidValid && SameRect(before, mLaidRect) && SameRect(after, mLaidRect)) return;
    mLaidRect = after;
    mLaidValid = true;
    for (Transform* child : transform()->children())
        if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) rt->Follow(before, after);
}

// As if read against the parent's old rect (picking up direct moves), then placed in its new
// one: the anchored position stays.
void RectTransform::Follow(const Rect& parentBefore, const Rect& parentAfter) const {
    if (DrivingCanvas()) {
        Sync();  // sized and placed by the screen, whatever its parent does
        return;
    }
    PickUp(ReferenceIn(parentBefore));
    Place(ReferenceIn(parentAfter));
    ++mLayoutCount;
    FollowChildren(RectIn(parentBefore.size()), RectIn(parentAfter.size()));
}

template <class F>
void RectTransform::ChangeLayout(F&& change) {
    Rect before = rect();
    Sync();
    change();
    Sync();
    ++mLayoutCount;
    FollowChildren(before, rect());
}

void RectTransform::set_anchorMin(Vector2 v) {
    if (Same(v, mAnchorMin)) return;
    ChangeLayout([&] { mAnchorMin = v; });
}
void RectTransform::set_anchorMax(Vector2 v) {
    if (Same(v, mAnchorMax)) return;
    ChangeLayout([&] { mAnchorMax = v; });
}
void RectTransform::set_pivot(Vector2 v) {
    if (Same(v, mPivot)) return;
    ChangeLayout([&] { mPivot = v; });
}
void RectTransform::set_sizeDelta(Vector2 v) {
    if (Same(v, mSizeDelta)) return;
    ChangeLayout([&] { mSizeDelta = v; });
}

Vector2 RectTransform::anchoredPosition() const {
    // In line and not moved since it was placed: nothing to pick up.
    if (mHasWritten && !mQueued) {
        Vector3 lp = transform()->localPosition();
        if (lp.x == mWritten.x && lp.y == mWritten.y && !DrivingCanvas()) return mAnchoredPosition;
    }
    Sync();
    return mAnchoredPosition;
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    Vector2 current = anchoredPosition();
    if (Same(v, current) && !mQueued) return;
    mAnchoredPosition = v;
    Sync();
    ++mLayoutCount;
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Mul(mSizeDelta, mPivot);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(mSizeDelta, Vector2::one() - mPivot);
}

void RectTransform::set_offsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    if (Same(d, Vector2::zero())) return;
    ChangeLayout([&] {
        mSizeDelta -= d;
        mAnchoredPosition += Mul(d, Vector2::one() - mPivot);
    });
}

void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
    if (Same(d, Vector2::zero())) return;
    ChangeLayout([&] {
        mSizeDelta += d;
        mAnchoredPosition += Mul(d, mPivot);
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* p = parentRect();
    Vector2 parentSize = p ? p->Size() : Vector2::zero();
    Vector2 sd = mSizeDelta;
    if (axis == Axis::Horizontal)
        sd.x = size - parentSize.x * (mAnchorMax.x - mAnchorMin.x);
    else
        sd.y = size - parentSize.y * (mAnchorMax.y - mAnchorMin.y);
    set_sizeDelta(sd);
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0};
    out[1] = {r.xMin(), r.yMax(), 0};
    out[2] = {r.xMax(), r.yMax(), 0};
    out[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    SyncChain();
    GetLocalCorners(out);
    Matrix4x4 m = transform()->localToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(out[i]);
}

}  // namespace engine
