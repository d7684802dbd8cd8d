#pragma once

// The System.Type object of a managed class, as typeof(T) gives it.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"
#include "Platform/Orrery/OrreryApi.h"

namespace FenraEngine
{
inline orrery::ReflectionType* SystemTypeOf(orrery::Class* klass)
{
    return static_cast<orrery::ReflectionType*>(orrery_api_reflection_type_of(orrery_api_type_of_class(klass)));
}
template<class T>
orrery::ReflectionType* SystemTypeOf()
{
    return SystemTypeOf(orrery::ClassOf<T>());
}
}
