#include "Runtime/Particles/MinMaxGradient.h"

namespace
{
// The byte lerp of two colours by the fraction r, with 8-bit weights.
ColorRGBA32 LerpBytes(ColorRGBA32 from, ColorRGBA32 to, float r)
{
    const uint32_t f = uint32_t(r * 255.0f);
    ColorRGBA32 result;
    for (int channel = 0; channel < 4; ++channel)
        result[channel] = uint8_t((from[channel] * (255u - f) + to[channel] * f + 128u) >> 8);
    return result;
}
}

void MinMaxGradient::SetTwoColors(const ColorRGBAf& minimum, const ColorRGBAf& maximum)
{
    m_State = kMinMaxGradientTwoColors;
    m_MinColor = minimum;
    m_MaxColor = maximum;
}

void MinMaxGradient::Evaluate4(const float t[4], const float r[4], ColorRGBA32 out[4]) const
{
    switch (m_State)
    {
    case kMinMaxGradientGradient:
        GradientEvaluateRGBA32ByMode(m_MaxGradient, t, out);
        break;
    case kMinMaxGradientRandomColor:
        GradientEvaluateRGBA32ByMode(m_MaxGradient, r, out);
        break;
    case kMinMaxGradientTwoColors:
        for (int i = 0; i < 4; ++i)
            out[i] = LerpBytes(ColorRGBAfToRGBA32(m_MinColor), ColorRGBAfToRGBA32(m_MaxColor), r[i]);
        break;
    case kMinMaxGradientTwoGradients:
    {
        ColorRGBA32 low[4];
        GradientEvaluateRGBA32ByMode(m_MinGradient, t, low);
        GradientEvaluateRGBA32ByMode(m_MaxGradient, t, out);
        for (int i = 0; i < 4; ++i)
            out[i] = LerpBytes(low[i], out[i], r[i]);
        break;
    }
    default:
        for (int i = 0; i < 4; ++i)
            out[i] = ColorRGBAfToRGBA32(m_MaxColor);
        break;
    }
}
