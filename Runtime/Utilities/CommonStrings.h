#pragma once

// The names that serialized type trees share: 104 type and field names that a
// stored tree refers to by their offset in the common string buffer (an
// offset with bit 31 set) instead of spelling them out.
//
// Each name keeps the offset that files store; a few names are longer than
// the gap to the next offset, so the names are kept as a table of
// {offset, text} rather than as one contiguous buffer.

#include <cstdint>

namespace CommonStringBuffer
{
// The size of the buffer that stored offsets index (1093 bytes of names and
// one more NUL); every offset of a name lies below it.
inline constexpr uint32_t kBufferSize = 1094;
inline constexpr uint32_t kCount = 104;
// Bit 31 of a stored name offset: the rest is a common string offset.
inline constexpr uint32_t kCommonOffsetBit = 0x80000000u;

// The registered text equal to text, or null. A pointer that already is a
// registered text is returned unchanged.
const char* Find(const char* text);
// Whether the pointer is one of the registered texts.
bool IsCommonString(const char* text);
// The stored offset of a registered text (as Find returns it).
uint32_t OffsetOf(const char* commonText);
// The name at each offset of the buffer, null where none starts.
struct TextsByOffset
{
    const char* texts[kBufferSize];
};
extern const TextsByOffset kTextsByOffset;
// The name that starts at a stored offset, or null when no name starts there.
inline const char* FromOffset(uint32_t offset)
{
    return offset < kBufferSize ? kTextsByOffset.texts[offset] : nullptr;
}
} // namespace CommonStringBuffer
