#pragma once
// The recycle strip's label on the battle screen. It stays hidden: while a stack hovers over
// the strip, the gold it would fetch is shown by the drag hint next to the stack instead.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace zorby {

class RecycleUIController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "RecycleUIController";

    // Hides the label as soon as it exists.
    void Awake() override;
    // The label keeps no position of its own; the strip's place is the grid's.
    void InitPos(engine::Vector3 worldPos) { (void)worldPos; }
    // Kept for the strip's callers; the drag hint shows the sale instead.
    void ShowRecycleInfo() {}
    void HideRecycleInfo() {}
};

}  // namespace zorby
