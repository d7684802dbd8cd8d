/*
 * Picks the swap from sizeof(T) at compile time and works on an unsigned copy of the bits, so
 * floats and enums go the same way as integers.
 */
#pragma once

// Reverses the byte order of a 1-, 2-, 4- or 8-byte value in place.

#include <cstdint>
#include <cstring>
#include <type_traits>

template<typename T>
inline void SwapEndianBytes(T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "only plain values have a byte order");
    if constexpr (sizeof(T) == 2)
    {
        uint16_t bits;
        std::memcpy(&bits, &value, 2);
        bits = __builtin_bswap16(bits);
        std::memcpy(&value, &bits, 2);
    }
    else if constexpr (sizeof(T) == 4)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        bits = __builtin_bswap32(bits);
        std::memcpy(&value, &bits, 4);
    }
    else if constexpr (sizeof(T) == 8)
    {
        uint64_t bits;
        std::memcpy(&bits, &value, 8);
        bits = __builtin_bswap64(bits);
        std::memcpy(&value, &bits, 8);
    }
    else
    {
        // One byte has no order and stays as it is; a size such as 3 or 16 stops the build here.
        static_assert(sizeof(T) == 1, "no byte order for this size");
    }
}
