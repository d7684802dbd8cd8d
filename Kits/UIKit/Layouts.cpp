/*
 * Places the direct children of a layout object in rows and columns by writing their local
 * positions. Start, or Update after a request flag, calls the virtual Reposition; Grid and Table
 * both begin it with GetChildList, which filters and orders the children, and stop when that list
 * is empty. Grid works from fixed cell sizes, while Table first measures the widgets under each
 * child and derives column widths and row heights from them.
 */
#include "Kits/UIKit/Layouts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Kits/UIKit/Widget.h"
#include "Runtime/Export/Core/GameObject.h"

namespace FenraUI
{
using FenraEngine::Transform;
using FenraEngine::Vector2;
using FenraEngine::Vector3;

namespace
{
// Compares code unit by code unit, not by number or language: "Item10" comes before "Item2"
// because '1' is below '2'. A null name counts as empty, and a name that is the start of a longer
// one comes first.
int32_t CompareNames(orrery::String* a, orrery::String* b)
{
    const int32_t la = a != nullptr ? a->GetLength() : 0, lb = b != nullptr ? b->GetLength() : 0;
    for (int32_t i = 0; i < std::min(la, lb); ++i)
        if (a->GetChars()[i] != b->GetChars()[i])
            return a->GetChars()[i] < b->GetChars()[i] ? -1 : 1;
    return la == lb ? 0 : (la < lb ? -1 : 1);
}

// The child's widgets' rectangle in the layout's space, relative to the child's position.
struct Extent
{
    float x0, y0, x1, y1;
};

Extent ChildExtent(Transform* layout, Transform* child)
{
    // Starts inside out so that the first corner sets all four sides. If no widget is found, x0
    // stays above x1 and the child counts as a zero-size rectangle at its own position.
    Extent extent{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    orrery::ArrayOf<Widget*>* widgets = child->GetComponentsInChildren<Widget>(false);
    const Vector3 origin = child->get_localPosition();
    for (Widget* widget : *widgets)
        for (Vector3 corner : *widget->get_worldCorners())
        {
            const Vector3 local = layout->InverseTransformPoint(corner) - origin;
            extent.x0 = std::min(extent.x0, local.x);
            extent.y0 = std::min(extent.y0, local.y);
            extent.x1 = std::max(extent.x1, local.x);
            extent.y1 = std::max(extent.y1, local.y);
        }
    if (extent.x0 > extent.x1)
        return Extent{0.0f, 0.0f, 0.0f, 0.0f};
    return extent;
}
}

void Layout::Start()
{
    Reposition();
}

void Layout::Update()
{
    if (!repositionNow)
        return;
    // Cleared before the call, so a request made during Reposition survives to the next update.
    repositionNow = false;
    Reposition();
}

orrery::List<Transform*>* Layout::GetChildList()
{
    Transform* transform = get_transform();
    auto* children = orrery::List<Transform*>::New();
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = transform->GetChild(i);
        if (!hideInactive || child->get_gameObject()->get_activeSelf())
            children->Add(child);
    }
    // The sort is stable, so children with equal names stay in sibling order.
    if (sorting == 1)
        std::stable_sort(children->begin(), children->end(), [](Transform* a, Transform* b) {
            return CompareNames(a->get_name(), b->get_name()) < 0;
        });
    return children;
}

void Grid::Construct()
{
    cellWidth = 200.0f;
    cellHeight = 200.0f;
    hideInactive = true;
}

void Grid::Reposition()
{
    orrery::List<Transform*>* children = GetChildList();
    const int32_t count = children->get_Count();
    if (count == 0)
        return;
    const int32_t perLine = maxPerLine > 0 ? maxPerLine : count;
    // Rounds up: 7 children at 3 per line need (7 + 2) / 3 = 3 lines. The return on an empty list
    // keeps perLine above 0 here.
    const int32_t lines = (count + perLine - 1) / perLine;
    const int32_t columnCount = arrangement == 0 ? std::min(count, perLine) : lines;
    const int32_t rowCount = arrangement == 0 ? lines : std::min(count, perLine);
    // The top-left cell's origin, from the pivot point of the block.
    const Vector2 point = PivotPoint(pivot);
    // The offsets span cell origins, hence the count minus one: 3 columns of 200 with a point.x of
    // 0.5 start at -0.5 * 2 * 200 = -200 and land on -200, 0 and 200.
    const float offsetX = -point.x * static_cast<float>(columnCount - 1) * cellWidth;
    const float offsetY = (1.0f - point.y) * static_cast<float>(rowCount - 1) * cellHeight;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t along = i % perLine, line = i / perLine;
        const int32_t column = arrangement == 0 ? along : line;
        const int32_t row = arrangement == 0 ? line : along;
        Transform* child = children->get_Item(i);
        const float z = child->get_localPosition().z;
        child->set_localPosition(Vector3(offsetX + column * cellWidth, offsetY - row * cellHeight, z));
    }
}

void Table::Construct()
{
    hideInactive = true;
}

void Table::Reposition()
{
    orrery::List<Transform*>* children = GetChildList();
    const int32_t count = children->get_Count();
    if (count == 0)
        return;
    Transform* transform = get_transform();
    const int32_t perRow = columns > 0 ? columns : count;
    const int32_t rowCount = (count + perRow - 1) / perRow;
    std::vector<Extent> extents(static_cast<size_t>(count));
    std::vector<float> widths(static_cast<size_t>(std::min(count, perRow)), 0.0f);
    std::vector<float> heights(static_cast<size_t>(rowCount), 0.0f);
    for (int32_t i = 0; i < count; ++i)
    {
        // Every child is measured before the first is placed, since a later row can still widen a
        // column.
        extents[i] = ChildExtent(transform, children->get_Item(i));
        widths[i % perRow] = std::max(widths[i % perRow], extents[i].x1 - extents[i].x0);
        heights[i / perRow] = std::max(heights[i / perRow], extents[i].y1 - extents[i].y0);
    }
    float rowStart = 0.0f;
    for (int32_t row = 0; row < rowCount; ++row)
    {
        float columnStart = 0.0f;
        for (int32_t column = 0; column < perRow && row * perRow + column < count; ++column)
        {
            const int32_t i = row * perRow + column;
            const Extent& e = extents[i];
            // Subtracting e.x0 puts the rectangle's left edge, not the child's origin, at the
            // padding: with x0 = -50 and padding 10, a child in the first column goes to x = 60
            // and its left edge to 10.
            const float x = columnStart + padding.x - e.x0;
            const float y = direction == 0 ? -(rowStart + padding.y) - e.y1 : rowStart + padding.y - e.y0;
            Transform* child = children->get_Item(i);
            child->set_localPosition(Vector3(x, y, child->get_localPosition().z));
            columnStart += widths[column] + padding.x * 2.0f;
        }
        rowStart += heights[row] + padding.y * 2.0f;
    }
}
}
