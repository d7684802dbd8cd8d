#pragma once

// Copies of one prefab laid out in rows and columns around a centre, kept
// wrapped around a moving view: the whole grid moves to a new centre, or one
// edge column or row moves to the opposite edge. Row 0 is the top row,
// column 0 the leftmost; the shifts rotate the arrays, so an index says
// where a cell is now, not which copy it is.

#include <cstdint>

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Rect.h"

namespace Game
{
class GridCell : public orrery::Object
{
public:
#define GAME_GRID_CELL_FIELDS(FIELD)                                                         \
    FIELD(FenraEngine::GameObject*, gameObject, nullptr)                                     \
    FIELD(FenraEngine::Transform*, transform, nullptr)                                       \
    FIELD(FenraEngine::Bounds, bounds, {})                                                   \
    /* Filled and used by the particle grid around the camera; the grid never touches it. */ \
    FIELD(FenraEngine::Component*, particles, nullptr)
    GAME_CONTENT_FIELDS(GridCell, GAME_GRID_CELL_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GridRow : public orrery::Object
{
public:
#define GAME_GRID_ROW_FIELDS(FIELD)                    \
    FIELD(orrery::ArrayOf<GridCell*>*, cells, nullptr)
    GAME_CONTENT_FIELDS(GridRow, GAME_GRID_ROW_FIELDS)

    void Construct() { SetContentDefaults(); }
};

class GridLayoutData : public orrery::Object
{
public:
    using Vector3 = FenraEngine::Vector3;

#define GAME_GRID_LAYOUT_DATA_FIELDS(FIELD)                                 \
    FIELD(FenraEngine::GameObject*, prefab, nullptr)                        \
    FIELD(int32_t, rows, 0)                                                 \
    FIELD(int32_t, columns, 0)                                              \
    /* Spacing in x (columns) and y (rows), and each cell's bounds size. */ \
    FIELD(Vector3, cellSize, {})
    GAME_CONTENT_FIELDS(GridLayoutData, GAME_GRID_LAYOUT_DATA_FIELDS)

    void Construct() { SetContentDefaults(); }
    orrery::ArrayOf<GridRow*>* gridRows;
    FenraEngine::Bounds gridBounds;

    // With reuse, the prefab object itself is the top-left cell.
    orrery::ArrayOf<GridRow*>* Build(FenraEngine::Transform* parent, bool reuse, Vector3 centre);
    void Recenter(Vector3 centre);
    void ShiftRight();
    void ShiftLeft();
    void ShiftDown();
    void ShiftUp();
    int32_t get_CellCount() { return gridRows != nullptr ? rows * columns : 0; }
    // The cell of row index / columns, column index % columns; null before the build.
    GridCell* GetCell(int32_t index);

private:
    void SetCentre(Vector3 centre);
    Vector3 SlotPosition(int32_t row, int32_t column);
    static void MoveCell(GridCell* cell, Vector3 offset);
};
}
