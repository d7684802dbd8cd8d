#pragma once

// The base of every particle module: its enabled flag, serialized first in
// each module's record ("enabled", then alignment to 4), and the clamps that
// module settings take after every transfer and every scripted or animated
// write. Settings are never refused, only held to their ranges.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "Runtime/Particles/MinMaxCurve.h"

class ParticleSystemModule
{
public:
    virtual ~ParticleSystemModule() = default;

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

protected:
    template<typename TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

    bool m_Enabled = false;
};

// The limits module settings are held to. A NaN takes the lower end.
inline float ClampFloat(float value, float low, float high)
{
    return value >= low ? std::min(value, high) : low;
}
inline float ClampNonNegative(float value)
{
    return ClampFloat(value, 0.0f, std::numeric_limits<float>::infinity());
}
inline float ClampUnit(float value)
{
    return ClampFloat(value, 0.0f, 1.0f);
}
inline constexpr float kCurveLimit = 100000.0f;
inline void ClampCurveNonNegative(MinMaxCurve& curve)
{
    curve.ClampConstants(0.0f, std::numeric_limits<float>::infinity());
}
inline void ClampCurve0To100000(MinMaxCurve& curve)
{
    curve.ClampConstants(0.0f, kCurveLimit);
}
inline void ClampCurveSigned100000(MinMaxCurve& curve)
{
    curve.ClampConstants(-kCurveLimit, kCurveLimit);
}
inline void ClampCurve01(MinMaxCurve& curve)
{
    curve.ClampConstants(0.0f, 1.0f);
}

// A bool written through a binding: true outside [-0.001, 0.001].
inline bool BindingValueToBool(float value)
{
    return value < -0.001f || value > 0.001f;
}
