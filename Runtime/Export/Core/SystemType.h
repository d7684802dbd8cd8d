#pragma once

// The System.Type object of a managed class, as typeof(T) gives it.

#include <type_traits>

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
inline orrery::ReflectionType* SystemTypeOf(orrery::Class* klass)
{
    return static_cast<orrery::ReflectionType*>(orrery_api_reflection_type_of(orrery_api_type_of_class(klass)));
}
// Once made, read from T's class slot without a call.
template<class T>
orrery::ReflectionType* SystemTypeOf()
{
    if (orrery::Object* made = orrery::g_ClassSlot<std::remove_cv_t<T>>.GetSystemType())
        return static_cast<orrery::ReflectionType*>(made);
    return SystemTypeOf(orrery::ClassOf<T>());
}
}
