#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"

enum GradientMode : int32_t
{
    kGradientModeBlend = 0, // linear between keys
    kGradientModeFixed = 1, // steps: the first key at or after the time
};

struct GradientColorKey
{
    ColorRGBAf color; // its alpha is ignored
    float time;
};

struct GradientAlphaKey
{
    float alpha;
    float time;
};

struct OptimizedGradient;

// Four colours at once, channel by channel.
struct GradientColors4
{
    float r[4];
    float g[4];
    float b[4];
    float a[4];
};

// Up to eight colour keys and eight alpha keys. Key i's r, g and b belong to
// colour key i and its a to alpha key i; times are 16-bit fractions of 65535.
struct Gradient
{
    static constexpr int kMaxKeys = 8;

    ColorRGBAf m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
    int32_t m_Mode;

    // Two white keys at times 0 and 1 for colour and alpha, blend mode.
    Gradient();

    // At most kMaxKeys keys are taken, sorted by time; fewer than two keys
    // are completed to two of the same value at times 0 and 1.
    void SetColorKeys(const GradientColorKey* keys, int count);
    void SetAlphaKeys(const GradientAlphaKey* keys, int count);
    void SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount);

    // After loading: completes a set of fewer than two keys as above.
    void ValidateColorKeys();
    void ValidateAlphaKeys();

    // The flattened form for evaluating many particles.
    void BuildOptimized(OptimizedGradient& out) const;
};

static_assert(sizeof(Gradient) == 168);

// A gradient flattened to the union of its key times and the colours at them.
// Entry i of the inverse deltas holds 1 / (time[i] - time[i - 1]), or 0 for
// a segment of zero length; entry 0 is 0.
struct alignas(16) OptimizedGradient
{
    static constexpr int kMaxEntries = 16;

    ColorRGBA32 m_Colors[kMaxEntries];
    float m_Times[kMaxEntries];
    float m_InverseDeltas[kMaxEntries];
    int32_t m_Count;
};

static_assert(sizeof(OptimizedGradient) == 208);

// The gradient at four times in [0, 1], blended between keys or in fixed
// steps. A kind of key with fewer than two keys leaves its channels at 1.
void GradientEvaluateSIMD(const Gradient& gradient, const float times[4], GradientColors4& out);
void GradientEvaluateFixedSIMD(const Gradient& gradient, const float times[4], GradientColors4& out);

// The gradient at count times by its mode, the same values as the two above.
// The key search for each time starts at the previous time's key, so times in
// ascending order (as along a line) walk the keys once. out holds
// (count + 3) / 4 groups; lanes past count repeat the last colour.
void GradientEvaluateInOrder(const Gradient& gradient, const float* times, int count, GradientColors4* out);

// As above, converted to 32-bit colours; ByMode picks by the gradient's mode.
void GradientEvaluateRGBA32(const Gradient& gradient, const float times[4], ColorRGBA32 out[4]);
void GradientEvaluateRGBA32Fixed(const Gradient& gradient, const float times[4], ColorRGBA32 out[4]);
void GradientEvaluateRGBA32ByMode(const Gradient& gradient, const float times[4], ColorRGBA32 out[4]);
