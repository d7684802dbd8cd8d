#pragma once

// FenraEngine.UI.Slider: a value kept between its ends, whole when asked.

#include "Runtime/UI/Managed/Selectable.h"

namespace FenraEngine::UI
{
class Slider : public Selectable
{
public:
    void Construct();

    // Rounded half to even when whole numbers are on.
    float get_value();
    // Clamped to the ends and rounded when whole numbers are on.
    void set_value(float value);
    float get_minValue() { return m_MinValue; }
    float get_maxValue() { return m_MaxValue; }
    bool get_wholeNumbers() { return m_WholeNumbers; }

    float m_MinValue;
    float m_MaxValue;
    bool m_WholeNumbers;
    float m_Value;

private:
    float ClampValue(float value);
};
}
