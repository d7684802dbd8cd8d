// Internal calls of FenraEngine.AnimationCurve: the wrapper owns a native
// float curve, made by "Init" and freed by "Cleanup".

#include <algorithm>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Gives the wrapper its native curve. The other calls here fetch the curve from self, so they
// depend on this having run first.
void AnimationCurve_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    auto* curve = FENRA_NEW(AnimationCurve, kMemAnimation)(kMemAnimation);
    const int32_t count = ScriptingArrayLength(keys);
    if (count > 0)
    {
        // Keys are read in place from the managed array, so the managed Keyframe must match the
        // native one in size and layout. The count test keeps element 0 of an empty array from
        // being addressed.
        const auto* first = static_cast<const Keyframe*>(ScriptingArrayElementAddress(keys, 0, sizeof(Keyframe)));
        dynamic_array<Keyframe>& stored = curve->EditKeys();
        stored.assign(first, first + count);
        // Keys given at times 2, 0, 1 are stored as 0, 1, 2. Keys with equal times are all kept,
        // but std::sort does not promise their order.
        std::sort(stored.begin(), stored.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    }
    // The keys were written directly through EditKeys, so the cache is reset by hand.
    curve->InvalidateCache();
    ScriptingObjectSetCachedPtr(ScriptingNullCheck(self), curve);
}

void AnimationCurve_Cleanup(ScriptingObjectPtr self)
{
    // A wrapper that holds no curve is left alone.
    if (auto* curve = static_cast<AnimationCurve*>(ScriptingObjectGetCachedPtr(self)))
        FENRA_DELETE(curve, kMemAnimation);
}

float AnimationCurve_Evaluate(ScriptingObjectPtr self, float time)
{
    return ScriptingGetRef<AnimationCurve>(self)->EvaluateWithoutCache(time);
}

// The new key's index, or -1 when a key has that time already.
int32_t AnimationCurve_INTERNAL_CALL_AddKey_Internal(ScriptingObjectPtr self, const Keyframe* key)
{
    return ScriptingGetRef<AnimationCurve>(self)->AddKey(*key);
}

int32_t AnimationCurve_get_length(ScriptingObjectPtr self)
{
    return ScriptingGetRef<AnimationCurve>(self)->GetKeyCount();
}

ScriptingArrayPtr AnimationCurve_GetKeys(ScriptingObjectPtr self)
{
    const dynamic_array<Keyframe>& keys = ScriptingGetRef<AnimationCurve>(self)->GetKeys();
    return ScriptingArrayFromValues(GetCoreScriptingClasses()->keyframe, keys.data(), keys.size());
}
}

FENRA_INTERNAL_CALL(AnimationCurve, Init)
FENRA_INTERNAL_CALL(AnimationCurve, Cleanup)
FENRA_INTERNAL_CALL(AnimationCurve, Evaluate)
FENRA_INTERNAL_CALL(AnimationCurve, INTERNAL_CALL_AddKey_Internal)
FENRA_INTERNAL_CALL(AnimationCurve, GetKeys)
FENRA_INTERNAL_CALL(AnimationCurve, get_length)
