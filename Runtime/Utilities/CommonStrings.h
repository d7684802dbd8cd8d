#pragma once

// The names that serialized type trees share: 104 type and field names that a
// stored tree refers to by their offset in the common string buffer (an
// offset with bit 31 set) instead of spelling them out.
//
// The names live once, back to back, in a built-in pool that is never
// counted or freed; each keeps the offset that files store (a few names are
// longer than the gap to the next offset, so the pool's layout and the stored
// offsets differ). A 20-bucket hash table over the pool finds the pool copy
// of a text.

#include <array>
#include <cstdint>
#include <utility>

#include "Runtime/Core/Containers/DynamicArray.h"

// The hash table over the pool (32-bit FNV-1a, bucket = hash mod 20), built
// once at start-up and only read afterwards, so lookups take no lock.
class CommonStringTable
{
public:
    static constexpr uint32_t kBucketCount = 20;

    CommonStringTable();
    // The pool copy of text, or null; text must not be null.
    const char* Find(const char* text) const;

    struct Entry
    {
        uint32_t hash;
        const char* text;
    };

private:
    template<size_t... Index>
    static std::array<dynamic_array<Entry>, kBucketCount> MakeBuckets(std::index_sequence<Index...>);

    std::array<dynamic_array<Entry>, kBucketCount> m_Buckets;
};

// The process's table: made by the runtime initializers (order -1) and destroyed by their clean-up.
CommonStringTable& GetCommonStringTable();
// Null and pool pointers come back unchanged; any other text gives its pool copy or null.
const char* FindCommonString(const CommonStringTable& table, const char* text);

namespace CommonStringBuffer
{
// The size of the buffer that stored offsets index (1093 bytes of names and
// one more NUL); every offset of a name lies below it.
inline constexpr uint32_t kBufferSize = 1094;
inline constexpr uint32_t kCount = 104;
// Bit 31 of a stored name offset: the rest is a common string offset.
inline constexpr uint32_t kCommonOffsetBit = 0x80000000u;

// The pool copy of text through the process's table (see FindCommonString).
const char* Find(const char* text);
// Whether the pointer lies inside the pool (any of its bytes).
bool IsCommonString(const char* text);
// The built-in empty string: the pool's last terminating zero.
const char* EmptyText();
// The stored offset of a registered text (as Find returns it).
uint32_t OffsetOf(const char* commonText);
// The pool name at each offset of the buffer, null where none starts.
struct TextsByOffset
{
    const char* texts[kBufferSize];
};
extern const TextsByOffset kTextsByOffset;
// The name that starts at a stored offset, or null when no name starts there.
// Inline: type trees resolve their names through it field by field.
inline const char* FromOffset(uint32_t offset)
{
    return offset < kBufferSize ? kTextsByOffset.texts[offset] : nullptr;
}
} // namespace CommonStringBuffer
