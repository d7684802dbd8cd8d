/*
 * Holds the style of a line and turns script values and older records into it. Widths are kept as
 * a curve scaled by one multiplier, colours as a gradient whose colour and alpha keys share one
 * array. The setters edit the first or last key in place, while the legacy path rebuilds both ends
 * from scratch. Code here that replaces or edits curve keys directly has to drop the curve's cache
 * afterwards.
 */
#include "Runtime/Graphics/Mesh/LineRenderer/LineParameters.h"

#include "Runtime/Serialization/ConvertingReadTransfer.h"

namespace
{
constexpr uint16_t kGradientEndTime = 65535;

// Clamped to 0..1 and rounded to 8 bits per channel, back as floats.
ColorRGBAf RoundTo8Bits(const ColorRGBAf& color)
{
    // Adding 0.5 before the cut to int rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128,
    // which comes back as 128 / 255, about 0.502.
    auto channel = [](float value) { return float(int(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f)) / 255.0f; };
    return ColorRGBAf(channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}
} // namespace

// Apart from the curve's label, members get their first values from ResetToDefaults, so a new
// field must be set there too.
LineParameters::LineParameters(MemLabelId label) : widthCurve(label)
{
    ResetToDefaults();
}

void LineParameters::ResetToDefaults()
{
    widthMultiplier = 1.0f;
    const Keyframe key(0.0f, 1.0f);
    // A single key of value 1 makes the width constant along the line.
    widthCurve.Assign(&key, &key + 1);
    widthCurve.InvalidateCache();
    colorGradient = Gradient();
    numCornerVertices = 0;
    numCapVertices = 0;
    alignment = kLineFaceCamera;
    textureMode = kLineStretchWhole;
    generateLightingData = false;
}

void LineParameters::CheckConsistency()
{
    // The negated test also catches NaN, for which a plain "<= 0" would be false.
    if (!(widthMultiplier > 0.0f))
        widthMultiplier = 0.0f;
    numCornerVertices = std::clamp(numCornerVertices, 0, kMaxRoundVertices);
    numCapVertices = std::clamp(numCapVertices, 0, kMaxRoundVertices);
}

// Overwrites the value of key 0 and leaves its time alone; an empty curve gets a key at time 0
// instead.
void LineParameters::SetStartWidth(float width)
{
    const float value = width / widthMultiplier;
    if (widthCurve.GetKeyCount() == 0)
        widthCurve.AddKey(Keyframe(0.0f, value));
    else
        widthCurve.EditKeys()[0].value = value;
    widthCurve.InvalidateCache();
}

void LineParameters::SetEndWidth(float width)
{
    const float value = width / widthMultiplier;
    // With fewer than two keys there is no separate end key, so one is added at time 1 and the
    // start keeps its value.
    if (widthCurve.GetKeyCount() >= 2)
    {
        widthCurve.EditKeys().back().value = value;
        widthCurve.InvalidateCache();
    }
    else
    {
        widthCurve.AddKey(Keyframe(1.0f, value));
    }
}

void LineParameters::SetWidthCurve(const AnimationCurve& curve)
{
    widthCurve.Assign(curve.GetKeys().begin(), curve.GetKeys().end());
    // Assign receives only the keys, so the wrap modes and rotation order are carried over by
    // hand.
    widthCurve.m_PreInfinity = curve.m_PreInfinity;
    widthCurve.m_PostInfinity = curve.m_PostInfinity;
    widthCurve.m_RotationOrder = curve.m_RotationOrder;
    widthCurve.InvalidateCache();
}

void LineParameters::SetStartColor(const ColorRGBAf& color)
{
    // Element 0 holds the first colour key in r, g, b and the first alpha key in a, so one write
    // sets both; the key times stay.
    colorGradient.m_Keys[0] = RoundTo8Bits(color);
}

void LineParameters::SetEndColor(const ColorRGBAf& color)
{
    Gradient& gradient = colorGradient;
    // A lone key is also the start, so a second one is opened at the end of the gradient before
    // writing, or the start colour would be lost.
    if (gradient.m_NumColorKeys <= 1)
    {
        gradient.m_NumColorKeys = 2;
        gradient.m_ColorTimes[1] = kGradientEndTime;
    }
    if (gradient.m_NumAlphaKeys <= 1)
    {
        gradient.m_NumAlphaKeys = 2;
        gradient.m_AlphaTimes[1] = kGradientEndTime;
    }
    const ColorRGBAf rounded = RoundTo8Bits(color);
    // Colour and alpha have their own key counts. With 3 colour keys and 2 alpha keys, r, g, b go
    // to element 2 and a goes to element 1.
    ColorRGBAf& lastColor = gradient.m_Keys[gradient.m_NumColorKeys - 1];
    lastColor.r = rounded.r;
    lastColor.g = rounded.g;
    lastColor.b = rounded.b;
    gradient.m_Keys[gradient.m_NumAlphaKeys - 1].a = rounded.a;
}

void LineParameters::SetLegacyWidths(float startWidth, float endWidth)
{
    const float widest = std::max(startWidth, endWidth);
    // The multiplier is at least 1, so the divisions below can't be by zero. Ends 4 and 2 give
    // multiplier 4 and keys 1 and 0.5; ends 0.5 and 0.25 give multiplier 1 and stay as they are.
    widthMultiplier = widest > 1.0f ? widest : 1.0f;
    const Keyframe keys[2] = {Keyframe(0.0f, startWidth / widthMultiplier), Keyframe(1.0f, endWidth / widthMultiplier)};
    widthCurve.Assign(keys, keys + 2);
    widthCurve.InvalidateCache();
}

// Transfer calls this after the current fields, so the values built here replace the multiplier,
// curve and gradient set before.
void LineParameters::ReadLegacyEnds(ConvertingReadTransfer& transfer)
{
    // A record without an end keeps width 1 and white for it.
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    PackedColorRGBA startColor;
    PackedColorRGBA endColor;
    transfer.Transfer(startWidth, "startWidth");
    transfer.Transfer(endWidth, "endWidth");
    transfer.Transfer(startColor, "m_StartColor");
    transfer.Transfer(endColor, "m_EndColor");

    SetLegacyWidths(startWidth, endWidth);

    const ColorRGBAf start = startColor.ToFloat();
    const ColorRGBAf end = endColor.ToFloat();
    const GradientColorKey colorKeys[2] = {{start, 0.0f}, {end, 1.0f}};
    // The old packed colours carry their own alpha, which becomes a separate pair of keys over the
    // same range.
    const GradientAlphaKey alphaKeys[2] = {{start.a, 0.0f}, {end.a, 1.0f}};
    colorGradient.SetKeys(colorKeys, 2, alphaKeys, 2);
}
