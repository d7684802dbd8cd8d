#pragma once

// FenraEngine.UI.Slider: a selectable holding a value between its ends,
// whole when asked, shown by driving the anchors of a fill rect and of a
// handle rect (or the fill amount of a filled image). The value follows
// primary-pointer drags, jumps to a press on the track, steps on moves
// along its axis and changes from code.

#include "Runtime/Export/Core/Events/FenraEvent.h"
#include "Runtime/Export/Graphics/GUIStateObjects.h"
#include "Runtime/UI/Managed/CanvasUpdateRegistry.h"
#include "Runtime/UI/Managed/Selectable.h"

namespace FenraEngine::UI
{
class SliderEvent : public Events::FenraEvent<float>
{
};

class Slider : public Selectable
{
public:
    enum class Direction : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        BottomToTop = 2,
        TopToBottom = 3
    };

    void Construct();

    RectTransform* get_fillRect() { return m_FillRect; }
    void set_fillRect(RectTransform* value);
    RectTransform* get_handleRect() { return m_HandleRect; }
    void set_handleRect(RectTransform* value);
    Direction get_direction() { return m_Direction; }
    void set_direction(Direction value);
    float get_minValue() { return m_MinValue; }
    // Re-clamps the value (which may raise the event).
    void set_minValue(float value);
    float get_maxValue() { return m_MaxValue; }
    void set_maxValue(float value);
    bool get_wholeNumbers() { return m_WholeNumbers; }
    void set_wholeNumbers(bool value);
    // Rounded half to even when whole numbers are on.
    virtual float get_value();
    virtual void set_value(float value) { Set(value, true); }
    float get_normalizedValue();
    void set_normalizedValue(float value);
    SliderEvent* get_onValueChanged() { return m_OnValueChanged; }
    void set_onValueChanged(SliderEvent* value) { m_OnValueChanged = value; }
    // 1 for whole numbers, else a tenth of the range.
    float get_stepSize();
    void Set(float input) { Set(input, true); }
    virtual void Set(float input, bool sendCallback);
    void SetDirection(Direction direction, bool includeRectLayouts);

    virtual void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    virtual void OnDrag(EventSystems::PointerEventData* eventData);
    virtual void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData);
    void OnMove(EventSystems::AxisEventData* eventData) override;
    // Along the axis an automatic navigation finds no neighbour: moves step the value.
    Selectable* FindNeighbourLeft() override;
    Selectable* FindNeighbourRight() override;
    Selectable* FindNeighbourUp() override;
    Selectable* FindNeighbourDown() override;

    // The canvas element: nothing to rebuild.
    virtual void Rebuild(CanvasUpdate) {}
    virtual void LayoutComplete() {}
    virtual void GraphicUpdateComplete() {}

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnDidApplyAnimationProperties() override;

    RectTransform* m_FillRect;
    RectTransform* m_HandleRect;
    Direction m_Direction;
    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;
    SliderEvent* m_OnValueChanged;
    Image* m_FillImage;
    Transform* m_FillTransform;
    RectTransform* m_FillContainerRect;
    Transform* m_HandleTransform;
    RectTransform* m_HandleContainerRect;
    Vector2 m_Offset;
    DrivenRectTransformTracker m_Tracker;

private:
    int32_t get_axis() { return m_Direction == Direction::LeftToRight || m_Direction == Direction::RightToLeft ? 0 : 1; }
    bool get_reverseValue() { return m_Direction == Direction::RightToLeft || m_Direction == Direction::TopToBottom; }
    float ClampValue(float input);
    void RefreshCachedParts();
    void ApplyValueToRects();
    bool CanDrag(EventSystems::PointerEventData* eventData);
    void DragToPointer(EventSystems::PointerEventData* eventData, Camera* camera);
};
}
