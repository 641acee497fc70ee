/*
 * Invokes onClick for a left-button click while the control is interactable, and ignores other
 * clicks.
 */
#include "engine/ui/Button.h"

#include "engine/assets/Fields.h"

namespace engine {

void Button::DeclareFields(FieldTable& t) {
    Selectable::DeclareFields(t);
}

void Button::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace engine
