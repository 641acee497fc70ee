/*
 * Places active children in equal cells by writing their anchors, size and position. SetLayout
 * collects the children, asks GridSize for the shape, aligns the whole block inside the padding
 * and then sets cells in child order. Enabling and disabling adds and removes the group in
 * CanvasRegistry.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <cmath>
#include <vector>

#include "engine/assets/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/CanvasRegistry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void RectOffset::DeclareStruct(StructTable<RectOffset>& t) {
    t.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

void GridLayoutGroup::DeclareFields(FieldTable& t) {
    EnumNames<Constraint>::Set({{"Flexible", Constraint::Flexible},
                                {"FixedColumnCount", Constraint::FixedColumnCount},
                                {"FixedRowCount", Constraint::FixedRowCount}});
    t.Field("padding", &GridLayoutGroup::padding)
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Field("childAlignment", &GridLayoutGroup::childAlignment);
}

void GridLayoutGroup::OnFieldsApplied() {
    if (constraintCount < 1) {
        Log::Warning("GridLayoutGroup on '{}': constraintCount {} is below 1; using 1",
                     gameObject()->name(), constraintCount);
        constraintCount = 1;
    }
}

void GridLayoutGroup::OnEnable() {
    CanvasRegistry::Get().Add(this);
}
void GridLayoutGroup::OnDisable() {
    CanvasRegistry::Get().Remove(this);
}

void GridLayoutGroup::GridSize(int count, int& columns, int& rows) const {
    // Clamped again here because code can change constraintCount after OnFieldsApplied has run.
    int fixed = constraintCount < 1 ? 1 : constraintCount;
    if (constraint == Constraint::FixedColumnCount) {
        columns = fixed;
    } else if (constraint == Constraint::FixedRowCount) {
        // Division rounded up: 7 children in 3 fixed rows need (7 + 2) / 3 = 3 columns.
        columns = count > 0 ? (count + fixed - 1) / fixed : 1;
    } else {
        float width = EnsureRectTransform(gameObject())->rect().width - padding.horizontal();
        float step = cellSize.x + spacing.x;
        columns =
            step > 0.0f ? static_cast<int>(std::floor((width + spacing.x + 0.001f) / step)) : 1;
    }
    if (columns < 1) columns = 1;
    rows = count > 0 ? (count + columns - 1) / columns : 0;
}

void GridLayoutGroup::SetLayout() {
    std::vector<RectTransform*> cells;
    for (Transform* child : transform()->children())
        if (child->gameObject()->activeSelf())
            if (auto* rt = child->gameObject()->GetComponent<RectTransform>()) cells.push_back(rt);
    int count = static_cast<int>(cells.size());
    if (count == 0) return;
    int columns = 1, rows = 1;
    GridSize(count, columns, rows);
    // A single short row is aligned by the cells it has: 2 children in 5 columns make a block 2
    // cells wide.
    int usedColumns = count < columns ? count : columns;
    Rect area = EnsureRectTransform(gameObject())->rect();
    Vector2 block(usedColumns * cellSize.x + (usedColumns - 1) * spacing.x,
                  rows * cellSize.y + (rows - 1) * spacing.y);
    // Reads the anchor as a 3 by 3 table: value 5 gives alignX 1 and alignY 0.5.
    int a = static_cast<int>(childAlignment);
    float alignX = (a % 3) * 0.5f, alignY = (a / 3) * 0.5f;  // 0 left/top .. 1 right/bottom
    float left = padding.left + (area.width - padding.horizontal() - block.x) * alignX;
    float top = padding.top + (area.height - padding.vertical() - block.y) * alignY;
    for (int i = 0; i < count; ++i) {
        RectTransform* rt = cells[i];
        float x = left + (i % columns) * (cellSize.x + spacing.x);
        float y = top + (i / columns) * (cellSize.y + spacing.y);
        // Anchored to the top-left corner, so the cell sits x in from the left, y down from the
        // top.
        rt->set_anchorMin({0.0f, 1.0f});
        rt->set_anchorMax({0.0f, 1.0f});
        rt->set_sizeDelta(cellSize);
        Vector2 p = rt->pivot();
        // The position is that of the pivot, whose y counts from the bottom, hence 1 - p.y. A 100
        // by 100 cell at x 110, y 0 with a centred pivot goes to (160, -50).
        rt->set_anchoredPosition({x + cellSize.x * p.x, -(y + cellSize.y * (1.0f - p.y))});
    }
}

}  // namespace engine
