#pragma once
// A control that calls its listeners when clicked (pressed and released on it) while interactable.
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "Button";
    static void DeclareFields(FieldTable& t);

    UIEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
