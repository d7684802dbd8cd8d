#pragma once

// Equality and hashing of values held by the generic collections, as managed
// code compares them: references through Equals and GetHashCode, primitives
// and enums by value, other value types byte by byte.

#include <cstring>
#include <type_traits>

#include "Platform/Orrery/Object.h"

namespace orrery
{
template<class T>
bool ValuesEqual(const T& a, const T& b)
{
    if constexpr (kIsManagedReference<T>)
        return a == b || (a != nullptr && b != nullptr && a->Equals(b));
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>)
        return a == b;
    else
        return std::memcmp(&a, &b, sizeof(T)) == 0;
}

int32_t HashBytes(const void* data, size_t size);

template<class T>
int32_t ValueHash(const T& value)
{
    if constexpr (kIsManagedReference<T>)
        return value != nullptr ? value->GetHashCode() : 0;
    else
        return HashBytes(&value, sizeof(T));
}
}
