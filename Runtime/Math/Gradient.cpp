#include "Runtime/Math/Gradient.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Math/Simd/Float4.h"

namespace
{
const float kTimeScale = 65535.0f;
const int kColorChannels[] = {0, 1, 2};
const int kAlphaChannel[] = {3};

uint16_t QuantizeTime(float time)
{
    return static_cast<uint16_t>(static_cast<unsigned>(Clamp01(time) * kTimeScale + 0.5f));
}

// The keys' channels of one kind: r, g and b for colour keys, a for alpha keys.
struct KeyKind
{
    uint16_t* times;
    uint8_t* count;
    const int* channels;
    int channelCount;
};

// Sorts by time, stepping back one pair after each swap; only the kind's
// channels move, so the other kind's keys stay in place.
void SortKeys(ColorRGBAf* keys, const KeyKind& kind)
{
    int i = 0;
    while (i + 1 < *kind.count)
    {
        if (kind.times[i] <= kind.times[i + 1])
        {
            ++i;
            continue;
        }
        std::swap(kind.times[i], kind.times[i + 1]);
        for (int c = 0; c < kind.channelCount; ++c)
            std::swap(keys[i][kind.channels[c]], keys[i + 1][kind.channels[c]]);
        if (i > 0)
            --i;
    }
}

// A set of fewer than two keys becomes two equal keys at times 0 and 1; a
// stored count above the capacity is cut to it.
void CompleteKeys(ColorRGBAf* keys, const KeyKind& kind)
{
    if (*kind.count > Gradient::kMaxKeys)
        *kind.count = Gradient::kMaxKeys;
    if (*kind.count >= 2)
        return;
    *kind.count = 2;
    for (int c = 0; c < kind.channelCount; ++c)
        keys[1][kind.channels[c]] = keys[0][kind.channels[c]];
    kind.times[0] = 0;
    kind.times[1] = 65535;
}

int ClampedCount(uint8_t count)
{
    return count < Gradient::kMaxKeys ? count : Gradient::kMaxKeys;
}

bool IsFixedMode(const Gradient& gradient)
{
    return gradient.m_Mode != kGradientModeBlend;
}

// Evaluates one kind of key at four times. Times outside the keys take the
// first or last key.
void EvaluateKind(const Gradient& gradient, const uint16_t* keyTimes, int keyCount, const int* channels,
                  int channelCount, bool fixed, const float times[4], float* out[4])
{
    if (keyCount < 2)
        return;
    const float firstTime = keyTimes[0];
    const float lastTime = keyTimes[keyCount - 1];
    for (int p = 0; p < 4; ++p)
    {
        const float t = Clamp(times[p] * kTimeScale, firstTime, lastTime);
        if (fixed)
        {
            int key = 0;
            while (key < keyCount - 1 && keyTimes[key] < t)
                ++key;
            for (int c = 0; c < channelCount; ++c)
                out[c][p] = gradient.m_Keys[key][channels[c]];
            continue;
        }

        int key = 1;
        while (key < keyCount - 1 && keyTimes[key] < t)
            ++key;
        const float start = keyTimes[key - 1];
        const float length = keyTimes[key] - start;
        float f = (t - start) / (length > 0.000001f ? length : 0.000001f);
        f = f < 1.0f ? f : 1.0f;
        for (int c = 0; c < channelCount; ++c)
        {
            const float from = gradient.m_Keys[key - 1][channels[c]];
            const float to = gradient.m_Keys[key][channels[c]];
            out[c][p] = from + f * (to - from);
        }
    }
}

// EvaluateKind over a run of times, four at a time, keeping the key found for
// one time as the start of the next one's search: times in ascending order
// pass each key once, and a group whose times share the current segment is
// evaluated four-wide. Gives the same values as EvaluateKind, also for times
// in any order. Lanes past count repeat the last time.
template<int FirstChannel, int ChannelCount, bool Fixed>
void EvaluateKindInOrder(const Gradient& gradient, const uint16_t* keyTimes, int keyCount, const float* times,
                         int count, GradientColors4* out)
{
    if (keyCount < 2)
        return;
    const Float4 firstTime = SplatFloat4(keyTimes[0]);
    const Float4 lastTime = SplatFloat4(keyTimes[keyCount - 1]);
    // Fixed mode takes the first key at or after the time; blend mode the
    // segment ending at the first key from 1 on at or after it.
    const int lowestKey = Fixed ? 0 : 1;
    int key = lowestKey;
    // The current segment: its channels, its start and length, and the times
    // whose search stops at its key, (after, upTo].
    Float4 from[ChannelCount], delta[ChannelCount];
    Float4 start = SplatFloat4(0.0f), length = SplatFloat4(1.0f);
    float after = 0.0f, upTo = 0.0f;
    const auto takeSegment = [&] {
        for (int c = 0; c < ChannelCount; ++c)
        {
            const float to = gradient.m_Keys[key][FirstChannel + c];
            const float low = Fixed ? to : gradient.m_Keys[key - 1][FirstChannel + c];
            from[c] = SplatFloat4(low);
            delta[c] = SplatFloat4(to - low);
        }
        if constexpr (!Fixed)
        {
            const float segmentStart = keyTimes[key - 1];
            const float span = keyTimes[key] - segmentStart;
            start = SplatFloat4(segmentStart);
            length = SplatFloat4(span > 0.000001f ? span : 0.000001f);
        }
        after = key == lowestKey ? -INFINITY : float(keyTimes[key - 1]);
        upTo = key == keyCount - 1 ? INFINITY : float(keyTimes[key]);
    };
    takeSegment();
    for (int first = 0; first < count; first += 4)
    {
        Float4 group;
        if (first + 4 <= count)
            group = LoadFloat4(times + first);
        else
            for (int lane = 0; lane < 4; ++lane)
                group[lane] = times[first + lane < count ? first + lane : count - 1];
        // As Clamp: below the first key, else above the last, else the time (NaN stays).
        Float4 t = group * kTimeScale;
        t = t > lastTime ? lastTime : t;
        t = group * kTimeScale < firstTime ? firstTime : t;
        GradientColors4& colors = out[first / 4];
        float* const rows[4] = {colors.r, colors.g, colors.b, colors.a};
        const auto write = [&](Float4 f, const Float4* low, const Float4* step) {
            f = f < 1.0f ? f : SplatFloat4(1.0f);
            for (int c = 0; c < ChannelCount; ++c)
            {
                const Float4 value = Fixed ? low[c] : low[c] + f * step[c];
                std::memcpy(rows[FirstChannel + c], &value, sizeof(value));
            }
        };
        if (AllLanes((t > after) & !(t > upTo))) [[likely]]
        {
            write(Fixed ? SplatFloat4(0.0f) : (t - start) / length, from, delta);
            continue;
        }
        Float4 f = SplatFloat4(0.0f);
        Float4 low[ChannelCount], step[ChannelCount];
        for (int lane = 0; lane < 4; ++lane)
        {
            if (!(t[lane] > after && !(t[lane] > upTo)))
            {
                if (key > lowestKey && !(keyTimes[key - 1] < t[lane]))
                    key = lowestKey;
                while (key < keyCount - 1 && keyTimes[key] < t[lane])
                    ++key;
                takeSegment();
            }
            if constexpr (!Fixed)
                f[lane] = (t[lane] - start[0]) / length[0];
            for (int c = 0; c < ChannelCount; ++c)
            {
                low[c][lane] = from[c][0];
                step[c][lane] = delta[c][0];
            }
        }
        write(f, low, step);
    }
}

void Evaluate(const Gradient& gradient, bool fixed, const float times[4], GradientColors4& out)
{
    for (int p = 0; p < 4; ++p)
        out.r[p] = out.g[p] = out.b[p] = out.a[p] = 1.0f;
    float* colorOut[4] = {out.r, out.g, out.b};
    float* alphaOut[4] = {out.a};
    EvaluateKind(gradient, gradient.m_ColorTimes, ClampedCount(gradient.m_NumColorKeys), kColorChannels, 3, fixed, times, colorOut);
    EvaluateKind(gradient, gradient.m_AlphaTimes, ClampedCount(gradient.m_NumAlphaKeys), kAlphaChannel, 1, fixed, times, alphaOut);
}

void ToRGBA32(const GradientColors4& colors, ColorRGBA32 out[4])
{
    for (int p = 0; p < 4; ++p)
    {
        out[p] = ColorRGBA32(UnitFloatToByte(colors.r[p]), UnitFloatToByte(colors.g[p]),
                             UnitFloatToByte(colors.b[p]), UnitFloatToByte(colors.a[p]));
    }
}

void SortAscending(float* values, int count)
{
    int i = 0;
    while (i + 1 < count)
    {
        if (values[i] <= values[i + 1])
        {
            ++i;
            continue;
        }
        std::swap(values[i], values[i + 1]);
        if (i > 0)
            --i;
    }
}
}

Gradient::Gradient()
    : m_Keys{}, m_ColorTimes{}, m_AlphaTimes{}
{
    m_Keys[0] = ColorRGBAf::white;
    m_Keys[1] = ColorRGBAf::white;
    m_ColorTimes[1] = 65535;
    m_AlphaTimes[1] = 65535;
    m_NumColorKeys = 2;
    m_NumAlphaKeys = 2;
    m_Mode = kGradientModeBlend;
}

void Gradient::SetColorKeys(const GradientColorKey* keys, int count)
{
    const int n = count < 0 ? 0 : (count < kMaxKeys ? count : kMaxKeys);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].r = keys[i].color.r;
        m_Keys[i].g = keys[i].color.g;
        m_Keys[i].b = keys[i].color.b;
        m_ColorTimes[i] = QuantizeTime(keys[i].time);
    }
    m_NumColorKeys = static_cast<uint8_t>(n);
    const KeyKind kind = {m_ColorTimes, &m_NumColorKeys, kColorChannels, 3};
    SortKeys(m_Keys, kind);
    CompleteKeys(m_Keys, kind);
}

void Gradient::SetAlphaKeys(const GradientAlphaKey* keys, int count)
{
    const int n = count < 0 ? 0 : (count < kMaxKeys ? count : kMaxKeys);
    for (int i = 0; i < n; ++i)
    {
        m_Keys[i].a = keys[i].alpha;
        m_AlphaTimes[i] = QuantizeTime(keys[i].time);
    }
    m_NumAlphaKeys = static_cast<uint8_t>(n);
    const KeyKind kind = {m_AlphaTimes, &m_NumAlphaKeys, kAlphaChannel, 1};
    SortKeys(m_Keys, kind);
    CompleteKeys(m_Keys, kind);
}

void Gradient::SetKeys(const GradientColorKey* colorKeys, int colorCount, const GradientAlphaKey* alphaKeys, int alphaCount)
{
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void Gradient::ValidateColorKeys()
{
    CompleteKeys(m_Keys, KeyKind{m_ColorTimes, &m_NumColorKeys, kColorChannels, 3});
}

void Gradient::ValidateAlphaKeys()
{
    CompleteKeys(m_Keys, KeyKind{m_AlphaTimes, &m_NumAlphaKeys, kAlphaChannel, 1});
}

void Gradient::BuildOptimized(OptimizedGradient& out) const
{
    std::memset(&out, 0, sizeof(out));

    const int kMaxEntries = OptimizedGradient::kMaxEntries;
    float times[kMaxEntries];
    int count = 0;
    for (int i = 0; i < ClampedCount(m_NumColorKeys); ++i)
        times[count++] = m_ColorTimes[i] * (1.0f / kTimeScale);
    for (int i = 0; i < ClampedCount(m_NumAlphaKeys); ++i)
        times[count++] = m_AlphaTimes[i] * (1.0f / kTimeScale);

    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }

    // In fixed mode each step ends just before its key.
    if (IsFixedMode(*this))
    {
        for (int i = 0; i < count; ++i)
            times[i] -= 1.0f / kTimeScale;
    }
    SortAscending(times, count);

    // Close with an entry at time 1, then pad to whole groups of four.
    if (count < kMaxEntries)
        ++count;
    times[count - 1] = 1.0f;
    const int padded = (count + 3) & ~3;
    for (int i = count; i < padded; ++i)
        times[i] = 1.0f;

    for (int i = 0; i < padded; i += 4)
        GradientEvaluateRGBA32ByMode(*this, times + i, out.m_Colors + i);
    std::memcpy(out.m_Times, times, padded * sizeof(float));
    out.m_Count = count;
    for (int i = 1; i < count; ++i)
    {
        // A zero-length segment joins two equal colours; its factor is unused.
        const float delta = times[i] - times[i - 1];
        out.m_InverseDeltas[i] = delta > 0.0f ? 1.0f / delta : 0.0f;
    }
}

void GradientEvaluateSIMD(const Gradient& gradient, const float times[4], GradientColors4& out)
{
    Evaluate(gradient, false, times, out);
}

void GradientEvaluateFixedSIMD(const Gradient& gradient, const float times[4], GradientColors4& out)
{
    Evaluate(gradient, true, times, out);
}

void GradientEvaluateRGBA32(const Gradient& gradient, const float times[4], ColorRGBA32 out[4])
{
    GradientColors4 colors;
    Evaluate(gradient, false, times, colors);
    ToRGBA32(colors, out);
}

void GradientEvaluateRGBA32Fixed(const Gradient& gradient, const float times[4], ColorRGBA32 out[4])
{
    GradientColors4 colors;
    Evaluate(gradient, true, times, colors);
    ToRGBA32(colors, out);
}

void GradientEvaluateRGBA32ByMode(const Gradient& gradient, const float times[4], ColorRGBA32 out[4])
{
    GradientColors4 colors;
    Evaluate(gradient, IsFixedMode(gradient), times, colors);
    ToRGBA32(colors, out);
}

void GradientEvaluateInOrder(const Gradient& gradient, const float* times, int count, GradientColors4* out)
{
    if (count <= 0)
        return;
    const int colorKeys = ClampedCount(gradient.m_NumColorKeys);
    const int alphaKeys = ClampedCount(gradient.m_NumAlphaKeys);
    if (colorKeys < 2 || alphaKeys < 2)
    {
        for (int g = 0; g < (count + 3) / 4; ++g)
            for (int p = 0; p < 4; ++p)
                out[g].r[p] = out[g].g[p] = out[g].b[p] = out[g].a[p] = 1.0f;
    }
    if (IsFixedMode(gradient))
    {
        EvaluateKindInOrder<0, 3, true>(gradient, gradient.m_ColorTimes, colorKeys, times, count, out);
        EvaluateKindInOrder<3, 1, true>(gradient, gradient.m_AlphaTimes, alphaKeys, times, count, out);
    }
    else
    {
        EvaluateKindInOrder<0, 3, false>(gradient, gradient.m_ColorTimes, colorKeys, times, count, out);
        EvaluateKindInOrder<3, 1, false>(gradient, gradient.m_AlphaTimes, alphaKeys, times, count, out);
    }
}
