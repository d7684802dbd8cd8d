/*
 * Measures and places the children of a layout rect one axis at a time, with 0 for horizontal and
 * 1 for vertical. The horizontal calculation refills m_RectChildren, which the later steps walk,
 * so it has to run first. Rows and columns store totals for an axis and then read them back when
 * placing along it, so calculation must precede placement on each axis. A flexible grid derives
 * its rows from the rect's width, so the width must be settled before its vertical calculation.
 * Setters and change callbacks do no layout themselves; they queue a rebuild.
 */
#include "Runtime/UI/Managed/LayoutGroup.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/LayoutRebuilder.h"

namespace FenraEngine::UI
{
namespace
{
using FenraEngine::Object;

using namespace DrivenProperties;

// Returns a reference so that SetLayoutInputForAxis can write a single component of a stored
// total. Any axis other than 0 selects y.
float& On(Vector2& vector, int32_t axis)
{
    return axis == 0 ? vector.x : vector.y;
}

float Along(Vector2 vector, int32_t axis)
{
    return axis == 0 ? vector.x : vector.y;
}

// Rounds count / per up, after taking off 0.001 so that a quotient a hair above a whole number
// does not gain an extra line. 10 over 5 gives 1.999 and then 2; 11 over 5 gives 2.199 and then 3.
// The divisor must not be zero.
int32_t CeilCount(int32_t count, int32_t per)
{
    return Mathf::CeilToInt(float(count) / float(per) - 0.001f);
}
}

// Layout group ---------------------------------------------------------------------

void LayoutGroup::Construct()
{
    m_Padding = orrery::New<RectOffset>();
    m_Padding->Construct();
    m_ChildAlignment = 0;
    // The list is allocated once and afterwards cleared and refilled in place, so a caller holding
    // get_rectChildren sees it change with the next collection.
    m_RectChildren = orrery::List<RectTransform*>::New();
    UIBehaviour::Construct();
}

void LayoutGroup::set_padding(RectOffset* value)
{
    // Two nulls, or a value that Equals the current padding, count as no change and queue nothing.
    if ((m_Padding == nullptr && value == nullptr) || (m_Padding != nullptr && m_Padding->Equals(value)))
        return;
    m_Padding = value;
    SetDirty();
}

void LayoutGroup::set_childAlignment(int32_t value)
{
    SetProperty(m_ChildAlignment, value);
}

RectTransform* LayoutGroup::get_rectTransform()
{
    // Looked up on first use and cached; a failed lookup leaves null and is tried again on the
    // next call.
    if (m_Rect == nullptr)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

// Rebuilds the list that the rest of the pass works from. A child without ILayoutIgnorer
// components takes part. One with several is left out only if all of them ask to be ignored,
// because the inner loop stops at the first that does not.
void LayoutGroup::CollectLayoutChildren()
{
    m_RectChildren->Clear();
    orrery::List<Component*>* ignorers = LayoutCalls::TakeComponentList();
    RectTransform* rect = get_rectTransform();
    for (int32_t i = 0; i < rect->get_childCount(); ++i)
    {
        // A child whose transform is not a RectTransform has no rect to lay out, so the cast drops
        // it along with inactive children.
        auto* child = dynamic_cast<RectTransform*>(rect->GetChild(i));
        if (child == nullptr || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        LayoutCalls::GetComponentsImplementing(child, orrery::ClassOf<ILayoutIgnorer>(), ignorers);
        bool takesPart = ignorers->get_Count() == 0;
        for (int32_t j = 0; j < ignorers->get_Count() && !takesPart; ++j)
            takesPart = !LayoutCalls::GetIgnoreLayout(ignorers->get_Item(j));
        if (takesPart)
            m_RectChildren->Add(child);
    }
    // The borrowed list goes back only after the loop, since it is refilled for each child.
    LayoutCalls::GiveBackComponentList(ignorers);
    // Drops the records of the previous pass, so a child that has left the group does not stay
    // marked as driven. The placement steps add the current children again.
    m_Tracker.Clear();
}

float LayoutGroup::GetTotalMinSize(int32_t axis)
{
    return Along(m_TotalMinSize, axis);
}

float LayoutGroup::GetTotalPreferredSize(int32_t axis)
{
    return Along(m_TotalPreferredSize, axis);
}

float LayoutGroup::GetTotalFlexibleSize(int32_t axis)
{
    return Along(m_TotalFlexibleSize, axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis)
{
    On(m_TotalMinSize, axis) = totalMin;
    On(m_TotalPreferredSize, axis) = totalPreferred;
    On(m_TotalFlexibleSize, axis) = totalFlexible;
}

float LayoutGroup::PaddingOnAxis(int32_t axis)
{
    return float(axis == 0 ? m_Padding->get_horizontal() : m_Padding->get_vertical());
}

float LayoutGroup::GetAlignmentOnAxis(int32_t axis)
{
    // The value is a cell number in a 3 by 3 table: the remainder gives the column and the
    // quotient the row. For 5, the column is 2 and the row 1, so the result is 1 horizontally and
    // 0.5 vertically.
    return axis == 0 ? float(m_ChildAlignment % 3) * 0.5f : float(m_ChildAlignment / 3) * 0.5f;
}

// Shares out the space left after content and padding according to the alignment. With a width of
// 200, padding of 10 on both sides and 100 of content, the surplus is 80, so centred content
// starts at 10 + 40 = 50. Content that is too large makes the surplus negative, and centring then
// lets it overflow on both sides.
float LayoutGroup::GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding)
{
    const float requiredSpace = requiredSpaceWithoutPadding + PaddingOnAxis(axis);
    const float available = Along(get_rectTransform()->get_rect().get_size(), axis);
    const float surplus = available - requiredSpace;
    const float start = float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    return start + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos)
{
    if (rect == nullptr)
        return;
    // The size delta is not recorded as driven, because this overload passes the child's own value
    // back and leaves its size to whoever sets it.
    m_Tracker.Add(this, rect, kAnchors | (axis == 0 ? kAnchoredPositionX : kAnchoredPositionY));
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                        Along(rect->get_sizeDelta(), axis));
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size)
{
    if (rect == nullptr)
        return;
    // Here the size along the axis belongs to the group as well, so it is recorded together with
    // the position.
    m_Tracker.Add(this, rect,
                  kAnchors | (axis == 0 ? kAnchoredPositionX | kSizeDeltaX
                                              : kAnchoredPositionY | kSizeDeltaY));
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

bool LayoutGroup::get_isRootLayoutGroup()
{
    Transform* parent = get_transform()->get_parent();
    // The component test also counts a disabled group, so a group below a disabled parent group is
    // not treated as a root.
    return Object::op_Equality(parent, nullptr) ||
           !LayoutCalls::HasComponentImplementing(parent, orrery::ClassOf<ILayoutGroup>());
}

void LayoutGroup::OnEnable()
{
    UIBehaviour::OnEnable();
    SetDirty();
}

void LayoutGroup::OnDisable()
{
    m_Tracker.Clear();
    // Marks the rect directly, because SetDirty returns early for a group that is not active, and
    // the layout would then never learn that this group stopped arranging its children.
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

void LayoutGroup::OnRectTransformDimensionsChange()
{
    UIBehaviour::OnRectTransformDimensionsChange();
    // A nested group does not queue itself when its size changes, so the resizing done by a parent
    // group does not start further rebuilds from each level below.
    if (get_isRootLayoutGroup())
        SetDirty();
}

void LayoutGroup::SetDirty()
{
    if (!IsActive())
        return;
    // A rebuild cannot simply be queued while the layout is being rebuilt, so the request is
    // carried over by a coroutine.
    if (CanvasUpdateRegistry::IsRebuildingLayout())
        StartCoroutine(DelayedSetDirty(get_rectTransform()));
    else
        LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

// Static, with the rect as a parameter, so nothing of the group is read after the wait.
orrery::Enumerator LayoutGroup::DelayedSetDirty(RectTransform* rectTransform)
{
    co_yield nullptr;
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform);
}

// Horizontal or vertical group -------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Construct()
{
    m_Spacing = 0.0f;
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
    m_ChildControlWidth = true;
    m_ChildControlHeight = true;
    LayoutGroup::Construct();
}

// Supplies the sizes for both calculation and placement, which keeps the two in agreement as long
// as they pass the same flags. A child whose size is not controlled reports its size delta as both
// minimum and preferred, so it neither shrinks nor grows. A controlled child is asked through
// LayoutUtility.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int32_t axis, bool controlSize,
                                                    bool childForceExpand, float* min, float* preferred,
                                                    float* flexible)
{
    if (!controlSize)
    {
        *min = Along(child->get_sizeDelta(), axis);
        *preferred = *min;
        *flexible = 0.0f;
    }
    else
    {
        *min = LayoutUtility::GetMinSize(child, axis);
        *preferred = LayoutUtility::GetPreferredSize(child, axis);
        *flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Force expand gives each child a share of at least 1 but keeps a larger one: 0 becomes 1,
    // while 3 stays 3. For an uncontrolled child this widens its slot, not the child.
    if (childForceExpand)
        *flexible = std::max(*flexible, 1.0f);
}

// Adds up the children along the group's own direction and takes the largest across it. Padding is
// part of the minimum and preferred totals, but not of the flexible one.
void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int32_t axis, bool isVertical)
{
    const float combinedPadding = PaddingOnAxis(axis);
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool childForceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0.0f;
    // True when the axis runs across the group's direction. For a horizontal group, axis 0 gives
    // false and axis 1 gives true; for a vertical group it is the other way round.
    const bool alongOtherAxis = isVertical != (axis == 1);
    for (int32_t i = 0; i < m_RectChildren->get_Count(); ++i)
    {
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
        GetChildSizes(m_RectChildren->get_Item(i), axis, controlSize, childForceExpand, &min, &preferred, &flexible);
        if (alongOtherAxis)
        {
            // Starting from the bare padding means that an empty group still reports its padding
            // as its size.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
        else
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
    }
    // The loop added spacing after every child, including the last. Three children of 20 with
    // spacing 5 and padding 10 add up to 85, and taking one spacing off gives 80. Without children
    // nothing was added, so nothing is removed.
    if (!alongOtherAxis && m_RectChildren->get_Count() > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    // A child can report a preferred size below its minimum; the totals must not, since placement
    // interpolates from one to the other.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

// Across the direction each child is fitted to the rect on its own. Along it, the children share
// the rect using the totals stored by CalcAlongAxis, so those must be current for this axis.
void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int32_t axis, bool isVertical)
{
    const float size = Along(get_rectTransform()->get_rect().get_size(), axis);
    const bool controlSize = axis == 0 ? m_ChildControlWidth : m_ChildControlHeight;
    const bool childForceExpand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical != (axis == 1);
    if (alongOtherAxis)
    {
        const float innerSize = size - PaddingOnAxis(axis);
        for (int32_t i = 0; i < m_RectChildren->get_Count(); ++i)
        {
            RectTransform* child = m_RectChildren->get_Item(i);
            float min = 0.0f;
            float preferred = 0.0f;
            float flexible = 0.0f;
            GetChildSizes(child, axis, controlSize, childForceExpand, &min, &preferred, &flexible);
            // A child fills the inner size only if it is flexible; otherwise it stops at its
            // preferred size. With size 100 and padding 20, a child with minimum 20 and preferred
            // 50 gets 50, or 80 if flexible. A minimum of 90 wins over the inner 80 and overflows.
            const float requiredSpace = Mathf::Clamp(innerSize, min, flexible > 0.0f ? size : preferred);
            const float startOffset = GetStartOffset(axis, requiredSpace);
            // An uncontrolled child keeps its size and is aligned within the space computed for
            // it, so a child of 40 in a space of 60 moves by 10 when centred.
            if (controlSize)
                SetChildAlongAxis(child, axis, startOffset, requiredSpace);
            else
                SetChildAlongAxis(child, axis,
                                  startOffset + (requiredSpace - Along(child->get_sizeDelta(), axis)) * alignmentOnAxis);
        }
        return;
    }
    float pos = float(axis == 0 ? m_Padding->get_left() : m_Padding->get_top());
    const float totalMin = GetTotalMinSize(axis);
    const float totalPreferred = GetTotalPreferredSize(axis);
    const float totalFlexible = GetTotalFlexibleSize(axis);
    // With no flexible child to absorb the surplus, the children are aligned as one block. The
    // stored total already holds the padding, which GetStartOffset adds again, so it is taken off
    // first.
    if (totalFlexible == 0.0f && totalPreferred < size)
        pos = GetStartOffset(axis, totalPreferred - PaddingOnAxis(axis));
    // How far the children can grow from minimum towards preferred. Totals of 100 and 200 in a
    // rect of 150 give 0.5, so each child gets the midpoint of its own range. Below the total
    // minimum the value stays 0 and the children overflow. Equal totals are handled apart to avoid
    // dividing by zero.
    const float minMaxLerp = totalMin == totalPreferred ? 0.0f : Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin));
    // Space beyond the preferred total, per unit of flexibility. A rect of 260 with a preferred
    // total of 200 and a flexible total of 3 gives 20, so a child with flexible 2 grows by 40.
    const float itemFlexibleMultiplier =
        size > totalPreferred && totalFlexible > 0.0f ? (size - totalPreferred) / totalFlexible : 0.0f;
    for (int32_t i = 0; i < m_RectChildren->get_Count(); ++i)
    {
        RectTransform* child = m_RectChildren->get_Item(i);
        float min = 0.0f;
        float preferred = 0.0f;
        float flexible = 0.0f;
        GetChildSizes(child, axis, controlSize, childForceExpand, &min, &preferred, &flexible);
        const float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize)
            SetChildAlongAxis(child, axis, pos, childSize);
        else
            SetChildAlongAxis(child, axis, pos + (childSize - Along(child->get_sizeDelta(), axis)) * alignmentOnAxis);
        // Moves on by the slot, not by the child's own size, so uncontrolled children keep their
        // places in the row or column.
        pos += childSize + m_Spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal()
{
    CollectLayoutChildren();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal()
{
    CollectLayoutChildren();
    CalcAlongAxis(0, true);
}

// Grid ----------------------------------------------------------------------------

void GridLayoutGroup::Construct()
{
    m_StartCorner = Corner::UpperLeft;
    m_StartAxis = Axis::Horizontal;
    m_CellSize = Vector2(100.0f, 100.0f);
    m_Spacing = Vector2(0.0f, 0.0f);
    m_Constraint = Constraint::Flexible;
    m_ConstraintCount = 2;
    LayoutGroup::Construct();
}

void GridLayoutGroup::set_cellSize(Vector2 value)
{
    if (m_CellSize.x == value.x && m_CellSize.y == value.y)
        return;
    m_CellSize = value;
    SetDirty();
}

void GridLayoutGroup::set_spacing(Vector2 value)
{
    if (m_Spacing.x == value.x && m_Spacing.y == value.y)
        return;
    m_Spacing = value;
    SetDirty();
}

void GridLayoutGroup::set_constraintCount(int32_t value)
{
    // Clamping before the comparison means that 0 or a negative value is stored as 1, which keeps
    // it usable as a divisor in CeilCount.
    SetProperty(m_ConstraintCount, std::max(1, value));
}

// Since n cells need only n - 1 gaps, one spacing is added to the extent before dividing. With an
// extent of 320, cells of 100 and spacing 10, 330.001 / 110 gives 3. The 0.001 keeps an exact fit
// from dropping to 2 through rounding. At least one cell is reported even if it does not fit.
int32_t GridLayoutGroup::FittingCount(float extent, float padding, float cell, float spacing)
{
    // Cell and spacing can cancel out or be negative, in which case the division has no usable
    // result.
    if (cell + spacing <= 0.0f)
        return INT32_MAX;
    return std::max(1, Mathf::FloorToInt((extent - padding + spacing + 0.001f) / (cell + spacing)));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal()
{
    // The base version collects the children, so the count has to be read after it.
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int32_t count = m_RectChildren->get_Count();
    int32_t minColumns = 0;
    int32_t preferredColumns = 0;
    if (m_Constraint == Constraint::FixedColumnCount)
        minColumns = preferredColumns = m_ConstraintCount;
    else if (m_Constraint == Constraint::FixedRowCount)
        minColumns = preferredColumns = CeilCount(count, m_ConstraintCount);
    else
    {
        // A flexible grid can shrink to one column and prefers a roughly square shape: 10 children
        // give a root of about 3.16 and so 4 columns.
        minColumns = 1;
        preferredColumns = Mathf::CeilToInt(std::sqrt(float(count)));
    }
    const float padding = PaddingOnAxis(0);
    // Each column brings one spacing and the last is taken off again, so 3 columns of 100 with
    // spacing 10 need 320 plus padding. The flexible size of -1 means not set.
    SetLayoutInputForAxis(padding + (m_CellSize.x + m_Spacing.x) * float(minColumns) - m_Spacing.x,
                          padding + (m_CellSize.x + m_Spacing.x) * float(preferredColumns) - m_Spacing.x, -1.0f, 0);
}

// Minimum and preferred height are the same, because the number of rows is already fixed by the
// constraint or by the current width.
void GridLayoutGroup::CalculateLayoutInputVertical()
{
    const int32_t count = m_RectChildren->get_Count();
    int32_t rows = 0;
    if (m_Constraint == Constraint::FixedRowCount)
        rows = m_ConstraintCount;
    else if (m_Constraint == Constraint::FixedColumnCount)
        rows = CeilCount(count, m_ConstraintCount);
    else
    {
        // Cells without width fit in one column here.
        const float width = get_rectTransform()->get_rect().get_size().x;
        const int32_t fitting = FittingCount(width, PaddingOnAxis(0), m_CellSize.x, m_Spacing.x);
        const int32_t columns = fitting == INT32_MAX ? 1 : fitting;
        rows = Mathf::CeilToInt(float(count) / float(columns));
    }
    const float height = PaddingOnAxis(1) + (m_CellSize.y + m_Spacing.y) * float(rows) - m_Spacing.y;
    SetLayoutInputForAxis(height, height, -1.0f, 1);
}

// The horizontal call only fixes anchors and cell size. Positions on both axes wait for the
// vertical call, because a flexible grid needs both the width and the height to count its cells.
void GridLayoutGroup::SetCellsAlongAxis(int32_t axis)
{
    const int32_t count = m_RectChildren->get_Count();
    if (axis == 0)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            RectTransform* child = m_RectChildren->get_Item(i);
            // All driven properties are recorded here at once, including those of the vertical
            // axis that are written later.
            m_Tracker.Add(this, child,
                          kAnchors | kAnchoredPositionX | kAnchoredPositionY | kSizeDeltaX |
                              kSizeDeltaY);
            child->set_anchorMin(Vector2(0.0f, 1.0f));
            child->set_anchorMax(Vector2(0.0f, 1.0f));
            child->set_sizeDelta(m_CellSize);
        }
        return;
    }
    const Vector2 size = get_rectTransform()->get_rect().get_size();
    int32_t cellCountX = 1;
    int32_t cellCountY = 1;
    if (m_Constraint == Constraint::FixedColumnCount)
    {
        cellCountX = m_ConstraintCount;
        cellCountY = CeilCount(count, cellCountX);
    }
    else if (m_Constraint == Constraint::FixedRowCount)
    {
        cellCountY = m_ConstraintCount;
        cellCountX = CeilCount(count, cellCountY);
    }
    else
    {
        // Either count can be INT32_MAX here; the clamps below bring it down to what the children
        // can use.
        cellCountX = FittingCount(size.x, PaddingOnAxis(0), m_CellSize.x, m_Spacing.x);
        cellCountY = FittingCount(size.y, PaddingOnAxis(1), m_CellSize.y, m_Spacing.y);
    }
    // The corner value holds two bits of position: the remainder is 1 for the right side and the
    // quotient is 1 for the lower side. LowerLeft, 2, gives 0 and 1.
    const int32_t cornerX = int32_t(m_StartCorner) % 2;
    const int32_t cornerY = int32_t(m_StartCorner) / 2;
    int32_t cellsPerMainAxis = 0;
    int32_t actualCellCountX = 0;
    int32_t actualCellCountY = 0;
    if (m_StartAxis == Axis::Horizontal)
    {
        // Only cells in use count towards the aligned block. Five children in 2 fixed columns give
        // 3 rows, and the clamps leave 2 by 3. A single child would give 1 by 1, so it is aligned
        // by itself and not as part of an empty row.
        cellsPerMainAxis = cellCountX;
        actualCellCountX = Mathf::Clamp(cellCountX, 1, count);
        actualCellCountY = Mathf::Clamp(cellCountY, 1, Mathf::CeilToInt(float(count) / float(cellsPerMainAxis)));
    }
    else
    {
        cellsPerMainAxis = cellCountY;
        actualCellCountY = Mathf::Clamp(cellCountY, 1, count);
        actualCellCountX = Mathf::Clamp(cellCountX, 1, Mathf::CeilToInt(float(count) / float(cellsPerMainAxis)));
    }
    const Vector2 requiredSpace(
        float(actualCellCountX) * m_CellSize.x + float(actualCellCountX - 1) * m_Spacing.x,
        float(actualCellCountY) * m_CellSize.y + float(actualCellCountY - 1) * m_Spacing.y);
    const Vector2 startOffset(GetStartOffset(0, requiredSpace.x), GetStartOffset(1, requiredSpace.y));
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t positionX = 0;
        int32_t positionY = 0;
        if (m_StartAxis == Axis::Horizontal)
        {
            // The remainder runs along the start axis and the quotient counts the finished lines.
            // With 2 cells per row, child 4 lands in column 0 of row 2.
            positionX = i % cellsPerMainAxis;
            positionY = i / cellsPerMainAxis;
        }
        else
        {
            positionX = i / cellsPerMainAxis;
            positionY = i % cellsPerMainAxis;
        }
        // Starting from the right or lower side mirrors the index within the used cells. In a 2 by
        // 3 block, child 4 at column 0, row 2 moves to column 1, row 0 for the lower right corner.
        if (cornerX == 1)
            positionX = actualCellCountX - 1 - positionX;
        if (cornerY == 1)
            positionY = actualCellCountY - 1 - positionY;
        RectTransform* child = m_RectChildren->get_Item(i);
        // Positions step by cell plus spacing: with a start of 10, cells of 100 and spacing 5,
        // column 2 begins at 220.
        SetChildAlongAxis(child, 0, startOffset.x + (m_CellSize.x + m_Spacing.x) * float(positionX), m_CellSize.x);
        SetChildAlongAxis(child, 1, startOffset.y + (m_CellSize.y + m_Spacing.y) * float(positionY), m_CellSize.y);
    }
}
}
