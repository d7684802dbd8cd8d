#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Layout of a block carved from a raw system block of size + align + 7 bytes:
// padding (0xAA bytes, its length in the int32 just before the header when
// not 0), then an 8-byte header holding (size << 1) | padded, then the block,
// aligned to align.
namespace SizeHeader
{
inline size_t RawSize(size_t size, size_t align)
{
    return size + align + 7;
}

inline size_t PaddingFor(const void* raw, size_t align)
{
    return (align - 1) & (0 - reinterpret_cast<uintptr_t>(raw) - 8);
}

inline uint64_t& HeaderOf(const void* ptr)
{
    return *reinterpret_cast<uint64_t*>(const_cast<char*>(static_cast<const char*>(ptr)) - 8);
}

inline size_t SizeOf(const void* ptr)
{
    return static_cast<size_t>(HeaderOf(ptr) >> 1);
}

inline size_t PaddingOf(const void* ptr)
{
    if ((HeaderOf(ptr) & 1) == 0)
        return 0;
    int32_t padding;
    memcpy(&padding, static_cast<const char*>(ptr) - 12, sizeof(padding));
    return static_cast<size_t>(padding);
}

inline void* RawBlockOf(const void* ptr)
{
    return const_cast<char*>(static_cast<const char*>(ptr)) - 8 - PaddingOf(ptr);
}

// Writes padding and header into raw and returns the block.
inline void* Place(void* raw, size_t size, size_t align)
{
    size_t padding = PaddingFor(raw, align);
    char* ptr = static_cast<char*>(raw) + padding + 8;
    memset(raw, 0xAA, padding);
    if (padding != 0)
    {
        int32_t length = static_cast<int32_t>(padding);
        memcpy(ptr - 12, &length, sizeof(length));
    }
    HeaderOf(ptr) = (static_cast<uint64_t>(size) << 1) | (padding != 0 ? 1 : 0);
    return ptr;
}
}
