#pragma once

// FenraEngine.Color (four float channels, unclamped), Color32 (four bytes, r
// in the low byte), the gradient keys, FenraEngine.Gradient (a handle that
// owns a native gradient), ColorText and ColorUtility.

#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
struct Color
{
    float r, g, b, a;

    constexpr Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1.0f) {}
    constexpr operator Vector4() const { return {r, g, b, a}; }

    static Color Lerp(Color a, Color b, float t)
    {
        const float u = Mathf::Clamp01(t);
        return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u, a.a + (b.a - a.a) * u};
    }
    // Alpha is ignored.
    static void RGBToHSV(Color rgb, float* h, float* s, float* v);
    static Color HSVToRGB(float h, float s, float v) { return HSVToRGB(h, s, v, true); }
    // Alpha is 1; without hdr the channels are clamped to [0, 1] (except for s = 0).
    static Color HSVToRGB(float h, float s, float v, bool hdr);

    int32_t GetHashCode() const { return static_cast<Vector4>(*this).GetHashCode(); }
    bool Equals(orrery::Object* other) const;
    orrery::String* ToString() const;

    static constexpr Color get_red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color get_green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color get_blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color get_white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color get_black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color get_yellow() { return {1.0f, 0.92156863f, 0.015686275f, 1.0f}; }
    static constexpr Color get_cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color get_magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color get_gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color get_grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color get_clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Writes a colour that an internal call reads by address in one 16-byte
// store. The binding reads it whole, and a read spanning the two 8-byte
// stores the compiler would write (the colour comes in two registers) waits
// for them to reach the cache instead of taking the value from the stores.
inline void StoreWhole(Color& slot, const Color& value)
{
#if defined(__SSE__)
    __m128 whole = _mm_setr_ps(value.r, value.g, value.b, value.a);
    // Keeps the compiler from splitting the store into halves again.
    asm("" : "+x"(whole));
    _mm_storeu_ps(&slot.r, whole);
#else
    slot = value;
#endif
}
static_assert(sizeof(Color) == 16);

inline Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Color operator-(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline Color operator*(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
inline Color operator*(Color a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
// Approximate, as the vectors compare.
inline bool operator==(Color a, Color b) { return static_cast<Vector4>(a) == static_cast<Vector4>(b); }
inline bool operator!=(Color a, Color b) { return !(a == b); }

struct Color32
{
    uint8_t r, g, b, a;

    constexpr Color32() : r(0), g(0), b(0), a(0) {}
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to [0, 1] (NaN to 0), times 255, truncated.
    Color32(Color c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    operator Color() const
    {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
                static_cast<float>(a) / 255.0f};
    }
    orrery::String* ToString() const;

private:
    static uint8_t ToByte(float channel)
    {
        if (!(channel >= 0.0f))
            return 0;
        return static_cast<uint8_t>(Mathf::Min(channel, 1.0f) * 255.0f);
    }
};
static_assert(sizeof(Color32) == 4);

class ColorText : public orrery::Object
{
public:
    // Each channel RoundToInt(channel * 255) clamped to [0, 255], formatted as bytes.
    static orrery::String* FormatRGBA32(Color color);
};

class ColorUtility : public orrery::Object
{
public:
    // Eight upper-case hexadecimal digits, red, green, blue, alpha: each
    // channel RoundToInt(channel * 255) clamped to [0, 255].
    static orrery::String* ToHtmlStringRGBA(Color color);
};

struct GradientColorKey
{
    Color color;
    float time;
};
static_assert(sizeof(GradientColorKey) == 20);

struct GradientAlphaKey
{
    float alpha;
    float time;
};
static_assert(sizeof(GradientAlphaKey) == 8);

// Owns its native gradient from the constructor to the finalizer.
class Gradient : public orrery::Object
{
public:
    // The managed constructor: creates the native gradient.
    void Construct();
    void Finalize() override;
    // Time clamped to [0, 1] natively.
    Color Evaluate(float time);
    orrery::ArrayOf<GradientColorKey>* get_colorKeys();
    // A null array or more than 8 keys changes nothing (logged natively).
    void SetKeys(orrery::ArrayOf<GradientColorKey>* colorKeys, orrery::ArrayOf<GradientAlphaKey>* alphaKeys);

    void* m_Ptr;
};
}
