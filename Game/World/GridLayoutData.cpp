/*
 * Creates a grid of prefab copies and moves them by whole cells, so that a fixed set of objects
 * can follow a view. Build comes first, as it fills the gridRows that the shifts and GetCell work
 * on. gridBounds holds the centre and half size from which SlotPosition derives a slot, so each
 * shift rotates the arrays and moves the centre together to keep indices and slots matching.
 */
#include "Game/World/GridLayoutData.h"

#include <string>

#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Quaternion.h"
#include "Runtime/Export/Core/Transform.h"

namespace Game
{
// Extents are half the grid's size: 4 columns of width 10 give an x extent of 20. The z extent is
// zero because the grid is flat.
void GridLayoutData::SetCentre(Vector3 centre)
{
    gridBounds.set_center(centre);
    gridBounds.set_extents(Vector3(static_cast<float>(columns) * cellSize.x / 2.0f,
                                   static_cast<float>(rows) * cellSize.y / 2.0f, 0.0f));
}

// Steps from the top-left corner of gridBounds to the middle of a cell, so SetCentre has to run
// first. With the centre at x 0 and 4 columns of width 10, column 0 lies at 0 - 20 + 5 = -15 and
// column 3 at 15; y falls as the row grows.
FenraEngine::Vector3 GridLayoutData::SlotPosition(int32_t row, int32_t column)
{
    const Vector3 c = gridBounds.get_center();
    const Vector3 e = gridBounds.get_extents();
    return {c.x - e.x + cellSize.x / 2.0f + static_cast<float>(column) * cellSize.x,
            c.y + e.y - cellSize.y / 2.0f - static_cast<float>(row) * cellSize.y, c.z};
}

orrery::ArrayOf<GridRow*>* GridLayoutData::Build(FenraEngine::Transform* parent, bool reuse, Vector3 centre)
{
    SetCentre(centre);
    gridRows = orrery::ArrayOf<GridRow*>::New(rows > 0 ? rows : 0);
    // Read before the loop, since with reuse the first cell is the prefab itself and gets renamed
    // there.
    const std::string name = Live(prefab) ? prefab->get_name()->ToUtf8() : std::string();
    for (int32_t i = 0; i < gridRows->GetLength(); ++i)
    {
        auto* row = orrery::New<GridRow>();
        row->cells = orrery::ArrayOf<GridCell*>::New(columns > 0 ? columns : 0);
        (*gridRows)[i] = row;
        for (int32_t j = 0; j < row->cells->GetLength(); ++j)
        {
            const Vector3 position = SlotPosition(i, j);
            FenraEngine::GameObject* copy;
            if (reuse && i == 0 && j == 0)
            {
                copy = prefab;
                copy->get_transform()->set_position(position);
            }
            else
            {
                copy = static_cast<FenraEngine::GameObject*>(
                    FenraEngine::Object::Instantiate(prefab, position, FenraEngine::Quaternion::get_identity()));
            }
            copy->set_name(Text(name + " " + std::to_string(i * j)));
            auto* cell = orrery::New<GridCell>();
            cell->gameObject = copy;
            cell->transform = copy->get_transform();
            cell->transform->set_parent(parent);
            cell->bounds = FenraEngine::Bounds(cell->transform->get_position(), cellSize);
            (*row->cells)[j] = cell;
        }
    }
    return gridRows;
}

// The bounds are a separate value that doesn't follow the transform, so their centre is set again
// after the move.
void GridLayoutData::MoveCell(GridCell* cell, Vector3 offset)
{
    cell->transform->set_position(cell->transform->get_position() + offset);
    cell->bounds.set_center(cell->transform->get_position());
}

void GridLayoutData::Recenter(Vector3 centre)
{
    SetCentre(centre);
    if (gridRows == nullptr)
        return;
    for (int32_t i = 0; i < gridRows->GetLength(); ++i)
        for (int32_t j = 0; j < (*gridRows)[i]->cells->GetLength(); ++j)
        {
            GridCell* cell = (*(*gridRows)[i]->cells)[j];
            cell->transform->set_position(SlotPosition(i, j));
            cell->bounds.set_center(cell->transform->get_position());
        }
}

// The first cell of each row jumps a full grid width and becomes the last. In SlotPosition's
// example it goes from -15 to 25, which is column 3's slot once the centre has moved on by 10.
void GridLayoutData::ShiftRight()
{
    if (gridRows == nullptr)
        return;
    for (GridRow* row : *gridRows)
    {
        orrery::ArrayOf<GridCell*>* cells = row->cells;
        const int32_t count = cells->GetLength();
        if (count == 0)
            continue;
        GridCell* first = (*cells)[0];
        MoveCell(first, Vector3(static_cast<float>(columns) * cellSize.x, 0.0f, 0.0f));
        for (int32_t j = 1; j < count; ++j)
            (*cells)[j - 1] = (*cells)[j];
        (*cells)[count - 1] = first;
    }
    SetCentre(gridBounds.get_center() + Vector3(cellSize.x, 0.0f, 0.0f));
}

void GridLayoutData::ShiftLeft()
{
    if (gridRows == nullptr)
        return;
    for (GridRow* row : *gridRows)
    {
        orrery::ArrayOf<GridCell*>* cells = row->cells;
        const int32_t count = cells->GetLength();
        if (count == 0)
            continue;
        GridCell* last = (*cells)[count - 1];
        MoveCell(last, Vector3(-static_cast<float>(columns) * cellSize.x, 0.0f, 0.0f));
        // Runs from the end down, so that no cell is overwritten before it has been copied.
        for (int32_t j = count - 1; j > 0; --j)
            (*cells)[j] = (*cells)[j - 1];
        (*cells)[0] = last;
    }
    SetCentre(gridBounds.get_center() - Vector3(cellSize.x, 0.0f, 0.0f));
}

// Whole GridRow objects rotate here, so the other rows keep their cell arrays and only the moved
// row's cells change position.
void GridLayoutData::ShiftDown()
{
    if (gridRows == nullptr || gridRows->GetLength() == 0)
        return;
    const int32_t count = gridRows->GetLength();
    GridRow* top = (*gridRows)[0];
    for (GridCell* cell : *top->cells)
        MoveCell(cell, Vector3(0.0f, -static_cast<float>(rows) * cellSize.y, 0.0f));
    for (int32_t i = 1; i < count; ++i)
        (*gridRows)[i - 1] = (*gridRows)[i];
    (*gridRows)[count - 1] = top;
    SetCentre(gridBounds.get_center() - Vector3(0.0f, cellSize.y, 0.0f));
}

void GridLayoutData::ShiftUp()
{
    if (gridRows == nullptr || gridRows->GetLength() == 0)
        return;
    const int32_t count = gridRows->GetLength();
    GridRow* bottom = (*gridRows)[count - 1];
    for (GridCell* cell : *bottom->cells)
        MoveCell(cell, Vector3(0.0f, static_cast<float>(rows) * cellSize.y, 0.0f));
    for (int32_t i = count - 1; i > 0; --i)
        (*gridRows)[i] = (*gridRows)[i - 1];
    (*gridRows)[0] = bottom;
    SetCentre(gridBounds.get_center() + Vector3(0.0f, cellSize.y, 0.0f));
}

// Indices run along a row first: with 4 columns, index 6 is row 1, column 2. The test on columns
// also guards the division.
GridCell* GridLayoutData::GetCell(int32_t index)
{
    if (gridRows == nullptr || columns <= 0 || index < 0 || index >= get_CellCount())
        return nullptr;
    return (*(*gridRows)[index / columns]->cells)[index % columns];
}
}
