// Internal calls of FenraEngine.LineRenderer: the positions and the style.

#include "Runtime/Graphics/Mesh/LineRenderer/LineRenderer.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"
#include "artifacts/generated/common/runtime/LineStyleBindings.h"

namespace
{
// The elements of a managed Vector3 array and its length; ArgumentException for null.
Vector3f* PositionsOf(ScriptingArrayPtr array, int& length)
{
    // Only null is refused; an empty array is accepted. The length is read straight afterwards, so
    // this relies on the raise not returning.
    if (array == nullptr)
        RaiseArgumentException("positions is null");
    length = ScriptingArrayLength(array);
    // An empty array has no element 0 to take the address of, so it yields null with length 0.
    // Otherwise the pointer leads into the array's own storage, with elements spaced by
    // sizeof(Vector3f), so the managed element type must have that same size and layout.
    return length > 0 ? static_cast<Vector3f*>(ScriptingArrayElementAddress(array, 0, sizeof(Vector3f))) : nullptr;
}
} // namespace

int32_t LineRenderer_get_positionCount(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<LineRenderer>(self)->GetPositionCount();
}
// The two arguments, joined by an underscore, spell the name of the function above; keep them in
// step when renaming either.
FENRA_INTERNAL_CALL(LineRenderer, get_positionCount)

void LineRenderer_set_positionCount(ScriptingObjectPtr self, int32_t count)
{
    ScriptingGetSelf<LineRenderer>(self)->SetPositionCount(count);
}
FENRA_INTERNAL_CALL(LineRenderer, set_positionCount)

void LineRenderer_SetPosition_Injected(ScriptingObjectPtr self, int32_t index, const Vector3f* position)
{
    // The vector comes by address and is read without a null check, so the caller must pass a
    // valid one. The index is handed on as received, negative values included.
    ScriptingGetSelf<LineRenderer>(self)->SetPosition(index, *position);
}
FENRA_INTERNAL_CALL(LineRenderer, SetPosition_Injected)

void LineRenderer_GetPosition_Injected(ScriptingObjectPtr self, int32_t index, Vector3f* position)
{
    *position = ScriptingGetSelf<LineRenderer>(self)->GetPosition(index);
}
FENRA_INTERNAL_CALL(LineRenderer, GetPosition_Injected)

void LineRenderer_SetPositions(ScriptingObjectPtr self, ScriptingArrayPtr positions)
{
    LineRenderer* renderer = ScriptingGetSelf<LineRenderer>(self);
    int length = 0;
    // Raises for a null array before the renderer is touched.
    const Vector3f* values = PositionsOf(positions, length);
    // The length is that of the whole array, not the renderer's position count: an array of 5
    // passes 5 even if the count is 3.
    renderer->SetPositions(values, length);
}
FENRA_INTERNAL_CALL(LineRenderer, SetPositions)

int32_t LineRenderer_GetPositions(ScriptingObjectPtr self, ScriptingArrayPtr positions)
{
    LineRenderer* renderer = ScriptingGetSelf<LineRenderer>(self);
    int length = 0;
    // Not const here, unlike in SetPositions, because the renderer fills the managed array in
    // place through this pointer.
    Vector3f* values = PositionsOf(positions, length);
    // The array length tells the renderer how much room there is, and its result goes back to the
    // caller unchanged. An empty array passes null and 0.
    return renderer->GetPositions(values, length);
}
FENRA_INTERNAL_CALL(LineRenderer, GetPositions)

void LineRenderer_set_useWorldSpace(ScriptingObjectPtr self, ScriptingBool useWorldSpace)
{
    // Any nonzero value from the managed side counts as true.
    ScriptingGetSelf<LineRenderer>(self)->SetUseWorldSpace(useWorldSpace != 0);
}
FENRA_INTERNAL_CALL(LineRenderer, set_useWorldSpace)

float LineRenderer_get_widthMultiplier(ScriptingObjectPtr self)
{
    return ScriptingGetSelf<LineRenderer>(self)->GetParameters().widthMultiplier;
}
FENRA_INTERNAL_CALL(LineRenderer, get_widthMultiplier)

void LineRenderer_set_widthMultiplier(ScriptingObjectPtr self, float value)
{
    // Setters go through GetWritableParameters while getters use GetParameters. The value is
    // stored as given, with no clamping of negative numbers here.
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().widthMultiplier = value;
}
FENRA_INTERNAL_CALL(LineRenderer, set_widthMultiplier)

float LineRenderer_get_startWidth(ScriptingObjectPtr self)
{
    // The start width is worked out from the parameters by a helper rather than read from a field,
    // as the multiplier is.
    return StartWidthOf(ScriptingGetSelf<LineRenderer>(self)->GetParameters());
}
FENRA_INTERNAL_CALL(LineRenderer, get_startWidth)

void LineRenderer_set_startWidth(ScriptingObjectPtr self, float width)
{
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().SetStartWidth(width);
}
FENRA_INTERNAL_CALL(LineRenderer, set_startWidth)

float LineRenderer_get_endWidth(ScriptingObjectPtr self)
{
    return EndWidthOf(ScriptingGetSelf<LineRenderer>(self)->GetParameters());
}
FENRA_INTERNAL_CALL(LineRenderer, get_endWidth)

void LineRenderer_set_endWidth(ScriptingObjectPtr self, float width)
{
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().SetEndWidth(width);
}
FENRA_INTERNAL_CALL(LineRenderer, set_endWidth)

void LineRenderer_set_widthCurve(ScriptingObjectPtr self, ScriptingObjectPtr curve)
{
    LineRenderer* renderer = ScriptingGetSelf<LineRenderer>(self);
    // The object expression is evaluated before the argument, so the writable parameters are
    // fetched before the curve is converted.
    renderer->GetWritableParameters().SetWidthCurve(WidthCurveArgument(curve));
}
FENRA_INTERNAL_CALL(LineRenderer, set_widthCurve)

void LineRenderer_set_colorGradient(ScriptingObjectPtr self, ScriptingObjectPtr gradient)
{
    LineRenderer* renderer = ScriptingGetSelf<LineRenderer>(self);
    // In an assignment the right side is evaluated first, so here the gradient is converted before
    // the writable parameters are fetched, the reverse of set_widthCurve.
    renderer->GetWritableParameters().colorGradient = ColorGradientArgument(gradient);
}
FENRA_INTERNAL_CALL(LineRenderer, set_colorGradient)

void LineRenderer_set_startColor_Injected(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    // The colour is passed by address like the positions above, and must not be null.
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().SetStartColor(*color);
}
FENRA_INTERNAL_CALL(LineRenderer, set_startColor_Injected)

void LineRenderer_set_endColor_Injected(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().SetEndColor(*color);
}
FENRA_INTERNAL_CALL(LineRenderer, set_endColor_Injected)
