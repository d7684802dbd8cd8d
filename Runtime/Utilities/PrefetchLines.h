#pragma once

// Asks the processor for every cache line of a span ahead of its use: for a
// read, or (Write) for a write. Only a hint: the span need not be mapped.

#include <cstddef>
#include <cstdint>

template <bool Write = false>
inline void PrefetchLines(const void* begin, size_t bytes)
{
    constexpr uintptr_t kLine = 64;
    const uintptr_t end = reinterpret_cast<uintptr_t>(begin) + bytes;
    for (uintptr_t line = reinterpret_cast<uintptr_t>(begin) & ~(kLine - 1); line < end; line += kLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line), Write ? 1 : 0);
}
