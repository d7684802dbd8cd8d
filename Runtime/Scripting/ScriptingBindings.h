#pragma once

// What every internal-call implementation does the same way: find the native
// object behind the managed self object, convert arguments and results, and
// raise the agreed managed exceptions (which never return).
//
//   float Camera_get_depth(ScriptingObjectPtr self)
//   {
//       return ScriptingGetSelf<Camera>(self)->GetDepth();
//   }

#include <cstring>

#include "Runtime/Scripting/Backend/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

// A managed bool as it crosses an internal call: a 32-bit int, any non-zero
// value meaning true; results are 0 or 1.
using ScriptingBool = int32_t;

// The native engine object of an engine-object wrapper; for a null wrapper
// or a destroyed object raises NullReferenceException with an empty message.
template<typename T>
T* ScriptingGetSelf(ScriptingObjectPtr self)
{
    T* native = ScriptingObjectGetNative<T>(self);
    if (native == nullptr)
        RaiseNullExceptionForObject(self);
    return native;
}

// The native object of a plain native-backed class (its first field); raises
// NullReferenceException "GetRef" when there is none.
template<typename T>
T* ScriptingGetRef(ScriptingObjectPtr self)
{
    void* native = ScriptingObjectGetCachedPtr(self);
    if (native == nullptr)
        RaiseNullReferenceException("GetRef");
    return static_cast<T*>(native);
}

// An engine object passed as an argument: null for a null wrapper or a destroyed object.
template<typename T>
T* ScriptingObjectArgument(ScriptingObjectPtr wrapper)
{
    return ScriptingObjectGetNative<T>(wrapper);
}

// A new managed array of values whose layout equals the engine's, filled by one block copy.
template<typename T>
ScriptingArrayPtr ScriptingArrayFromValues(ScriptingClassPtr elementClass, const T* values, size_t count)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(T), static_cast<int64_t>(count));
    if (array != nullptr && count != 0)
        std::memcpy(ScriptingArrayElementAddress(array, 0, sizeof(T)), values, count * sizeof(T));
    return array;
}

// A new managed array of the engine objects' wrappers.
template<typename T>
ScriptingArrayPtr ScriptingArrayFromObjects(ScriptingClassPtr elementClass, T* const* objects, size_t count)
{
    ScriptingArrayPtr array = ScriptingArrayNew(elementClass, sizeof(ScriptingObjectPtr), static_cast<int64_t>(count));
    for (size_t i = 0; array != nullptr && i < count; ++i)
        ScriptingArraySetElement(array, static_cast<int64_t>(i), GetOrCreateScriptingObject(objects[i]));
    return array;
}

// A new managed string array of the texts, in their order.
ScriptingArrayPtr ScriptingStringArrayFromStrings(const dynamic_array<core::string>& strings);

// A component result by slot: the caller passes the address just past its
// pointer-sized result slot; the wrapper goes into the 8 bytes before it.
inline ScriptingObjectPtr ScriptingStoreInResultSlot(void* slotEnd, ScriptingObjectPtr wrapper)
{
    std::memcpy(static_cast<char*>(slotEnd) - sizeof(ScriptingObjectPtr), &wrapper, sizeof(wrapper));
    return wrapper;
}
