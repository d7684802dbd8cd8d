#pragma once

#include <cstring>

// Reads a value of type T from memory that may not be aligned for it, in the
// machine's byte order.
template<typename T>
inline T LoadUnaligned(const void* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}
