// Internal calls of FenraEngine.TrailRenderer: the lifetime and the style.

#include "Runtime/Graphics/LineRenderer/TrailRenderer.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

void TrailRenderer_set_time(ScriptingObjectPtr self, float time)
{
    ScriptingGetSelf<TrailRenderer>(self)->SetTime(time);
}
FENRA_INTERNAL_CALL(TrailRenderer, set_time)

float TrailRenderer_get_widthMultiplier(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<TrailRenderer>(self)->GetParameters().widthMultiplier;
}
FENRA_INTERNAL_CALL(TrailRenderer, get_widthMultiplier)

void TrailRenderer_set_widthMultiplier(ScriptingObjectPtr self, float value)
{
    ScriptingGetSelf<TrailRenderer>(self)->GetWritableParameters().widthMultiplier = value;
}
FENRA_INTERNAL_CALL(TrailRenderer, set_widthMultiplier)

float TrailRenderer_get_endWidth(ScriptingObjectPtr self)
{
    const LineParameters& parameters = ScriptingGetSelf<TrailRenderer>(self)->GetParameters();
    const int keys = parameters.widthCurve.GetKeyCount();
    // A curve without keys has no end: width 0.
    return keys > 0 ? parameters.widthMultiplier * parameters.widthCurve.GetKey(keys - 1).value : 0.0f;
}
FENRA_INTERNAL_CALL(TrailRenderer, get_endWidth)

void TrailRenderer_set_widthCurve(ScriptingObjectPtr self, ScriptingObjectPtr curve)
{
    TrailRenderer* renderer = ScriptingGetSelf<TrailRenderer>(self);
    const auto* native = curve != nullptr ? static_cast<const AnimationCurve*>(ScriptingObjectGetCachedPtr(curve)) : nullptr;
    if (native == nullptr)
        RaiseArgumentException("Setting a NULL widthCurve is not valid");
    renderer->GetWritableParameters().SetWidthCurve(*native);
}
FENRA_INTERNAL_CALL(TrailRenderer, set_widthCurve)

void TrailRenderer_set_colorGradient(ScriptingObjectPtr self, ScriptingObjectPtr gradient)
{
    TrailRenderer* renderer = ScriptingGetSelf<TrailRenderer>(self);
    const auto* native = gradient != nullptr ? static_cast<const Gradient*>(ScriptingObjectGetCachedPtr(gradient)) : nullptr;
    if (native == nullptr)
        RaiseArgumentException("Setting a NULL colorGradient is not valid");
    renderer->GetWritableParameters().colorGradient = *native;
}
FENRA_INTERNAL_CALL(TrailRenderer, set_colorGradient)

void TrailRenderer_set_startColor_Injected(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    ScriptingGetSelf<TrailRenderer>(self)->GetWritableParameters().SetStartColor(*color);
}
FENRA_INTERNAL_CALL(TrailRenderer, set_startColor_Injected)

void TrailRenderer_set_endColor_Injected(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    ScriptingGetSelf<TrailRenderer>(self)->GetWritableParameters().SetEndColor(*color);
}
FENRA_INTERNAL_CALL(TrailRenderer, set_endColor_Injected)

void TrailRenderer_Clear(ScriptingObjectPtr self)
{
    ScriptingGetSelf<TrailRenderer>(self)->Clear();
}
FENRA_INTERNAL_CALL(TrailRenderer, Clear)
