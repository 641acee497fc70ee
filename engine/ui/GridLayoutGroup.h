#pragma once
// Lays its active children out in a grid of equal cells, row by row from the top-left corner,
// inside its rectangle less the padding. Runs in the UI layout pass, or at once with SetLayout.
#include "engine/core/Component.h"
#include "engine/core/Vector.h"
#include "engine/ui/Text.h"

namespace engine {

class FieldTable;
template <class S>
class StructTable;

// Insets from the four edges of a rectangle, in canvas units.
struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void DeclareStruct(StructTable<RectOffset>& t);
};

class GridLayoutGroup : public Behaviour {
public:
    static constexpr const char* kTypeName = "GridLayoutGroup";
    static void DeclareFields(FieldTable& t);
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    RectOffset padding;
    Vector2 cellSize{100.0f, 100.0f};
    Vector2 spacing;
    // Flexible fits as many columns as the width allows.
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;
    // Where the block of cells sits when it is smaller than the padded rectangle.
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the active children now.
    void SetLayout();
    // Columns and rows for `count` children with the current settings.
    void GridSize(int count, int& columns, int& rows) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFieldsApplied() override;
};

}  // namespace engine
