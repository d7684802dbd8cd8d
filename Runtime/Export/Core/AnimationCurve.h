#pragma once

// FenraEngine.Keyframe and FenraEngine.AnimationCurve, a handle that owns a
// native curve; storage and evaluation are native.

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
struct Keyframe
{
    float m_Time, m_Value, m_InTangent, m_OutTangent;

    constexpr Keyframe() : m_Time(0.0f), m_Value(0.0f), m_InTangent(0.0f), m_OutTangent(0.0f) {}
    constexpr Keyframe(float time, float value) : m_Time(time), m_Value(value), m_InTangent(0.0f), m_OutTangent(0.0f) {}
    constexpr Keyframe(float time, float value, float inTangent, float outTangent)
        : m_Time(time), m_Value(value), m_InTangent(inTangent), m_OutTangent(outTangent)
    {
    }
    float get_time() const { return m_Time; }
    float get_value() const { return m_Value; }
};
static_assert(sizeof(Keyframe) == 16);

class AnimationCurve : public orrery::Object
{
public:
    // The keys are copied and sorted by time; null makes an empty curve.
    void Construct(orrery::ArrayOf<Keyframe>* keys);
    void Construct() { Construct(nullptr); }
    void Finalize() override;
    // A straight line between the two keys (an infinite or NaN slope when the times are equal).
    static AnimationCurve* Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time);
    // A copy of the keys in time order.
    orrery::ArrayOf<Keyframe>* get_keys();
    // The number of keys (no copy).
    int32_t get_length();
    // The key's index, or -1 when a key has its time already.
    int32_t AddKey(Keyframe key) { return AddKey_Internal(key); }

    void* m_Ptr;

private:
    int32_t AddKey_Internal(Keyframe key);
};
}
