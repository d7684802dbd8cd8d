#pragma once

// FenraEngine.UI.Scrollbar: a position between 0 and 1 shown as a handle in
// its track (the handle's parent), with the handle's length as the visible
// fraction; dragged by the handle, paged by holding the pointer on the track,
// optionally stepped; every change announced with the stepped value.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/Coroutine.h"
#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Core/RectTransform.h"
#include "Runtime/Export/Core/YieldInstructions.h"
#include "Runtime/Export/Graphics/GUIStateObjects.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/EventData.h"
#include "Runtime/UI/Managed/Selectable.h"

namespace FenraEngine::UI
{
class ScrollEvent : public Events::FenraEvent<float>
{
};

class Scrollbar : public Selectable
{
public:
    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3,
    };
    enum class Axis : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    void Construct();

    RectTransform* get_handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    // The stored value on the step grid.
    float get_value();
    void set_value(float value) { Set(value, true); }
    float get_size() { return m_Size; }
    void set_size(float value);
    int32_t get_numberOfSteps() { return m_NumberOfSteps; }
    void set_numberOfSteps(int32_t value);
    ScrollEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(ScrollEvent* value) { m_OnValueChanged = value; }
    // 1 / (steps - 1) with steps, else 0.1.
    float get_stepSize();
    Axis get_axis();
    bool get_reverseValue();

    void Set(float input) { Set(input, true); }
    // Stores the value clamped; places the handle and announces it when the stepped value moved.
    virtual void Set(float input, bool sendCallback);
    void SetDirection(Direction direction, bool includeRectLayouts);

    // The canvas element: nothing to rebuild.
    virtual void Rebuild(CanvasUpdate) {}
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}

    virtual void OnPointerDown(EventSystems::PointerEventData* eventData);
    virtual void OnPointerUp(EventSystems::PointerEventData* eventData);
    virtual void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData);
    virtual void OnBeginDrag(EventSystems::PointerEventData* eventData);
    virtual void OnDrag(EventSystems::PointerEventData* eventData);
    // Arrows along the axis step the value (unless a neighbour lies that way); others navigate.
    void OnMove(EventSystems::AxisEventData* eventData) override;
    // With automatic navigation, no neighbour along the scrollbar's own axis.
    Selectable* FindNeighbourLeft() override;
    Selectable* FindNeighbourRight() override;
    Selectable* FindNeighbourUp() override;
    Selectable* FindNeighbourDown() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    RectTransform* m_HandleRect;
    Direction m_Direction;
    float m_Value;
    float m_Size;
    int32_t m_NumberOfSteps;
    ScrollEvent* m_OnValueChanged;
    RectTransform* m_ContainerRect;
    Vector2 m_Offset;
    DrivenRectTransformTracker m_Tracker;
    Coroutine* m_PointerDownRepeat;
    bool isPointerDownAndNotDragging;

protected:
    bool MayDrag(EventSystems::PointerEventData* eventData);
    void UpdateVisuals();
    void UpdateCachedReferences();
    void UpdateDrag(EventSystems::PointerEventData* eventData);
    // One page towards the pointer per frame while it is held on the track.
    static orrery::Enumerator ClickRepeat(Scrollbar* scrollbar, EventSystems::PointerEventData* eventData);
    float SteppedValue(float raw);
};
}
