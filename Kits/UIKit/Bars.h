#pragma once

// FenraUI.ProgressBar: a value from 0 to 1 shown by a foreground widget,
// filled (a filled atlas sprite's fill amount) or sized along its direction
// from the size it had at start; an optional thumb sits at the value's edge.
// FenraUI.Slider: a progress bar that a pointer sets by pressing or dragging
// over it. FenraUI.ScrollBar: the foreground is a bar of `barSize` of the
// length, moved along it by the value; dragging it scrolls.

#include <cstdint>

#include "Kits/UIKit/Events.h"
#include "Kits/UIKit/Widget.h"

namespace FenraUI
{
enum class BarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

class ProgressBar : public FenraEngine::ScriptBehaviour
{
public:
    Widget* foreground;
    FenraEngine::Transform* thumb;
    // BarDirection.
    int32_t fillDirection;
    // More than 1: the value snaps to that many evenly spaced steps.
    int32_t numberOfSteps;
    float rawValue;
    EventCallbackList* onChange;

    void Start();
    float get_value();
    // Clamped to 0..1; a change redraws and runs the change callbacks.
    void set_value(float value);
    void ForceUpdate();
    static ProgressBar* get_current();

    struct Statics
    {
        ProgressBar* s_Current;
    };

    FenraEngine::Vector2 m_FullSize;
    FenraEngine::Vector3 m_StartPosition;
    bool m_Measured;

protected:
    bool IsHorizontal() const { return fillDirection <= 1; }
    bool IsReversed() const { return fillDirection == 1 || fillDirection == 3; }
    void Measure();
    // The value at the screen point along the full foreground rectangle, 0..1.
    float ValueAt(FenraEngine::Vector2 screenPoint);
    virtual void Show(float value);
};

class Slider : public ProgressBar
{
public:
    void OnPress(bool pressed);
    void OnDrag(FenraEngine::Vector2 delta);
    // A controller's sideways push while selected: the value moves by the push along the slider.
    void OnPan(FenraEngine::Vector2 delta);
};

class ScrollBar : public ProgressBar
{
public:
    // The bar's share of the length, 0..1.
    float barSize;

    void Construct();
    float get_barSize() { return barSize; }
    void set_barSize(float value);
    void OnDrag(FenraEngine::Vector2 delta);

protected:
    void Show(float value) override;
};
}
