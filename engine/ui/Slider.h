#pragma once
// A value between minValue and maxValue shown by a fill and a handle; the pointer can set it
// by pressing or dragging along the slider.
//
// The fill rect's anchors span the filled part of its parent (a filled Image there gets its
// fillAmount instead); the handle rect's anchors sit at the value along the slider.
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    static constexpr const char* kTypeName = "Slider";
    static void DeclareFields(FieldTable& t);
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;

    float minValue() const { return mMinValue; }
    void set_minValue(float v);
    float maxValue() const { return mMaxValue; }
    void set_maxValue(float v);
    // Whole numbers only: values are rounded.
    bool wholeNumbers() const { return mWholeNumbers; }
    void set_wholeNumbers(bool on);
    float value() const { return mValue; }
    // Clamped (and rounded); listeners hear of it only when the value really changed.
    void set_value(float v);
    void SetValueWithoutNotify(float v);
    // The value as 0..1 between min and max (0 when they are equal).
    float normalizedValue() const;
    void set_normalizedValue(float n);

    UIEvent<float> onValueChanged;

    void OnFieldsApplied() override;
    void OnEnable() override;
    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void UpdateDrag(const PointerEventData& e);
    int axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    float mMinValue = 0.0f;
    float mMaxValue = 1.0f;
    bool mWholeNumbers = false;
    float mValue = 0.0f;
};

}  // namespace engine
