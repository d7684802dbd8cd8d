/*
 * Splits layout into calculate and set calls for each axis, which the derived groups override.
 * Calculating stores totals in the base, the size getters report those totals to an outer layout,
 * and setting places the collected children. CalculateLayoutInputHorizontal must run before the
 * other three, because it fills the child list they share. Property setters go through SetDirty
 * when a value changes, so the new value takes effect in a later layout pass.
 */
#pragma once

// The layout groups (namespace FenraEngine.UI): LayoutGroup, the base that
// collects the children taking part, reports their totals as its own layout
// sizes and places them; HorizontalLayoutGroup and VerticalLayoutGroup lay
// the children out in one row or column (HorizontalOrVerticalLayoutGroup);
// GridLayoutGroup in fixed-size cells.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/GUIStateObjects.h"
#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine::UI
{
class LayoutGroup : public EventSystems::UIBehaviour
{
public:
    // Not virtual: a derived Construct sets its own fields and then calls the one of its base, so
    // the most derived version has to be the one called.
    void Construct();

    // Hands out the stored object itself. Changing its fields does not pass through set_padding,
    // so nothing here queues a rebuild for it.
    RectOffset* get_padding() { return m_Padding; }
    void set_padding(RectOffset* value);
    // 0 upper left .. 8 lower right, row by row.
    int32_t get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(int32_t value);
    RectTransform* get_rectTransform();
    orrery::List<RectTransform*>* get_rectChildren() { return m_RectChildren; }

    // An override must still collect the children, either through this version or by calling
    // CollectLayoutChildren, or the group works from the list of an earlier pass.
    virtual void CalculateLayoutInputHorizontal() { CollectLayoutChildren(); }
    virtual void CalculateLayoutInputVertical() {}
    virtual void SetLayoutHorizontal() {}
    virtual void SetLayoutVertical() {}
    // The six size getters compute nothing. They return what the last calculation stored for the
    // axis, so they are out of date until the calculation has run again.
    float get_minWidth() { return GetTotalMinSize(0); }
    float get_preferredWidth() { return GetTotalPreferredSize(0); }
    float get_flexibleWidth() { return GetTotalFlexibleSize(0); }
    float get_minHeight() { return GetTotalMinSize(1); }
    float get_preferredHeight() { return GetTotalPreferredSize(1); }
    float get_flexibleHeight() { return GetTotalFlexibleSize(1); }
    int32_t get_layoutPriority() { return 0; }

    void OnEnable() override;
    void OnDisable() override;
    // An animation writes the fields without using the setters, so their change test never runs
    // and the layout is queued unconditionally.
    void OnDidApplyAnimationProperties() override { SetDirty(); }
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() { SetDirty(); }
    // No parent, or a parent without any layout group.
    bool get_isRootLayoutGroup();

    RectOffset* m_Padding;
    // Column plus three times the row, which GetAlignmentOnAxis takes apart again.
    int32_t m_ChildAlignment;
    RectTransform* m_Rect;
    DrivenRectTransformTracker m_Tracker;
    // In the three totals x belongs to axis 0 and y to axis 1. Minimum and preferred include the
    // padding.
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    // Filled during the horizontal calculation and read by all later steps of the same pass; it is
    // not updated when children change in between.
    orrery::List<RectTransform*>* m_RectChildren;

protected:
    // The children active in the hierarchy and not ignoring layout, in child order.
    void CollectLayoutChildren();
    float GetTotalMinSize(int32_t axis);
    float GetTotalPreferredSize(int32_t axis);
    float GetTotalFlexibleSize(int32_t axis);
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // 0, 0.5 or 1 along the axis.
    float GetAlignmentOnAxis(int32_t axis);
    // Where children needing `requiredSpaceWithoutPadding` start, after the padding and alignment.
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    // Left or top edge at `pos` from the parent's; the child's size delta kept.
    void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos);
    // Use this overload when the group decides the child's size; it also records the size delta as
    // driven.
    void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size);
    // Queues the layout when active; from inside a layout pass, on the next frame.
    void SetDirty();
    // Assigns before calling SetDirty, so the queued work sees the new value. Setting an equal
    // value is free, which lets callers write properties repeatedly without causing rebuilds. The
    // type needs operator==, and GridLayoutGroup compares its Vector2 values by hand instead.
    template<class T>
    void SetProperty(T& currentValue, T newValue)
    {
        if (currentValue == newValue)
            return;
        currentValue = newValue;
        SetDirty();
    }
    static orrery::Enumerator DelayedSetDirty(RectTransform* rectTransform);
    float PaddingOnAxis(int32_t axis);
};

// Holds the whole algorithm for rows and columns. The two derived classes differ only in the
// isVertical flag they pass, which decides on which axis children are lined up and on which they
// are fitted one by one.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup
{
public:
    void Construct();

    float get_spacing() { return m_Spacing; }
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    bool get_childForceExpandWidth() { return m_ChildForceExpandWidth; }
    void set_childForceExpandWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    bool get_childForceExpandHeight() { return m_ChildForceExpandHeight; }
    void set_childForceExpandHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }
    bool get_childControlWidth() { return m_ChildControlWidth; }
    void set_childControlWidth(bool value) { SetProperty(m_ChildControlWidth, value); }
    bool get_childControlHeight() { return m_ChildControlHeight; }
    void set_childControlHeight(bool value) { SetProperty(m_ChildControlHeight, value); }

    float m_Spacing;
    // Force expand enlarges the slot a child gets, while child control decides whether the child
    // is resized to it. With expansion on and control off, children are spread out at their own
    // size.
    bool m_ChildForceExpandWidth;
    bool m_ChildForceExpandHeight;
    bool m_ChildControlWidth;
    bool m_ChildControlHeight;

protected:
    // The isVertical flag must match the one given to SetChildrenAlongAxis, or totals made by
    // adding would be used as if they were maximums.
    void CalcAlongAxis(int32_t axis, bool isVertical);
    void SetChildrenAlongAxis(int32_t axis, bool isVertical);
    // Static, since everything it depends on is passed in; the three results are written through
    // the pointers and must not be null.
    static void GetChildSizes(RectTransform* child, int32_t axis, bool controlSize, bool childForceExpand, float* min,
                              float* preferred, float* flexible);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    void CalculateLayoutInputHorizontal() override;
    // The child list is reused from the horizontal calculation, so only the totals are computed
    // here.
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup
{
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Gives every child the same cell size and ignores the children's own layout sizes. The constraint
// fixes the columns or the rows, or leaves both to the space available.
class GridLayoutGroup : public LayoutGroup
{
public:
    // The numbers matter: the code takes the horizontal side from value % 2 and the vertical side
    // from value / 2, so the order cannot be changed freely.
    enum class Corner : int32_t
    {
        UpperLeft = 0,
        UpperRight = 1,
        LowerLeft = 2,
        LowerRight = 3,
    };
    // The direction in which a line of cells is filled before the next line begins.
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    enum class Constraint : int32_t
    {
        Flexible = 0,
        FixedColumnCount = 1,
        FixedRowCount = 2,
    };

    void Construct();

    Corner get_startCorner() { return m_StartCorner; }
    void set_startCorner(Corner value) { SetProperty(m_StartCorner, value); }
    Axis get_startAxis() { return m_StartAxis; }
    void set_startAxis(Axis value) { SetProperty(m_StartAxis, value); }
    Vector2 get_cellSize() { return m_CellSize; }
    void set_cellSize(Vector2 value);
    Vector2 get_spacing() { return m_Spacing; }
    void set_spacing(Vector2 value);
    Constraint get_constraint() { return m_Constraint; }
    void set_constraint(Constraint value) { SetProperty(m_Constraint, value); }
    int32_t get_constraintCount() { return m_ConstraintCount; }
    // At least 1.
    void set_constraintCount(int32_t value);

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    // Sets size and anchors only, so children are not at their final places until
    // SetLayoutVertical has run.
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }

    Corner m_StartCorner;
    Axis m_StartAxis;
    Vector2 m_CellSize;
    Vector2 m_Spacing;
    Constraint m_Constraint;
    // Used as a divisor under a fixed constraint, and not read at all under Flexible.
    int32_t m_ConstraintCount;

private:
    void SetCellsAlongAxis(int32_t axis);
    // Columns that fit the width; the largest int for cells without extent.
    int32_t FittingCount(float extent, float padding, float cell, float spacing);
};
}
