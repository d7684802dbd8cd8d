/*
 * Converts colours between RGB and HSV, turns them into text, and forwards the gradient calls to
 * the engine's native side. The conversions are plain arithmetic on their arguments, and the two
 * byte-based text forms share one rounding helper. Each Gradient method keeps its internal call in
 * a function-local static, found by managed signature on first use, and passes the managed object
 * itself.
 */
#include "Runtime/Export/Core/Color.h"

#include <cstdio>

#include "Platform/Orrery/ClassLibrary/Exceptions.h"
#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/ApiTexts.h"
#include "Runtime/Export/Core/NativeHandle.h"
#include "Runtime/Export/Core/ValueTypeSupport.h"

namespace FenraEngine
{
void Color::RGBToHSV(Color rgb, float* h, float* s, float* v)
{
    float dominant, first, second, offset;
    // The offset is the place on a hue circle of six sectors where the largest channel peaks: red
    // 0, green 2, blue 4. Ties fall towards red, so yellow (1, 1, 0) takes the last branch and
    // gets e = 1, hue 1/6.
    if (rgb.b > rgb.g && rgb.b > rgb.r)
    {
        dominant = rgb.b, first = rgb.r, second = rgb.g, offset = 4.0f;
    }
    else if (rgb.g > rgb.r)
    {
        dominant = rgb.g, first = rgb.b, second = rgb.r, offset = 2.0f;
    }
    else
    {
        dominant = rgb.r, first = rgb.g, second = rgb.b, offset = 0.0f;
    }
    *v = dominant;
    if (dominant == 0.0f)
    {
        *s = 0.0f;
        *h = 0.0f;
        return;
    }
    const float d = dominant - (first < second ? first : second);
    float e;
    if (d != 0.0f)
    {
        *s = d / dominant;
        e = (first - second) / d;
    }
    else
    {
        *s = 0.0f;
        e = first - second;
    }
    *h = (e + offset) / 6.0f;
    // Only red-dominant colours with more blue than green get here: (1, 0, 0.5) gives e = -0.5, so
    // -0.083 wraps to 0.917.
    if (*h < 0.0f)
        *h = *h + 1.0f;
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr)
{
    if (s == 0.0f)
        return {v, v, v, 1.0f};
    if (v == 0.0f)
        return {0.0f, 0.0f, 0.0f, 1.0f};
    const float t = h * 6.0f;
    const int32_t i = static_cast<int32_t>(std::floor(t));
    const float f = t - static_cast<float>(i);
    const float p = (1.0f - s) * v;
    const float q = (1.0f - f * s) * v;
    const float u = (1.0f - (1.0f - f) * s) * v;
    Color result(0.0f, 0.0f, 0.0f, 1.0f);
    switch (i)
    {
        // Sector 6 is h = 1, where f = 0 makes u equal p, the same red as h = 0. Sector -1 takes
        // hues just below 0, for which the floor keeps f in [0, 1).
        case -1:
        case 5: result = {v, p, q, 1.0f}; break;
        case 0:
        case 6: result = {v, u, p, 1.0f}; break;
        case 1: result = {q, v, p, 1.0f}; break;
        case 2: result = {p, v, u, 1.0f}; break;
        case 3: result = {p, q, v, 1.0f}; break;
        case 4: result = {u, p, v, 1.0f}; break;
        // Hues further out keep the opaque black set above.
        default: break;
    }
    if (!hdr)
    {
        result.r = Mathf::Clamp01(result.r);
        result.g = Mathf::Clamp01(result.g);
        result.b = Mathf::Clamp01(result.b);
    }
    return result;
}

bool Color::Equals(orrery::Object* other) const
{
    return ExactlyEqual<Color>({r, g, b, a}, other);
}

orrery::String* Color::ToString() const
{
    return FormatValues(texts::kColorFormat, {r, g, b, a});
}

orrery::String* Color32::ToString() const
{
    return FormatValues(texts::kColor32Format, {r, g, b, a});
}

namespace
{
uint8_t RoundedChannelByte(float channel)
{
    // Rounds where Color32's conversion truncates: 0.999 is 254.745, so 255 here and 254 there.
    // The clamp comes before the narrowing, so 1.5 gives 255 instead of wrapping.
    return static_cast<uint8_t>(Mathf::Clamp(Mathf::RoundToInt(channel * 255.0f), 0, 255));
}
}

orrery::String* ColorText::FormatRGBA32(Color color)
{
    return FormatValues(texts::kColor32Format, {RoundedChannelByte(color.r), RoundedChannelByte(color.g),
                                                RoundedChannelByte(color.b), RoundedChannelByte(color.a)});
}

orrery::String* ColorUtility::ToHtmlStringRGBA(Color color)
{
    // Eight digits and the terminator; a channel never exceeds FF, so two digits hold it.
    char digits[9];
    std::snprintf(digits, sizeof(digits), "%02X%02X%02X%02X", RoundedChannelByte(color.r), RoundedChannelByte(color.g),
                  RoundedChannelByte(color.b), RoundedChannelByte(color.a));
    return orrery::String::New(digits);
}

void Gradient::Construct()
{
    static orrery::InternalCall<void(Gradient*)> s_Call("FenraEngine.Gradient::Init()");
    s_Call(this);
}

void Gradient::Finalize()
{
    static orrery::InternalCall<void(Gradient*)> s_Call("FenraEngine.Gradient::Cleanup()");
    ReleaseThenFinalize(*this, m_Ptr, [this] { s_Call(this); });
}

Color Gradient::Evaluate(float time)
{
    static orrery::InternalCall<void(Gradient*, float, Color*)> s_Call(
        "FenraEngine.Gradient::INTERNAL_CALL_Evaluate(FenraEngine.Gradient,System.Single,FenraEngine.Color&)");
    Color result;
    s_Call(this, time, &result);
    return result;
}

orrery::ArrayOf<GradientColorKey>* Gradient::get_colorKeys()
{
    static orrery::InternalCall<orrery::Array*(Gradient*)> s_Call("FenraEngine.Gradient::get_colorKeys()");
    return orrery::ReferenceAs<orrery::ArrayOf<GradientColorKey>>(s_Call(this));
}

void Gradient::SetKeys(orrery::ArrayOf<GradientColorKey>* colorKeys, orrery::ArrayOf<GradientAlphaKey>* alphaKeys)
{
    static orrery::InternalCall<void(Gradient*, orrery::Array*, orrery::Array*)> s_Call(
        "FenraEngine.Gradient::SetKeys(FenraEngine.GradientColorKey[],FenraEngine.GradientAlphaKey[])");
    s_Call(this, colorKeys, alphaKeys);
}
}
