#pragma once

// A particle property that is a colour: one colour, a gradient over the
// particle's normalized age, a colour between two picked by the particle's
// random value, a colour between two gradients, or a gradient sampled at the
// random value.

#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Serialization/MathTransfers.h"

enum MinMaxGradientState : uint16_t
{
    kMinMaxGradientColor = 0,
    kMinMaxGradientGradient = 1,
    kMinMaxGradientTwoColors = 2,
    kMinMaxGradientTwoGradients = 3,
    kMinMaxGradientRandomColor = 4,
};

class MinMaxGradient
{
public:
    MinMaxGradientState GetState() const { return MinMaxGradientState(m_State); }
    void SetState(MinMaxGradientState state) { m_State = state; }
    void SetColor(const ColorRGBAf& color)
    {
        m_State = kMinMaxGradientColor;
        m_MaxColor = color;
    }
    const ColorRGBAf& GetMaxColor() const { return m_MaxColor; }
    const ColorRGBAf& GetMinColor() const { return m_MinColor; }
    ColorRGBAf& EditMinColor() { return m_MinColor; }
    ColorRGBAf& EditMaxColor() { return m_MaxColor; }
    void SetTwoColors(const ColorRGBAf& minimum, const ColorRGBAf& maximum);
    // A script's gradient: the mode and what it uses (null gradients become
    // two white keys); false, changing nothing, for an unknown mode.
    bool SetFromScript(int32_t mode, const Gradient* minGradient, const Gradient* maxGradient, const ColorRGBAf& minColor,
                       const ColorRGBAf& maxColor);
    Gradient& EditMaxGradient() { return m_MaxGradient; }
    const Gradient& GetMaxGradient() const { return m_MaxGradient; }
    const Gradient& GetMinGradient() const { return m_MinGradient; }
    Gradient& EditMinGradient() { return m_MinGradient; }

    // The colours of four particles at normalized ages t with random values r.
    void Evaluate4(const float t[4], const float r[4], ColorRGBA32 out[4]) const;

    static const char* GetTypeString() { return "MinMaxGradient"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    Gradient m_MinGradient;
    Gradient m_MaxGradient;
    ColorRGBAf m_MinColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBAf m_MaxColor{1.0f, 1.0f, 1.0f, 1.0f};
    uint16_t m_State = kMinMaxGradientColor;
};

template<typename TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    if constexpr (requires { transfer.SetVersion(2); })
        transfer.SetVersion(2);
    transfer.Transfer(m_State, "minMaxState");
    transfer.Align();
    bool packedColors = false;
    if constexpr (requires { transfer.IsVersionAtMost(1); })
    {
        packedColors = transfer.IsVersionAtMost(1);
        if (packedColors)
        {
            // Version 1 kept the two colours as 32-bit colours.
            PackedColorRGBA low, high;
            if (transfer.TransferIfPresent(low, "minColor"))
                m_MinColor = low.ToFloat();
            if (transfer.TransferIfPresent(high, "maxColor"))
                m_MaxColor = high.ToFloat();
        }
    }
    if (!packedColors)
    {
        transfer.Transfer(m_MinColor, "minColor");
        transfer.Transfer(m_MaxColor, "maxColor");
    }
    transfer.Transfer(m_MaxGradient, "maxGradient");
    transfer.Transfer(m_MinGradient, "minGradient");
    if constexpr (TransferFunction::IsReading())
        if (m_State > kMinMaxGradientRandomColor)
            m_State = kMinMaxGradientColor;
}
