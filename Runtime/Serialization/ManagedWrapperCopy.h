#pragma once

// Copies between the managed wrappers (AnimationCurve, Gradient, RectOffset,
// GUIStyle) and their native values, for the kinds that read a native value
// first and copy it in afterwards. Included by the operation files only.

#include <type_traits>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/Backend/ScriptingLookup.h"
#include "Runtime/Serialization/GUIStyle.h"
#include "Runtime/Serialization/ManagedFieldAccess.h"
#include "Runtime/Serialization/ManagedValueForms.h"

namespace managed_stream
{
// Curves are copied key by key and their caches invalidated; the others by assignment.
template<typename Native>
void AssignNative(Native& target, const Native& value)
{
    if constexpr (std::is_same_v<Native, AnimationCurve>)
    {
        target.EditKeys().assign(value.GetKeys().begin(), value.GetKeys().end());
        target.m_PreInfinity = value.m_PreInfinity;
        target.m_PostInfinity = value.m_PostInfinity;
        target.m_RotationOrder = value.m_RotationOrder;
        target.InvalidateCache();
    }
    else
    {
        target = value;
    }
}

// The native value of a wrapper, or the default value for a null one (nothing is stored).
template<typename Native>
Native CopyWrapperOut(ScriptingObjectPtr wrapper)
{
    Native value = managed_forms::DefaultValue<Native>();
    if (const Native* native = WrapperNative<Native>(wrapper))
        AssignNative(value, *native);
    return value;
}

// Copies the value into the wrapper in the slot, made (and stored) when null; answers the wrapper.
template<typename Native>
ScriptingObjectPtr CopyIntoWrapper(const Native& value, ScriptingObjectPtr& slot, ScriptingClassPtr klass)
{
    ScriptingObjectPtr wrapper = GetOrCreateRecordInstance(slot, klass, true);
    if (Native* native = WrapperNative<Native>(wrapper))
        AssignNative(*native, value);
    return wrapper;
}

// A style read into a managed style runs its "InternalOnAfterDeserialize"
// (found in its class or bases); the invocation logs its exceptions.
template<typename Native>
void NotifyWrapperAfterRead(ScriptingObjectPtr wrapper)
{
    if constexpr (std::is_same_v<Native, GUIStyle>)
    {
        if (wrapper == nullptr)
            return;
        ScriptingMethodPtr method =
            ScriptingFindMethodInHierarchy("InternalOnAfterDeserialize", ScriptingObjectGetClass(wrapper), nullptr);
        if (method == nullptr)
            return;
        ScriptingInvocation invocation(wrapper, method);
        invocation.Invoke();
    }
}
}
