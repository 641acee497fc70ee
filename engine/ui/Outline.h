#pragma once
// Draws the graphic on the same object again behind itself, shifted to the four diagonals, in
// the effect colour (an outlined text). Data for the front end.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class FieldTable;

class Outline : public Behaviour {
public:
    static constexpr const char* kTypeName = "Outline";
    static void DeclareFields(FieldTable& t);

    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};  // pixels
    bool useGraphicAlpha = true;          // the outline fades with the graphic
};

}  // namespace engine
