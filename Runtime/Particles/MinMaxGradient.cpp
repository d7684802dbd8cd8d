/*
 * Turns a colour property into 32-bit colours for four particles at a time, blending in bytes
 * where the state names two colours or two gradients. t chooses the place in a gradient and r the
 * blend between minimum and maximum, except in the random colour state, where r chooses the place.
 * SetFromScript replaces only the members that its mode reads.
 */
#include "Runtime/Particles/MinMaxGradient.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The byte lerp of two colours by the fraction r: from + ((to - from) f + 128) / 256 with f = 255 r,
// so that equal channels stay as they are.
ColorRGBA32 LerpBytes(ColorRGBA32 from, ColorRGBA32 to, float r)
{
    const int32_t f = int32_t(r * 255.0f);
    ColorRGBA32 result;
    for (int channel = 0; channel < 4; ++channel)
    {
        const int32_t difference = int32_t(to[channel]) - int32_t(from[channel]);
        // The difference is signed so that a channel can also fall, and the shift rounds down. At
        // r = 0.5, f is 127: from 0 to 200 gives 25528 >> 8 = 99, and from 200 to 0 adds -99 to
        // give 101.
        result[channel] = uint8_t(int32_t(from[channel]) + ((difference * f + 128) >> 8));
    }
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
        // Sampled at r instead of t, so the colour does not change with age.
        GradientEvaluateRGBA32ByMode(m_MaxGradient, r, out);
        break;
    case kMinMaxGradientTwoColors:
        for (int i = 0; i < 4; ++i)
            out[i] = LerpBytes(ColorRGBAfToRGBA32(m_MinColor), ColorRGBAfToRGBA32(m_MaxColor), r[i]);
        break;
    case kMinMaxGradientTwoGradients:
    {
        // out first receives the maximum gradient's colours and is then blended in place, so only
        // the minimum's need a buffer.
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

bool MinMaxGradient::SetFromScript(int32_t mode, const Gradient* minGradient, const Gradient* maxGradient,
                                   const ColorRGBAf& minColor, const ColorRGBAf& maxColor)
{
    // Rejected before anything is written, so a failed call keeps the old state and colours.
    if (mode < kMinMaxGradientColor || mode > kMinMaxGradientRandomColor)
    {
        ErrorString(FormatString("A MinMaxGradient of mode %d is not one of the modes 0 to 4", mode));
        return false;
    }
    m_State = uint16_t(mode);
    switch (mode)
    {
    case kMinMaxGradientTwoGradients:
        m_MinGradient = minGradient != nullptr ? *minGradient : Gradient();
        m_MaxGradient = maxGradient != nullptr ? *maxGradient : Gradient();
        break;
    case kMinMaxGradientGradient:
    case kMinMaxGradientRandomColor:
        m_MaxGradient = maxGradient != nullptr ? *maxGradient : Gradient();
        break;
    case kMinMaxGradientTwoColors:
        m_MinColor = minColor;
        m_MaxColor = maxColor;
        break;
    default:
        m_MaxColor = maxColor;
        break;
    }
    return true;
}
