#pragma once

// What the value types' Equals and ToString share: the exact comparison of a
// boxed value of the same type and the composite formatting of boxed channels
// (EngineString::Format).

#include <cstddef>

#include "Runtime/Export/Core/BindingAttributes.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraEngine
{
// The components of a boxed value of exactly type T, or null.
template<class T>
inline const float* ComponentsOf(orrery::Object* other)
{
    if (other == nullptr || other->GetClass() != orrery::ClassOf<T>())
        return nullptr;
    return reinterpret_cast<const float*>(&orrery::Unbox<T>(other));
}

template<class T, size_t N>
bool ExactlyEqual(const float (&own)[N], orrery::Object* other)
{
    const float* theirs = ComponentsOf<T>(other);
    if (theirs == nullptr)
        return false;
    for (size_t i = 0; i < N; ++i)
        if (!FloatEquals(own[i], theirs[i]))
            return false;
    return true;
}

template<class T, size_t N>
orrery::String* FormatValues(const char* format, const T (&components)[N])
{
    auto* arguments = orrery::ArrayOf<orrery::Object*>::New(N);
    for (size_t i = 0; i < N; ++i)
        (*arguments)[static_cast<int32_t>(i)] = orrery::Box(components[i]);
    return EngineString::Format(format, arguments);
}
}
