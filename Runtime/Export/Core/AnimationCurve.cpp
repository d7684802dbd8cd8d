/*
 * Forwards curve work to the native side: each wrapper keeps its internal call in a function-local
 * static, built on first use from the full managed signature and reused afterwards. Linear is the
 * exception, computing its two keys here before it goes through Construct like any other curve.
 */
#include "Runtime/Export/Core/AnimationCurve.h"

#include "Platform/Orrery/InternalCall.h"
#include "Runtime/Export/Core/NativeHandle.h"

namespace FenraEngine
{
void AnimationCurve::Construct(orrery::ArrayOf<Keyframe>* keys)
{
    static orrery::InternalCall<void(AnimationCurve*, orrery::Array*)> s_Call(
        "FenraEngine.AnimationCurve::Init(FenraEngine.Keyframe[])");
    s_Call(this, keys);
}

void AnimationCurve::Finalize()
{
    static orrery::InternalCall<void(AnimationCurve*)> s_Call("FenraEngine.AnimationCurve::Cleanup()");
    ReleaseThenFinalize(*this, m_Ptr, [this] { s_Call(this); });
}

AnimationCurve* AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // From (0, 0) to (2, 10) the slope is 5. It goes on the two tangents facing each other, the
    // first key's out and the second key's in; the outer two stay 0.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    auto* keys = orrery::ArrayOf<Keyframe>::New(2);
    (*keys)[0] = Keyframe(timeStart, valueStart, 0.0f, slope);
    (*keys)[1] = Keyframe(timeEnd, valueEnd, slope, 0.0f);
    auto* curve = orrery::New<AnimationCurve>();
    curve->Construct(keys);
    return curve;
}

float AnimationCurve::Evaluate(float time)
{
    static orrery::InternalCall<float(AnimationCurve*, float)> s_Call("FenraEngine.AnimationCurve::Evaluate(System.Single)");
    return s_Call(this, time);
}

orrery::ArrayOf<Keyframe>* AnimationCurve::get_keys()
{
    static orrery::InternalCall<orrery::Array*(AnimationCurve*)> s_Call("FenraEngine.AnimationCurve::GetKeys()");
    return orrery::ReferenceAs<orrery::ArrayOf<Keyframe>>(s_Call(this));
}

int32_t AnimationCurve::get_length()
{
    static orrery::InternalCall<int32_t(AnimationCurve*)> s_Call("FenraEngine.AnimationCurve::get_length()");
    return s_Call(this);
}

// The signature takes the key by reference, so the address of the by-value parameter is passed,
// which stays valid for the length of the call.
int32_t AnimationCurve::AddKey_Internal(Keyframe key)
{
    static orrery::InternalCall<int32_t(AnimationCurve*, const Keyframe*)> s_Call(
        "FenraEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal(FenraEngine.AnimationCurve,FenraEngine.Keyframe&)");
    return s_Call(this, &key);
}
}
