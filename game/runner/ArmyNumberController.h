#pragma once
// The floating label over a runner crowd that shows how many soldiers it has.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector.h"

namespace engine {
class FieldTable;
class GameObject;
class TextMesh;
}  // namespace engine

namespace zorby {

class ArmyNumberController : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ArmyNumberController";
    static void DeclareFields(engine::FieldTable& t);

    engine::Ref<engine::GameObject> bg;      // the label's background; its visibility is the label's
    engine::Ref<engine::TextMesh> armyNum;   // the count

    // Puts the label at a world position showing `number`.
    void SetNumberPos(engine::Vector3 pos, int number);
    void ShowArmyNum(bool flag);
    bool IsShown() const;

private:
    int mShown = -1;  // the number on the text, -1 before the first
};

}  // namespace zorby
