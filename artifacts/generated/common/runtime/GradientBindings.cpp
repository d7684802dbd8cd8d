// Internal calls of FenraEngine.Gradient: the wrapper owns a native gradient,
// made by "Init" and freed by "Cleanup".

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Utilities/StringFormat.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// Scripts reach a native gradient through the pointer cached in their wrapper, so Init has to run
// before evaluation or key access, and Cleanup ends that use. Keys go in through SetKeys, which
// checks both managed arrays first, and come out through get_colorKeys, which rebuilds managed
// keys from the stored form. Stored key times are integers, and this scale maps them back to 0..1:
// 65535 gives 1.0 and 0 gives 0.0.
constexpr float kStoredTimeScale = 65535.0f;

void Gradient_Init(ScriptingObjectPtr self)
{
    ScriptingObjectSetCachedPtr(ScriptingNullCheck(self), FENRA_NEW(Gradient, kMemDefault)());
}

void Gradient_Cleanup(ScriptingObjectPtr self)
{
    if (auto* gradient = static_cast<Gradient*>(ScriptingObjectGetCachedPtr(self)))
        FENRA_DELETE(gradient, kMemDefault);
}

void Gradient_INTERNAL_CALL_Evaluate(ScriptingObjectPtr self, float time, ColorRGBAf* result)
{
    const Gradient& gradient = *ScriptingGetRef<Gradient>(self);
    // Times outside 0..1 are clamped, so 1.5 evaluates like 1.0 and -0.2 like 0.0.
    time = time < 0.0f ? 0.0f : (time > 1.0f ? 1.0f : time);
    // The evaluators work on four times at once. The one time fills all lanes, and only lane 0 of
    // the result is read.
    const float times[4] = {time, time, time, time};
    GradientColors4 colors;
    // Any mode other than blend goes to the fixed evaluator.
    if (gradient.m_Mode == kGradientModeBlend)
        GradientEvaluateSIMD(gradient, times, colors);
    else
        GradientEvaluateFixedSIMD(gradient, times, colors);
    *result = ColorRGBAf(colors.r[0], colors.g[0], colors.b[0], colors.a[0]);
}

ScriptingArrayPtr Gradient_get_colorKeys(ScriptingObjectPtr self)
{
    const Gradient& gradient = *ScriptingGetRef<Gradient>(self);
    // The stack buffer has room for kMaxKeys, so the stored count must not exceed that; SetKeys
    // turns down longer arrays.
    GradientColorKey keys[Gradient::kMaxKeys];
    const int count = gradient.m_NumColorKeys;
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBAf& slot = gradient.m_Keys[i];
        // Alpha is always reported as 1, whatever the slot holds, because a colour key carries
        // only r, g and b.
        keys[i].color = ColorRGBAf(slot.r, slot.g, slot.b, 1.0f);
        keys[i].time = static_cast<float>(gradient.m_ColorTimes[i]) / kStoredTimeScale;
    }
    return ScriptingArrayFromValues(GetCoreScriptingClasses()->gradientColorKey, keys, static_cast<size_t>(count));
}

// The keys of a managed key array; false (logged) for a null or too long one.
template<typename Key>
bool ReadKeyArray(ScriptingArrayPtr array, const char* invalidText, const char* tooManyFormat, const Key*& keys,
                  int& count)
{
    if (array == nullptr)
    {
        ErrorString(invalidText);
        return false;
    }
    // The length is written to count even when the array is then rejected, so callers must go by
    // the return value.
    count = ScriptingArrayLength(array);
    if (count > Gradient::kMaxKeys)
    {
        ErrorString(FormatString(tooManyFormat, Gradient::kMaxKeys, count));
        return false;
    }
    // An empty array is accepted with a null pointer and count 0. Otherwise keys points into the
    // managed array itself, without a copy.
    keys = count > 0 ? static_cast<const Key*>(ScriptingArrayElementAddress(array, 0, sizeof(Key))) : nullptr;
    return true;
}

// Both arrays are checked before the wrapper is read.
void Gradient_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr colorKeys, ScriptingArrayPtr alphaKeys)
{
    // Managed elements are read in place as native structs, so the sizes must agree: a colour key
    // is four colour floats and a time, 5 x 4 = 20 bytes.
    static_assert(sizeof(GradientColorKey) == 20 && sizeof(GradientAlphaKey) == 8);
    const GradientColorKey* colors = nullptr;
    const GradientAlphaKey* alphas = nullptr;
    int colorCount = 0;
    int alphaCount = 0;
    // The || stops at the first failure, so a bad colour array logs one error and the alpha array
    // is not looked at. In either case the gradient keeps its old keys.
    if (!ReadKeyArray(colorKeys, "SetKeys: Invalid input ColorKey array", "Max number of color keys is %d (given %d)",
                      colors, colorCount) ||
        !ReadKeyArray(alphaKeys, "SetKeys: Invalid input AlphaKey array", "Max number of alpha keys is %d (given %d)",
                      alphas, alphaCount))
        return;
    ScriptingGetRef<Gradient>(self)->SetKeys(colors, colorCount, alphas, alphaCount);
}
}

FENRA_INTERNAL_CALL(Gradient, Init)
FENRA_INTERNAL_CALL(Gradient, Cleanup)
FENRA_INTERNAL_CALL(Gradient, INTERNAL_CALL_Evaluate)
FENRA_INTERNAL_CALL(Gradient, get_colorKeys)
FENRA_INTERNAL_CALL(Gradient, SetKeys)
