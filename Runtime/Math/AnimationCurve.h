#pragma once

// A keyframed function of time: keys sorted by time joined by cubic Hermite
// segments, wrap modes before the first and after the last key, and an
// evaluation cache that turns repeated evaluation inside one segment into one
// polynomial. One float is the common curve; the three-float vector and the
// quaternion curves serve clip sampling with clamped evaluation.

#include <cstdint>
#include <type_traits>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

template<typename T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl() = default;
    // A key with both slopes 0.
    KeyframeTpl(float inTime, const T& inValue);
};

using Keyframe = KeyframeTpl<float>;
static_assert(sizeof(KeyframeTpl<float>) == 16);
static_assert(sizeof(KeyframeTpl<Vector3f>) == 40);
static_assert(sizeof(KeyframeTpl<Quaternionf>) == 52);

// Stored wrap modes.
enum CurveWrapMode : int32_t
{
    kCurveWrapPingPong = 0,
    kCurveWrapRepeat = 1,
    kCurveWrapClamp = 2,
};

template<typename T>
class AnimationCurveTpl
{
public:
    using Key = KeyframeTpl<T>;

    // Inside [time, timeEnd): constant + u * (linear + u * (quadratic + u * cubic)), u = t - time.
    // Invalid while time is +infinity.
    struct Cache
    {
        int32_t index;
        float time;
        float timeEnd;
        T cubic;
        T quadratic;
        T linear;
        T constant;

        Cache();
        void Invalidate();
    };

    explicit AnimationCurveTpl(MemLabelId label = kMemAnimation);

    // The value with the wrap modes (float curves); the given cache, or the curve's own when null.
    T Evaluate(float time, Cache* cache = nullptr) const
        requires std::is_same_v<T, float>;
    // The value clamped on both sides; the clamp cache when none is given. At least one key.
    T EvaluateClamp(float time, Cache* cache = nullptr) const;
    // The value at the wrapped time from the keys around it, without a cache.
    T EvaluateWithoutCache(float time) const;
    // The time mapped into the key range by the wrap modes.
    float WrapTime(float time) const;
    // The keys around the time, searching near the cache's index first.
    void FindIndexForSampling(const Cache& cache, float time, int& left, int& right) const;
    // Fills the cache for the segment of the two keys, moved by timeOffset.
    void CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;
    void InvalidateCache() const;

    // (+infinity, -infinity) without keys.
    void GetRange(float& first, float& last) const;
    // Inserts in time order; -1 and no change when a key has exactly that time.
    int AddKey(const Key& key);
    // Replaces the keys by a copy of the range, then drops the invalid ones.
    void Assign(const Key* begin, const Key* end);
    // Erases the keys [first, last).
    void RemoveKeys(int first, int last);
    // Drops every key whose time or value is infinite or not a number.
    void RemoveInvalidKeys();
    void ScaleTime(float factor);
    // Each neighbouring pair's facing slopes become the slope of the line between them.
    void SetLinearTangents();

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    const Key& GetKey(int index) const { return m_Curve[static_cast<size_t>(index)]; }
    const dynamic_array<Key>& GetKeys() const { return m_Curve; }
    // For the transfers: the keys in place; the caller invalidates the caches after changing them.
    dynamic_array<Key>& EditKeys() { return m_Curve; }

    // The stored wrap modes.
    int32_t m_PreInfinity;
    int32_t m_PostInfinity;
    // Carried with the curve; evaluation ignores it.
    int32_t m_RotationOrder;

    // The wrap modes in the numbering of the scripting and particle interfaces.
    int GetPreInfinity() const;
    int GetPostInfinity() const;

private:
    T EvaluateCache(const Cache& cache, float time) const;
    // A cache over [start, end) that answers value everywhere.
    static void SetConstantCache(Cache& cache, float start, float end, const T& value);

    mutable Cache m_Cache;
    mutable Cache m_ClampCache;
    dynamic_array<Key> m_Curve;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

// A stored wrap mode in the numbering of the scripting and particle interfaces:
// 0 gives 4, 1 gives 2, 2 gives 8, 3 gives 0, larger values 8.
int WrapModeToInterfaceWrapMode(int32_t storedMode);
