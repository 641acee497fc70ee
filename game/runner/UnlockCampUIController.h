#pragma once
// The one-time notice that the barracks (the reserve camp) are open; its button dismisses it.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
class FieldTable;
}  // namespace engine

namespace zorby {

class UnlockCampUIController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "UnlockCampUIController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::Button> btn;  // closes the notice

    void Awake() override;
};

}  // namespace zorby
