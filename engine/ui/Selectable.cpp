/*
 * Turns pointer and selection events into one visual state and tints the target graphic with the
 * matching colour. The event handlers set or clear three flags and then call ApplyState, which
 * derives the state afresh from the flags and the interactable checks. LateUpdate repeats that
 * each frame, so changes that arrive without an event are also shown. Derived controls forward
 * their own pointer handling and enabling to these methods.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

void ColorBlock::DeclareStruct(StructTable<ColorBlock>& t) {
    t.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor)
        .Field("colorMultiplier", &ColorBlock::colorMultiplier);
}

void Selectable::DeclareFields(FieldTable& t) {
    EnumNames<Transition>::Set({{"None", Transition::None}, {"ColorTint", Transition::ColorTint}});
    t.Field("interactable", &Selectable::interactable)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic);
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::Resolve(gameObject()).interactable;
}

// The order of the tests is the priority. A press dragged off the control is no longer Pressed,
// and becomes so again if the pointer returns before release. Selected outranks Highlighted, so a
// selected control under the pointer reports Selected.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (mPointerDown && mPointerInside) return SelectionState::Pressed;
    if (mHasSelection) return SelectionState::Selected;
    if (mPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::ApplyState() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // White is written on every call, so switching the transition to None at run time clears the
    // tint left by the last state.
    if (transition != Transition::ColorTint) {
        g->set_tint(Color::white());
        return;
    }
    Color c = colors.normalColor;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        // Touch screens have no keyboard focus to show: a selected control looks normal.
        case SelectionState::Selected:
            c = colors.normalColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    g->set_tint(c * colors.colorMultiplier);
}

void Selectable::Awake() {
    // A graphic that is already assigned is kept; the lookup fills only an empty reference.
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    ApplyState();
}

void Selectable::OnDisable() {
    // A press, hover or selection held while disabled must not reappear on enabling. The tint is
    // reset directly because ApplyState would pick a state colour.
    mPointerInside = mPointerDown = mHasSelection = false;
    if (Graphic* g = targetGraphic.get()) g->set_tint(Color::white());
}

void Selectable::LateUpdate() {
    ApplyState();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    if (IsInteractable()) EventSystem::current().SetSelectedGameObject(gameObject());
    // Recorded even when the control is not interactable: Disabled is tested first and hides it,
    // but the control shows Pressed if it becomes interactable while still held.
    mPointerDown = true;
    ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    mPointerDown = false;
    ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    mPointerInside = true;
    ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    mPointerInside = false;
    ApplyState();
}

void Selectable::OnSelect(BaseEventData&) {
    mHasSelection = true;
    ApplyState();
}

void Selectable::OnDeselect(BaseEventData&) {
    mHasSelection = false;
    ApplyState();
}

}  // namespace engine
