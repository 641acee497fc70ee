/*
 * Keeps a number within two limits and shows it by moving the anchors of a fill and a handle.
 * Pointer input travels from UpdateDrag through set_normalizedValue and set_value to Set, which
 * clamps, stores, redraws and then notifies. Changing a limit or the whole-number switch sends the
 * current value through Set again, so it may change and raise the event. Loaded fields take a
 * separate path that clamps silently and leaves drawing to OnEnable.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

namespace {
void SetAxis(Vector2& v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
}
}  // namespace

void Slider::DeclareFields(FieldTable& t) {
    EnumNames<Direction>::Set({{"LeftToRight", Direction::LeftToRight},
                               {"RightToLeft", Direction::RightToLeft},
                               {"BottomToTop", Direction::BottomToTop},
                               {"TopToBottom", Direction::TopToBottom}});
    Selectable::DeclareFields(t);
    t.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("minValue", &Slider::mMinValue)
        .Field("maxValue", &Slider::mMaxValue)
        .Field("wholeNumbers", &Slider::mWholeNumbers)
        .Field("value", &Slider::mValue);
}

float Slider::ClampValue(float v) const {
    // Ordering the limits first lets minValue be the larger one: with 10 and 0, a value of 12
    // still clamps to 10.
    v = Mathf::Clamp(v, Mathf::Min(mMinValue, mMaxValue), Mathf::Max(mMinValue, mMaxValue));
    return mWholeNumbers ? Mathf::Round(v) : v;
}

void Slider::Set(float v, bool notify) {
    if (!std::isfinite(v)) {
        Log::Warning("Slider '{}': value {} is not a number; ignored", gameObject()->name(), v);
        return;
    }
    float clamped = ClampValue(v);
    bool changed = clamped != mValue;
    mValue = clamped;
    // Runs even when the value is unchanged, since a new limit moves the handle: 5 sits at 0.5 in
    // 0..10 but at 0.25 in 0..20. Listeners are called last and so find the value and visuals
    // already updated.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(mValue);
}

void Slider::set_value(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::set_minValue(float v) {
    mMinValue = v;
    Set(mValue, true);
}
void Slider::set_maxValue(float v) {
    mMaxValue = v;
    Set(mValue, true);
}
void Slider::set_wholeNumbers(bool on) {
    mWholeNumbers = on;
    Set(mValue, true);
}

float Slider::normalizedValue() const {
    // Equal limits leave no range to divide by, so the slider counts as empty.
    if (Mathf::Approximately(mMinValue, mMaxValue)) return 0.0f;
    return Mathf::InverseLerp(mMinValue, mMaxValue, mValue);
}

void Slider::set_normalizedValue(float n) {
    set_value(Mathf::Lerp(mMinValue, mMaxValue, n));
}

void Slider::OnFieldsApplied() {
    if (!std::isfinite(mMinValue) || !std::isfinite(mMaxValue) || !std::isfinite(mValue)) {
        Log::Error("Slider on '{}': min, max and value must be numbers; using 0, 1, 0",
                   gameObject()->name());
        // One bad number replaces all three, so the value and its limits stay consistent.
        mMinValue = 0.0f;
        mMaxValue = 1.0f;
        mValue = 0.0f;
    }
    // The fill and handle are placed once the slider is enabled: their own layout fields may
    // not have been applied yet.
    mValue = ClampValue(mValue);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int a = axis();
    float along = reversed() ? 1.0f - n : n;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        Image* image = fill->gameObject()->GetComponent<Image>();
        // A Filled image stays stretched over its whole parent and shows n through its fill
        // amount. Other fills are resized by one anchor: at n = 0.25 they span 0 to 0.25, or 0.75
        // to 1 when reversed.
        if (image && image->imageType == Image::Type::Filled)
            image->set_fillAmount(n);
        else if (reversed())
            SetAxis(lo, a, along);
        else
            SetAxis(hi, a, along);
        fill->set_anchorMin(lo);
        fill->set_anchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = Vector2::zero(), hi = Vector2::one();
        // Both anchors coincide along the axis, so the handle keeps its sizeDelta as its length
        // there, while across the axis it stretches with its parent.
        SetAxis(lo, a, along);
        SetAxis(hi, a, along);
        handle->set_anchorMin(lo);
        handle->set_anchorMax(hi);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The pointer is measured in the rectangle whose anchors the visuals use: the handle's parent,
    // else the fill's parent, else the slider's own.
    RectTransform* area = handleRect ? handleRect->parentRect() : nullptr;
    if (!area && fillRect) area = fillRect->parentRect();
    if (!area) area = gameObject()->GetComponent<RectTransform>();
    if (!area) return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position,
                                                                  e.pressEventCamera(), local))
        return;
    Rect r = area->rect();
    float length = axis() == 0 ? r.width : r.height;
    if (length <= 0.0f) return;
    // Subtracting the rect's minimum removes the pivot offset. With x = -50 and width 100, a local
    // x of 25 gives 0.75, which becomes 0.25 when reversed.
    float t = Mathf::Clamp01((axis() == 0 ? local.x - r.x : local.y - r.y) / length);
    set_normalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // A press alone already moves the value to the pointer, with no drag needed.
    if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button == PointerButton::Left && IsInteractable()) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData& e) {
    // Without the threshold, small movements right after the press already count as dragging.
    e.useDragThreshold = false;
}

}  // namespace engine
