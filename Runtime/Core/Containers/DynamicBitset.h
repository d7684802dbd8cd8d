#pragma once

// A resizable set of bits in 32-bit words taken with the set's memory label.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class DynamicBitset
{
public:
    explicit DynamicBitset(MemLabelId label = kMemDynamicArray) : m_Words(label) {}

    // Count 0 frees the words; otherwise the words fit count bits exactly,
    // existing bits stay and every bit beyond the old count gets value.
    void Resize(size_t count, bool value = false);

    size_t size() const { return m_BitCount; }
    bool test(size_t bit) const { return (m_Words[bit >> 5] >> (bit & 31)) & 1u; }
    void set(size_t bit) { m_Words[bit >> 5] |= 1u << (bit & 31); }
    void reset(size_t bit) { m_Words[bit >> 5] &= ~(1u << (bit & 31)); }
    void flip(size_t bit) { m_Words[bit >> 5] ^= 1u << (bit & 31); }
    // The lowest set bit, or -1 when none is set.
    ptrdiff_t find_first() const;

private:
    dynamic_array<uint32_t> m_Words;
    size_t m_BitCount = 0;
};
