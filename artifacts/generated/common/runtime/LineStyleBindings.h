#pragma once

// What the line and trail renderer calls share: the managed curve and gradient
// arguments and the widths read from the width curve's end keys.

#include "Runtime/Graphics/Mesh/LineRenderer/LineParameters.h"
#include "Runtime/Scripting/ScriptingBindings.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

// The native curve of a managed AnimationCurve; NullReferenceException without one.
inline const AnimationCurve& WidthCurveArgument(ScriptingObjectPtr curve)
{
    const auto* native = curve != nullptr ? static_cast<const AnimationCurve*>(ScriptingObjectGetCachedPtr(curve)) : nullptr;
    if (native == nullptr)
        RaiseNullReferenceException("Setting a NULL widthCurve is not valid");
    return *native;
}

// The native gradient of a managed Gradient; NullReferenceException without one.
inline const Gradient& ColorGradientArgument(ScriptingObjectPtr gradient)
{
    const auto* native = gradient != nullptr ? static_cast<const Gradient*>(ScriptingObjectGetCachedPtr(gradient)) : nullptr;
    if (native == nullptr)
        RaiseNullReferenceException("Setting a NULL colorGradient is not valid");
    return *native;
}

// The first or last key's value times the multiplier; a curve without keys has width 0.
inline float StartWidthOf(const LineParameters& parameters)
{
    return parameters.widthCurve.GetKeyCount() > 0 ? parameters.widthMultiplier * parameters.widthCurve.GetKey(0).value
                                                   : 0.0f;
}
inline float EndWidthOf(const LineParameters& parameters)
{
    const int keys = parameters.widthCurve.GetKeyCount();
    return keys > 0 ? parameters.widthMultiplier * parameters.widthCurve.GetKey(keys - 1).value : 0.0f;
}
