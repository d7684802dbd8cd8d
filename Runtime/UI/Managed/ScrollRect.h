/*
 * Keeps the scroll state as plain fields that input handlers, layout callbacks and the per-frame
 * step read and write in turn. Construct comes first, then OnEnable hooks up the scrollbars and
 * asks for a rebuild. Drags and wheel steps change the content position at once, while LateUpdate
 * handles movement over time and sends the change event. Bounds and normalized positions are
 * derived from the rects again on demand, so the content's own transform remains the source of
 * truth.
 */
#pragma once

// FenraEngine.UI.ScrollRect: moves a content rect behind a view by dragging,
// the scroll wheel or two optional scrollbars; holds the content inside the
// view elastically, by clamping or not at all; keeps moving after a drag
// with a decaying velocity; reports its normalized position, keeps its
// scrollbars in step and can hide them and give their room to the view.

#include <cstdint>

#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/Rect.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Graphics/GUIStateObjects.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/EventData.h"
#include "Runtime/UI/Managed/Scrollbar.h"
#include "Runtime/UI/Managed/UIBehaviour.h"

namespace FenraEngine::UI
{
// LateUpdate invokes it with the normalized position, x and y in one vector.
class ScrollRectEvent : public Events::FenraEvent<Vector2>
{
};

class ScrollRect : public EventSystems::UIBehaviour
{
public:
    enum class MovementType : int32_t
    {
        // The correcting offset is zero in this mode, so nothing brings the content back once it
        // has left the view.
        Unrestricted = 0,
        // Dragging past an edge meets growing resistance, and LateUpdate springs the content back
        // once the drag ends.
        Elastic = 1,
        // Drag, wheel and glide moves are cut off at the edge before they are applied.
        Clamped = 2,
    };
    enum class ScrollbarVisibility : int32_t
    {
        // Shown whenever its axis is enabled, even if the content fits.
        Permanent = 0,
        // Shown only while the content is larger than the view on that axis; outside play mode
        // that counts as true.
        AutoHide = 1,
        // Also lets the view grow into the room of a hidden scrollbar. This needs the view and the
        // assigned scrollbars to be direct children of this object; otherwise it behaves like
        // AutoHide.
        AutoHideAndExpandViewport = 2,
    };

    // Must run before the first measurement, because GetBounds reads the corner buffer created
    // here without a null test.
    void Construct();

    RectTransform* get_content() { return m_Content; }
    void set_content(RectTransform* value) { m_Content = value; }
    bool get_horizontal() { return m_Horizontal; }
    void set_horizontal(bool value) { m_Horizontal = value; }
    bool get_vertical() { return m_Vertical; }
    void set_vertical(bool value) { m_Vertical = value; }
    MovementType get_movementType() { return m_MovementType; }
    void set_movementType(MovementType value) { m_MovementType = value; }
    float get_elasticity() { return m_Elasticity; }
    void set_elasticity(float value) { m_Elasticity = value; }
    bool get_inertia() { return m_Inertia; }
    void set_inertia(bool value) { m_Inertia = value; }
    float get_decelerationRate() { return m_DecelerationRate; }
    void set_decelerationRate(float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() { return m_ScrollSensitivity; }
    void set_scrollSensitivity(float value) { m_ScrollSensitivity = value; }
    RectTransform* get_viewport() { return m_Viewport; }
    void set_viewport(RectTransform* value);
    Scrollbar* get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* get_verticalScrollbar() { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    ScrollbarVisibility get_horizontalScrollbarVisibility() { return m_HorizontalScrollbarVisibility; }
    void set_horizontalScrollbarVisibility(ScrollbarVisibility value);
    ScrollbarVisibility get_verticalScrollbarVisibility() { return m_VerticalScrollbarVisibility; }
    void set_verticalScrollbarVisibility(ScrollbarVisibility value);
    float get_horizontalScrollbarSpacing() { return m_HorizontalScrollbarSpacing; }
    void set_horizontalScrollbarSpacing(float value);
    float get_verticalScrollbarSpacing() { return m_VerticalScrollbarSpacing; }
    void set_verticalScrollbarSpacing(float value);
    ScrollRectEvent* get_onValueChanged() { return m_OnValueChanged; }
    // The value must not be null, since LateUpdate invokes the event without testing it.
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    Vector2 get_velocity() { return m_Velocity; }
    void set_velocity(Vector2 value) { m_Velocity = value; }
    // The viewport, or the scroll rect's own rect; cached.
    RectTransform* get_viewRect();
    RectTransform* get_rectTransform();
    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // This and the vertical twin below are looked up by name as scrollbar listeners, so the name
    // and the single float parameter must stay as they are.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    virtual void SetContentAnchoredPosition(Vector2 position);
    virtual void SetNormalizedPosition(float value, int32_t axis);
    // Ends a glide only. Content that is overstretched still springs back, because LateUpdate also
    // acts on the offset.
    void StopMovement() { m_Velocity = Vector2(0.0f, 0.0f); }
    bool IsActive() override;

    // Drag and wheel input.
    virtual void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData);
    virtual void OnBeginDrag(EventSystems::PointerEventData* eventData);
    virtual void OnDrag(EventSystems::PointerEventData* eventData);
    virtual void OnEndDrag(EventSystems::PointerEventData* eventData);
    virtual void OnScroll(EventSystems::PointerEventData* data);

    // The canvas element: cached data before layout, bounds and scrollbars after it.
    virtual void Rebuild(CanvasUpdate executing);
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}
    // The layout element: it never sizes its parent.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float get_minWidth() { return -1.0f; }
    virtual float get_preferredWidth() { return -1.0f; }
    virtual float get_flexibleWidth() { return -1.0f; }
    virtual float get_minHeight() { return -1.0f; }
    virtual float get_preferredHeight() { return -1.0f; }
    virtual float get_flexibleHeight() { return -1.0f; }
    virtual int32_t get_layoutPriority() { return -1; }
    // The layout group: fits the view and the scrollbars.
    virtual void SetLayoutHorizontal();
    virtual void SetLayoutVertical();

    void OnEnable() override;
    void OnDisable() override;
    // A new size does not change which objects are children, so marking the layout is enough.
    void OnRectTransformDimensionsChange() override { SetDirty(); }
    virtual void LateUpdate();

    RectTransform* m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    MovementType m_MovementType;
    float m_Elasticity;
    bool m_Inertia;
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    RectTransform* m_Viewport;
    Scrollbar* m_HorizontalScrollbar;
    Scrollbar* m_VerticalScrollbar;
    ScrollbarVisibility m_HorizontalScrollbarVisibility;
    ScrollbarVisibility m_VerticalScrollbarVisibility;
    // Added to the scrollbar's height when room is taken from the view. A negative value makes
    // them overlap: a height of 20 with a spacing of -3 takes 17.
    float m_HorizontalScrollbarSpacing;
    float m_VerticalScrollbarSpacing;
    ScrollRectEvent* m_OnValueChanged;
    // Cursor in the view's local space at the start of the drag; it has meaning only while a drag
    // is running.
    Vector2 m_PointerStartLocalCursor;
    Vector2 m_ContentStartPosition;
    RectTransform* m_ViewRect;
    // Held in the view's local space. RecomputeBounds enlarges small content to the view's size
    // and RecomputeBothBounds does not, so the value depends on which of them ran last.
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    // In units per second. Drags measure it, the glide reduces it, and the spring keeps its own
    // speed here between frames.
    Vector2 m_Velocity;
    bool m_Dragging;
    // State at the last report or layout pass. LateUpdate finds changes by comparing with it and
    // measures the drag velocity from it.
    Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    // Set at PostLayout and cleared by OnDisable; while it is false, EnsureLayoutHasRebuilt may
    // force a canvas update.
    bool m_HasRebuiltLayout;
    // Worked out at Prelayout and valid until the next Rebuild, like the sizes and scrollbar rects
    // below.
    bool m_HSliderExpand;
    bool m_VSliderExpand;
    float m_HSliderHeight;
    float m_VSliderWidth;
    RectTransform* m_Rect;
    RectTransform* m_HorizontalScrollbarRect;
    RectTransform* m_VerticalScrollbarRect;
    // Records the rect properties driven by this component. SetLayoutHorizontal starts it afresh,
    // and OnDisable releases them.
    DrivenRectTransformTracker m_Tracker;
    orrery::ArrayOf<Vector3>* m_Corners;

    // The displacement past an edge for an over-stretch: never more than the view size.
    static float RubberDelta(float overStretching, float viewSize);

protected:
    // Compares the stored bounds without refreshing them, so the caller has to measure first.
    bool get_hScrollingNeeded();
    bool get_vScrollingNeeded();
    void RecomputeBounds();
    Bounds GetBounds();
    Vector2 CalculateOffset(Vector2 delta);
    void UpdateScrollbars(Vector2 offset);
    void UpdateScrollbarVisibility();
    void UpdateScrollbarLayout();
    void UpdatePrevData();
    void UpdateCachedData();
    void EnsureLayoutHasRebuilt();
    void SetDirty();
    void SetDirtyCaching();

private:
    void RecomputeBothBounds();
    void AddScrollbarListener(Scrollbar* scrollbar, const char* listener);
    void RemoveScrollbarListener(Scrollbar* scrollbar, const char* listener);
    static void UpdateOneScrollbarVisibility(bool xScrollingNeeded, bool xAxisEnabled, ScrollbarVisibility visibility,
                                             Scrollbar* scrollbar);
};
}
