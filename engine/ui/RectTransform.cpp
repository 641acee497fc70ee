#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
Vector2 Mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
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

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

const Canvas* RectTransform::DrivingCanvas() const {
    const Canvas* c = gameObject()->GetComponent<Canvas>();
    if (!c || !c->enabled() || c->renderMode == RenderMode::WorldSpace || !c->isRootCanvas())
        return nullptr;
    return c;
}

Vector2 RectTransform::Size() const {
    if (const Canvas* c = DrivingCanvas()) c->DriveRoot(const_cast<RectTransform&>(*this));
    const RectTransform* p = parentRect();
    Vector2 parentSize = p ? p->Size() : Vector2::zero();
    return Mul(parentSize, mAnchorMax - mAnchorMin) + mSizeDelta;
}

Rect RectTransform::rect() const {
    Vector2 size = Size();
    return {-size.x * mPivot.x, -size.y * mPivot.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    Rect pr = p ? p->rect() : Rect();
    return pr.min() + Mul(pr.size(), mAnchorMin + Mul(mAnchorMax - mAnchorMin, mPivot));
}

void RectTransform::Sync() const {
    if (const Canvas* c = DrivingCanvas()) {
        c->DriveRoot(const_cast<RectTransform&>(*this));
        return;
    }
    Transform* t = transform();
    Vector2 ref = AnchorReference();
    Vector3 lp = t->localPosition();
    // Exact comparison on purpose: these are the very floats this component wrote last time.
    if (!mHasWritten || lp.x != mWritten.x || lp.y != mWritten.y)
        mAnchoredPosition = Vector2(lp.x, lp.y) - ref;
    Vector2 target = ref + mAnchoredPosition;
    if (target.x != lp.x || target.y != lp.y) t->set_localPosition({target.x, target.y, lp.z});
    mWritten = target;
    mHasWritten = true;
}

void RectTransform::OnFieldsApplied() {
    // The file's anchoredPosition places the object, whatever its "position" said.
    Vector3 lp = transform()->localPosition();
    mWritten = {lp.x, lp.y};
    mHasWritten = true;
    Sync();
}

void RectTransform::SyncChain() const {
    std::vector<const RectTransform*> chain;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) chain.push_back(rt);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

void RectTransform::ForceUpdateRectTransforms() {
    Sync();
    std::vector<Transform*> stack(transform()->children().rbegin(), transform()->children().rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) rt->Sync();
        stack.insert(stack.end(), t->children().rbegin(), t->children().rend());
    }
}

// Children keep their anchoredPositions across a change of this rect: read them (picking up
// direct moves) before the change, re-apply them after.
template <class F>
void RectTransform::ChangeLayout(F&& change) {
    ForceUpdateRectTransforms();
    change();
    ForceUpdateRectTransforms();
}

void RectTransform::set_anchorMin(Vector2 v) {
    ChangeLayout([&] { mAnchorMin = v; });
}
void RectTransform::set_anchorMax(Vector2 v) {
    ChangeLayout([&] { mAnchorMax = v; });
}
void RectTransform::set_pivot(Vector2 v) {
    ChangeLayout([&] { mPivot = v; });
}
void RectTransform::set_sizeDelta(Vector2 v) {
    ChangeLayout([&] { mSizeDelta = v; });
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return mAnchoredPosition;
}

void RectTransform::set_anchoredPosition(Vector2 v) {
    Sync();
    mAnchoredPosition = v;
    Sync();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - Mul(mSizeDelta, mPivot);
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Mul(mSizeDelta, Vector2::one() - mPivot);
}

void RectTransform::set_offsetMin(Vector2 v) {
    Vector2 d = v - offsetMin();
    ChangeLayout([&] {
        mSizeDelta -= d;
        mAnchoredPosition += Mul(d, Vector2::one() - mPivot);
    });
}

void RectTransform::set_offsetMax(Vector2 v) {
    Vector2 d = v - offsetMax();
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
