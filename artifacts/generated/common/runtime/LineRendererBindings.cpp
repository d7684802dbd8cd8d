// Internal calls of FenraEngine.LineRenderer: the positions and the style.

#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "artifacts/generated/common/runtime/BindingRegistration.h"

namespace
{
// The elements of a managed Vector3 array and its length (0 for null).
Vector3f* PositionsOf(ScriptingArrayPtr array, int& length)
{
    length = array != nullptr ? ScriptingArrayLength(array) : 0;
    return length > 0 ? static_cast<Vector3f*>(ScriptingArrayElementAddress(array, 0, sizeof(Vector3f))) : nullptr;
}
} // namespace

void LineRenderer_set_positionCount(ScriptingObjectPtr self, int32_t count)
{
    ScriptingGetSelf<LineRenderer>(self)->SetPositionCount(count);
}
FENRA_INTERNAL_CALL(LineRenderer, set_positionCount)

void LineRenderer_SetPosition_Injected(ScriptingObjectPtr self, int32_t index, const Vector3f* position)
{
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
    const Vector3f* values = PositionsOf(positions, length);
    renderer->SetPositions(values, length);
}
FENRA_INTERNAL_CALL(LineRenderer, SetPositions)

int32_t LineRenderer_GetPositions(ScriptingObjectPtr self, ScriptingArrayPtr positions)
{
    LineRenderer* renderer = ScriptingGetSelf<LineRenderer>(self);
    int length = 0;
    Vector3f* values = PositionsOf(positions, length);
    return renderer->GetPositions(values, length);
}
FENRA_INTERNAL_CALL(LineRenderer, GetPositions)

void LineRenderer_set_useWorldSpace(ScriptingObjectPtr self, ScriptingBool useWorldSpace)
{
    ScriptingGetSelf<LineRenderer>(self)->SetUseWorldSpace(useWorldSpace != 0);
}
FENRA_INTERNAL_CALL(LineRenderer, set_useWorldSpace)

void LineRenderer_set_widthMultiplier(ScriptingObjectPtr self, float value)
{
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().widthMultiplier = value;
}
FENRA_INTERNAL_CALL(LineRenderer, set_widthMultiplier)

void LineRenderer_set_startWidth(ScriptingObjectPtr self, float width)
{
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().SetStartWidth(width);
}
FENRA_INTERNAL_CALL(LineRenderer, set_startWidth)

void LineRenderer_set_endWidth(ScriptingObjectPtr self, float width)
{
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().SetEndWidth(width);
}
FENRA_INTERNAL_CALL(LineRenderer, set_endWidth)

void LineRenderer_set_widthCurve(ScriptingObjectPtr self, ScriptingObjectPtr curve)
{
    LineRenderer* renderer = ScriptingGetSelf<LineRenderer>(self);
    const auto* native = curve != nullptr ? static_cast<const AnimationCurve*>(ScriptingObjectGetCachedPtr(curve)) : nullptr;
    if (native == nullptr)
        RaiseArgumentException("Setting a NULL widthCurve is not valid");
    renderer->GetWritableParameters().SetWidthCurve(*native);
}
FENRA_INTERNAL_CALL(LineRenderer, set_widthCurve)

void LineRenderer_set_startColor_Injected(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().SetStartColor(*color);
}
FENRA_INTERNAL_CALL(LineRenderer, set_startColor_Injected)

void LineRenderer_set_endColor_Injected(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    ScriptingGetSelf<LineRenderer>(self)->GetWritableParameters().SetEndColor(*color);
}
FENRA_INTERNAL_CALL(LineRenderer, set_endColor_Injected)
