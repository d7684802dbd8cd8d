// Internal calls of FenraEngine.TrailRenderer: the lifetime and the style.

#include "Runtime/Graphics/Mesh/LineRenderer/TrailRenderer.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"
#include "artifacts/generated/common/runtime/LineStyleBindings.h"

// Forwards the managed TrailRenderer's lifetime, width, colors and Clear to the native renderer.
// Style values live in one parameter block: getters read it through GetParameters, and setters
// change it through GetWritableParameters. Curve and gradient objects are first converted by the
// helpers shared with the line style bindings. Each function is registered directly below its
// body.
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
    // Writes go through the writable accessor, not the const one used for reading, so the renderer
    // is told that its parameters are about to change hands.
    ScriptingGetSelf<TrailRenderer>(self)->GetWritableParameters().widthMultiplier = value;
}
FENRA_INTERNAL_CALL(TrailRenderer, set_widthMultiplier)

float TrailRenderer_get_endWidth(ScriptingObjectPtr self)
{
    // The end width is worked out from the parameters by a shared helper; it is not read from a
    // field.
    return EndWidthOf(ScriptingGetSelf<TrailRenderer>(self)->GetParameters());
}
FENRA_INTERNAL_CALL(TrailRenderer, get_endWidth)

void TrailRenderer_set_widthCurve(ScriptingObjectPtr self, ScriptingObjectPtr curve)
{
    TrailRenderer* renderer = ScriptingGetSelf<TrailRenderer>(self);
    // The managed curve is converted to its native form before it is stored.
    renderer->GetWritableParameters().SetWidthCurve(WidthCurveArgument(curve));
}
FENRA_INTERNAL_CALL(TrailRenderer, set_widthCurve)

void TrailRenderer_set_colorGradient(ScriptingObjectPtr self, ScriptingObjectPtr gradient)
{
    TrailRenderer* renderer = ScriptingGetSelf<TrailRenderer>(self);
    // The gradient is replaced as a whole, while the two color setters below go through methods
    // that set one end.
    renderer->GetWritableParameters().colorGradient = ColorGradientArgument(gradient);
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
