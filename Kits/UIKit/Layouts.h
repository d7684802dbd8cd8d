#pragma once

// FenraUI.Grid and FenraUI.Table: lay their child objects out when they
// start, when `repositionNow` is set (at the next update) or on Reposition.
// Children are taken in sibling order (`sorting` 0) or by name (1);
// inactive ones are left out while `hideInactive` is set.
//
// A grid puts each child's origin on fixed cells of `cellWidth` x
// `cellHeight`: `arrangement` 0 fills rows left to right, 1 columns top to
// bottom, `maxPerLine` per row or column (0: one line). Its `pivot` (the
// widget pivots) says which point of the whole block sits at the grid's
// origin: top-left puts the first cell's origin there.
//
// A table sizes its cells by the children's own widgets: `columns` per row
// (0: one row), each column as wide as its widest child and each row as high
// as its highest, plus `padding` on each side; rows run down (`direction`
// 0) or up (1) from the table's origin, the children's rectangles at their
// cells' top-left (bottom-left going up).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Transform.h"

namespace FenraUI
{
class Layout : public FenraEngine::ScriptBehaviour
{
public:
    int32_t sorting;
    bool hideInactive;
    bool repositionNow;

    void Start();
    void Update();
    virtual void Reposition() {}
    // The children laid out, in layout order.
    orrery::List<FenraEngine::Transform*>* GetChildList();
};

class Grid : public Layout
{
public:
    int32_t arrangement;
    float cellWidth;
    float cellHeight;
    int32_t maxPerLine;
    int32_t pivot;

    void Construct();
    void Reposition() override;
};

class Table : public Layout
{
public:
    int32_t columns;
    int32_t direction;
    FenraEngine::Vector2 padding;

    void Construct();
    void Reposition() override;
};
}
