/*
 * Evaluates keyframed curves by turning the segment around a time into a cubic polynomial and
 * reusing it while later times fall in the same interval. Evaluate and EvaluateClamp test the
 * cache interval before they search; on a miss FindIndexForSampling picks two keys,
 * CalculateCacheData fills the coefficients and EvaluateCache computes the result.
 * EvaluateWithoutCache works from the keys directly and also serves wrap modes that a shifted
 * polynomial cannot express. The searches rely on keys sorted by time, and the methods here that
 * change keys invalidate both built-in caches.
 */
#include "Runtime/Math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Segments shorter than this are evaluated as if this long by the cache.
constexpr float kMinimumSegmentLength = 0.0001f;
// How far before the first key a clamped cache reaches.
constexpr float kClampCacheLeadTime = 1000.0f;

// Treats T as a plain run of floats, so T may hold nothing else: 1 for float, 3 for Vector3f, 4
// for Quaternionf.
template<typename T>
constexpr int kComponentCount = static_cast<int>(sizeof(T) / sizeof(float));

template<typename T>
float* Components(T& value)
{
    return reinterpret_cast<float*>(&value);
}

template<typename T>
const float* Components(const T& value)
{
    return reinterpret_cast<const float*>(&value);
}

template<typename T>
T Zero()
{
    T value;
    std::fill_n(Components(value), kComponentCount<T>, 0.0f);
    return value;
}

bool IsFiniteTime(float time)
{
    return std::isfinite(time);
}

// Which components of a segment are steps: an out-slope or in-slope of +infinity.
// A quaternion steps as a whole when any component does.
template<typename T>
void FindSteps(const T& outSlope, const T& inSlope, bool (&steps)[4])
{
    const float* out = Components(outSlope);
    const float* in = Components(inSlope);
    bool any = false;
    for (int i = 0; i < kComponentCount<T>; ++i)
    {
        // Entries past the component count stay unset, so callers must read only as many steps as
        // T has components.
        steps[i] = out[i] == kInfinity || in[i] == kInfinity;
        any = any || steps[i];
    }
    if constexpr (std::is_same_v<T, Quaternionf>)
    {
        for (bool& step : steps)
            step = any;
    }
}

// first + (d - L * floor(d / L)), with d = time - first; first itself for an empty range.
float RepeatTime(float time, float first, float length)
{
    if (length == 0.0f)
        return first;
    // Floor rounds down, so times before first wrap forwards too: first 1, length 4, time -2 gives
    // d = -3, floor(-0.75) = -1, and the result 1 + (-3 + 4) = 2.
    const float d = time - first;
    return first + (d - length * std::floor(d / length));
}

float PingPongTime(float time, float first, float length)
{
    if (length == 0.0f)
        return first;
    const float d = time - first;
    // c runs from -length to length over a double period, and its absolute value folds the second
    // half back. With first 0, length 2 and time 3, c = 3 - 0 - 2 = 1 and the result is 2 - 1 = 1.
    const float c = d - 2.0f * length * std::floor(d / (2.0f * length)) - length;
    return first + (length - std::fabs(c));
}

template<typename T>
bool HasInvalidNumber(const KeyframeTpl<T>& key)
{
    if (!std::isfinite(key.time))
        return true;
    // The slopes are left out of the test because +infinity there is legal and marks a step.
    const float* value = Components(key.value);
    for (int i = 0; i < kComponentCount<T>; ++i)
        if (!std::isfinite(value[i]))
            return true;
    return false;
}
}

template<typename T>
KeyframeTpl<T>::KeyframeTpl(float inTime, const T& inValue)
    : time(inTime), value(inValue), inSlope(Zero<T>()), outSlope(Zero<T>())
{
}

template<typename T>
AnimationCurveTpl<T>::Cache::Cache()
    : cubic(Zero<T>()), quadratic(Zero<T>()), linear(Zero<T>()), constant(Zero<T>())
{
    Invalidate();
}

// Leaves an interval that no time can satisfy, so the next evaluation has to refill it. Index 0
// keeps the search hint valid for a curve with keys.
template<typename T>
void AnimationCurveTpl<T>::Cache::Invalidate()
{
    index = 0;
    time = kInfinity;
    timeEnd = -kInfinity;
}

template<typename T>
AnimationCurveTpl<T>::AnimationCurveTpl(MemLabelId label)
    : m_PreInfinity(kCurveWrapClamp), m_PostInfinity(kCurveWrapClamp), m_RotationOrder(4), m_Curve(label)
{
}

// Reaches only the two caches inside the curve. Whoever passes a cache of their own to an
// evaluation must invalidate it after the keys or wrap modes change.
template<typename T>
void AnimationCurveTpl<T>::InvalidateCache() const
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

// Evaluates by Horner's scheme with u counted from the start of the cached interval. It does not
// check that time lies inside, and quaternion results are not normalised here.
template<typename T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float time) const
{
    const float u = time - cache.time;
    T result;
    float* out = Components(result);
    const float* cubic = Components(cache.cubic);
    const float* quadratic = Components(cache.quadratic);
    const float* linear = Components(cache.linear);
    const float* constant = Components(cache.constant);
    for (int i = 0; i < kComponentCount<T>; ++i)
        out[i] = constant[i] + u * (linear[i] + u * (quadratic[i] + u * cubic[i]));
    return result;
}

// The start must be finite because u = time - start is multiplied by the zero coefficients, and
// infinity times 0 is not a number. The end is only compared, so it may be infinite.
template<typename T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float start, float end, const T& value)
{
    cache.index = 0;
    cache.time = start;
    cache.timeEnd = end;
    cache.cubic = Zero<T>();
    cache.quadratic = Zero<T>();
    cache.linear = Zero<T>();
    cache.constant = value;
}

// Needs at least one key. It tries three segments forwards or backwards from the hint, which suits
// times that move in small steps, and falls back to bisection. With keys at 0, 1, 2, 3, 4, hint 1
// and time 3.5, the third try finds 3.5 < 4 and gives left 3, right 4.
template<typename T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float time, int& left, int& right) const
{
    const int count = GetKeyCount();
    const int hint = cache.index;
    left = -1;
    if (hint >= 0 && hint < count)
    {
        if (time > m_Curve[hint].time)
        {
            for (int i = 0; i < 3 && left < 0; ++i)
                if (hint + i + 1 < count && time < m_Curve[hint + i + 1].time)
                    left = hint + i;
        }
        else
        {
            for (int i = 0; i < 3 && left < 0; ++i)
                if (hint - i >= 0 && time >= m_Curve[hint - i].time)
                    left = hint - i;
        }
    }
    if (left < 0)
    {
        const Key* after = std::upper_bound(m_Curve.begin(), m_Curve.end(), time,
                                            [](float t, const Key& key) { return t < key.time; });
        // A time before the first key gives left 0. At or after the last key, left and right are
        // both the last key.
        left = std::max(static_cast<int>(after - m_Curve.begin()) - 1, 0);
    }
    right = std::min(left + 1, count - 1);
}

// Rewrites the Hermite segment as powers of u. Keys (0, 0) and (2, 4) with zero slopes give cubic
// -8 / 8 = -1 and quadratic 12 / 4 = 3, so u = 1 yields 2. The offset moves only the interval,
// which lets one segment answer for a later or earlier repetition.
template<typename T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const
{
    const Key& l = m_Curve[left];
    const Key& r = m_Curve[right];
    cache.index = left;
    cache.time = l.time + timeOffset;
    cache.timeEnd = r.time + timeOffset;
    // The lower bound avoids a division by zero when left and right are the same key; u is then 0
    // and the key's own value comes out.
    const float dx = std::max(r.time - l.time, kMinimumSegmentLength);
    bool steps[4];
    FindSteps(l.outSlope, r.inSlope, steps);
    float* cubic = Components(cache.cubic);
    float* quadratic = Components(cache.quadratic);
    float* linear = Components(cache.linear);
    float* constant = Components(cache.constant);
    const float* leftValue = Components(l.value);
    const float* rightValue = Components(r.value);
    const float* m1 = Components(l.outSlope);
    const float* m2 = Components(r.inSlope);
    for (int i = 0; i < kComponentCount<T>; ++i)
    {
        constant[i] = leftValue[i];
        if (steps[i])
        {
            // With these at zero the polynomial holds the left value until the interval ends.
            cubic[i] = quadratic[i] = linear[i] = 0.0f;
            continue;
        }
        const float dy = rightValue[i] - leftValue[i];
        cubic[i] = (m1[i] * dx + m2[i] * dx - 2.0f * dy) / (dx * dx * dx);
        quadratic[i] = (3.0f * dy - 2.0f * m1[i] * dx - m2[i] * dx) / (dx * dx);
        linear[i] = m1[i];
    }
}

// A wrapped time is used to pick the segment, but the cache is filled in unwrapped time so that
// the next call can hit it directly. Modes other than repeat and clamp leave the cache untouched
// outside the key range.
template<typename T>
T AnimationCurveTpl<T>::Evaluate(float time, Cache* cache) const
    requires std::is_same_v<T, float>
{
    const int count = GetKeyCount();
    if (count == 1)
        return m_Curve[0].value;
    Cache& use = cache != nullptr ? *cache : m_Cache;
    if (use.time <= time && time < use.timeEnd)
        return EvaluateCache(use, time);
    if (count == 0)
        return T{};
    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    if (!IsFiniteTime(first) || !IsFiniteTime(last))
        return T{};
    const float wrapped = RepeatTime(time, first, last - first);
    int left, right;
    if (time >= last)
    {
        // The last key's time already belongs to the next repetition, so a repeating curve returns
        // the first key's value there.
        if (m_PostInfinity == kCurveWrapRepeat)
        {
            // Rounding can carry the wrapped time slightly outside the key range.
            const float at = std::clamp(wrapped, first, last);
            FindIndexForSampling(use, at, left, right);
            // For keys at 0 and 2 and time 5, the wrapped time is 1 and the offset 4, so the
            // segment is cached as [4, 6).
            CalculateCacheData(use, left, right, time - at);
        }
        else if (m_PostInfinity == kCurveWrapClamp)
        {
            SetConstantCache(use, last, kInfinity, m_Curve[count - 1].value);
        }
        else
        {
            // Ping-pong runs every second pass backwards, which an offset alone cannot describe.
            return EvaluateWithoutCache(time);
        }
    }
    else if (time < first)
    {
        if (m_PreInfinity == kCurveWrapRepeat)
        {
            FindIndexForSampling(use, wrapped, left, right);
            CalculateCacheData(use, left, right, time - wrapped);
        }
        else if (m_PreInfinity == kCurveWrapClamp)
        {
            SetConstantCache(use, time - kClampCacheLeadTime, first, m_Curve[0].value);
        }
        else
        {
            return EvaluateWithoutCache(time);
        }
    }
    else
    {
        FindIndexForSampling(use, time, left, right);
        CalculateCacheData(use, left, right, 0.0f);
    }
    return EvaluateCache(use, time);
}

// Ignores the wrap modes and holds the end values outside the keys.
template<typename T>
T AnimationCurveTpl<T>::EvaluateClamp(float time, Cache* cache) const
{
    const int count = GetKeyCount();
    if (count == 0)
        return Zero<T>();
    if (count == 1)
        return m_Curve[0].value;
    // The clamp cache is separate because Evaluate may fill its cache with a repeated segment
    // beyond the last key, which would answer wrongly here. For the same reason a caller must not
    // share one cache between the two methods.
    Cache& use = cache != nullptr ? *cache : m_ClampCache;
    if (use.time <= time && time < use.timeEnd)
        return EvaluateCache(use, time);
    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    if (time > last)
    {
        SetConstantCache(use, last, kInfinity, m_Curve[count - 1].value);
    }
    else if (time < first)
    {
        SetConstantCache(use, time - kClampCacheLeadTime, first, m_Curve[0].value);
    }
    else
    {
        // A time exactly on the last key comes here and caches an empty interval, so asking again
        // computes it again.
        int left, right;
        FindIndexForSampling(use, time, left, right);
        CalculateCacheData(use, left, right, 0.0f);
    }
    return EvaluateCache(use, time);
}

template<typename T>
float AnimationCurveTpl<T>::WrapTime(float time) const
{
    const int count = GetKeyCount();
    if (count == 0)
        return time;
    const float first = m_Curve[0].time;
    const float last = m_Curve[count - 1].time;
    const float length = last - first;
    auto wrap = [&](int32_t mode, float clampTo) {
        if (mode == kCurveWrapClamp)
            return clampTo;
        // Stored modes outside the three named ones also repeat.
        if (mode != kCurveWrapPingPong)
            return RepeatTime(time, first, length);
        return PingPongTime(time, first, length);
    };
    if (time < first)
        return wrap(m_PreInfinity, first);
    // The end keys themselves count as inside, so unlike in Evaluate a repeating curve keeps its
    // last value at exactly the last key.
    if (time > last)
        return wrap(m_PostInfinity, last);
    return time;
}

template<typename T>
T AnimationCurveTpl<T>::EvaluateWithoutCache(float time) const
{
    const int count = GetKeyCount();
    if (count == 0)
        return Zero<T>();
    if (count == 1)
        return m_Curve[0].value;
    const float at = WrapTime(time);
    Cache noHint;
    // An index of -1 fails the hint test and sends the search straight to bisection.
    noHint.index = -1;
    int left, right;
    FindIndexForSampling(noHint, at, left, right);
    const Key& l = m_Curve[left];
    const Key& r = m_Curve[right];
    const float dx = r.time - l.time;
    // Position within the segment, from 0 to 1. It is 0 when both keys are the same, which yields
    // the left value.
    const float s = dx != 0.0f ? (at - l.time) / dx : 0.0f;
    const float s2 = s * s;
    const float s3 = s2 * s;
    bool steps[4];
    FindSteps(l.outSlope, r.inSlope, steps);
    T result;
    float* out = Components(result);
    const float* leftValue = Components(l.value);
    const float* rightValue = Components(r.value);
    const float* m1 = Components(l.outSlope);
    const float* m2 = Components(r.inSlope);
    for (int i = 0; i < kComponentCount<T>; ++i)
    {
        if (steps[i])
        {
            out[i] = leftValue[i];
            continue;
        }
        // The Hermite weights expect slopes per segment, hence the factor dx on slopes that are
        // stored per unit of time. Halfway, at s = 0.5, each value weighs 0.5.
        out[i] = leftValue[i] * (2.0f * s3 - 3.0f * s2 + 1.0f) + m1[i] * dx * (s3 - 2.0f * s2 + s) +
                 m2[i] * dx * (s3 - s2) + rightValue[i] * (3.0f * s2 - 2.0f * s3);
    }
    return result;
}

template<typename T>
void AnimationCurveTpl<T>::GetRange(float& first, float& last) const
{
    if (m_Curve.empty())
    {
        // This inverted range leaves the other range unchanged when two are merged by minimum and
        // maximum.
        first = kInfinity;
        last = -kInfinity;
        return;
    }
    first = m_Curve[0].time;
    last = m_Curve[m_Curve.size() - 1].time;
}

template<typename T>
int AnimationCurveTpl<T>::AddKey(const Key& key)
{
    // Finds the first key not earlier than the new one: adding time 2 to keys at 0, 1, 3 gives
    // index 2.
    const Key* at = std::lower_bound(m_Curve.begin(), m_Curve.end(), key.time,
                                     [](const Key& existing, float t) { return existing.time < t; });
    if (at != m_Curve.end() && at->time == key.time)
        return -1;
    const size_t index = static_cast<size_t>(at - m_Curve.begin());
    // The insert at least doubles the storage when it grows.
    m_Curve.insert(m_Curve.begin() + index, &key, &key + 1);
    InvalidateCache();
    return static_cast<int>(index);
}

// Nothing is sorted here, so the range must already be in time order.
template<typename T>
void AnimationCurveTpl<T>::Assign(const Key* begin, const Key* end)
{
    m_Curve.assign(begin, end);
    RemoveInvalidKeys();
    InvalidateCache();
}

// The indices are not checked; they need 0 <= first <= last <= key count.
template<typename T>
void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    m_Curve.erase(m_Curve.begin() + first, m_Curve.begin() + last);
    InvalidateCache();
}

template<typename T>
void AnimationCurveTpl<T>::RemoveInvalidKeys()
{
    // The kept keys move forward in their old order, so the curve stays sorted, and the resize
    // then cuts off the leftovers.
    Key* kept = std::remove_if(m_Curve.begin(), m_Curve.end(), [](const Key& key) { return HasInvalidNumber(key); });
    m_Curve.resize_uninitialized(static_cast<size_t>(kept - m_Curve.begin()));
    InvalidateCache();
}

// Slopes are value per time, so they shrink as time stretches: factor 2 turns time 3 with slope 4
// into time 6 with slope 2. The factor must be positive, since a negative one would reverse the
// key order. Infinite slopes stay infinite, so steps survive.
template<typename T>
void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    for (Key& key : m_Curve)
    {
        key.time *= factor;
        float* in = Components(key.inSlope);
        float* out = Components(key.outSlope);
        for (int i = 0; i < kComponentCount<T>; ++i)
        {
            in[i] /= factor;
            out[i] /= factor;
        }
    }
    InvalidateCache();
}

// Keys (0, 1) and (2, 5) get the facing slopes 2, which makes the cubic and quadratic coefficients
// zero. The first key's in-slope and the last key's out-slope keep their values, and steps between
// keys are replaced.
template<typename T>
void AnimationCurveTpl<T>::SetLinearTangents()
{
    // Adding to i, rather than subtracting from the unsigned size, keeps the loop from running on
    // an empty curve.
    for (size_t i = 0; i + 1 < m_Curve.size(); ++i)
    {
        Key& l = m_Curve[i];
        Key& r = m_Curve[i + 1];
        const float dx = r.time - l.time;
        const float* leftValue = Components(l.value);
        const float* rightValue = Components(r.value);
        float* out = Components(l.outSlope);
        float* in = Components(r.inSlope);
        for (int c = 0; c < kComponentCount<T>; ++c)
            out[c] = in[c] = (rightValue[c] - leftValue[c]) / dx;
    }
    InvalidateCache();
}

int WrapModeToInterfaceWrapMode(int32_t storedMode)
{
    switch (storedMode)
    {
        case 0: return 4;
        case 1: return 2;
        case 2: return 8;
        case 3: return 0;
        // Negative values land here too and read as clamp.
        default: return 8;
    }
}

template<typename T>
int AnimationCurveTpl<T>::GetPreInfinity() const
{
    return WrapModeToInterfaceWrapMode(m_PreInfinity);
}

template<typename T>
int AnimationCurveTpl<T>::GetPostInfinity() const
{
    return WrapModeToInterfaceWrapMode(m_PostInfinity);
}

// The member bodies are visible only here, so another value type needs its own lines below to
// link. Evaluate is left out for vectors and quaternions by its requires clause.
template struct KeyframeTpl<float>;
template struct KeyframeTpl<Vector3f>;
template struct KeyframeTpl<Quaternionf>;
template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
