/*
 * Converts rows of pixels between texture formats. Templates generate one row function per format
 * pair from the compile-time pixel layouts, and constant tables make them available by format. A
 * converter looks its functions up once at construction: a direct one if there is one, else a pair
 * that meets in ARGB32. Converting a row then only calls through the stored pointers, with a
 * scratch row between the two steps. The two-step path therefore narrows values to 8 bits per
 * channel.
 */
#include "Runtime/Graphics/Image/PixelConverter.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Image/PixelLayout.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// Integer kernels ---------------------------------------------------------------------

template<int bytes>
inline uint32_t LoadPixel(const uint8_t* p)
{
    // Pixels of two or three bytes leave the other bytes of the word at 0. Copying with memcpy
    // also permits unaligned pixels.
    uint32_t word = 0;
    std::memcpy(&word, p, bytes);
    return word;
}

template<int bytes>
inline void StorePixel(uint8_t* p, uint32_t word)
{
    std::memcpy(p, &word, bytes);
}

// A field widened to 8 bits by repeating its top bits into the new low bits.
template<int bits>
constexpr uint32_t WidenTo8(uint32_t v)
{
    // Repetition maps full scale to 255: 31 in 5 bits gives 248 | 7, and 16 gives 128 | 4 = 132.
    // The general case needs at least 4 bits, or the right shift would be negative; widths of 2 or
    // 3 stop the build.
    if constexpr (bits == 8)
        return v;
    else if constexpr (bits == 1)
        return v * 255u;
    else if constexpr (bits >= 4)
        return (v << (8 - bits)) | (v >> (2 * bits - 8));
    else
        static_assert(bits == 8, "no layout has such a field");
}

// One channel of the destination word: from the source field, or the
// missing-channel value (all ones for alpha, 0 for colour).
template<ChannelField from, ChannelField to, bool isAlpha>
inline uint32_t ConvertField(uint32_t word)
{
    // A channel the destination lacks adds no bits, so the results for the four channels can
    // simply be combined with OR.
    if constexpr (to.bits == 0)
        return 0;
    else if constexpr (from.bits == 0)
        return isAlpha ? to.mask : 0;
    else
    {
        // Goes through 8 bits and then cuts without rounding: 200 becomes 25 in a 5-bit field.
        // Equal widths lose nothing, since widening leaves the original bits on top: 16 becomes
        // 132, and 132 >> 3 is 16 again.
        const uint32_t v = WidenTo8<from.bits>((word >> from.shift) & ((1u << from.bits) - 1u));
        return (v >> (8 - to.bits)) << to.shift;
    }
}

// Where each destination byte comes from when both formats keep whole-byte
// channels: a source byte index, or kZeroByte / kOpaqueByte for a missing
// colour or alpha channel. Empty when some field is not a whole byte.
constexpr int kZeroByte = -1;
// Both markers are negative so that they cannot clash with a byte index from 0 to 3.
constexpr int kOpaqueByte = -2;

// Passed as a template argument, so its members must stay public and usable in constant
// expressions.
struct BytePermutation
{
    bool valid = false;
    int sourceByte[4] = {};
};

constexpr bool IsWholeByte(const ChannelField& field)
{
    // A missing channel also qualifies, as it can be filled with a constant byte.
    return field.bits == 0 || (field.bits == 8 && field.shift % 8 == 0);
}

constexpr BytePermutation FindBytePermutation(const PixelLayout& s, const PixelLayout& d)
{
    BytePermutation permutation;
    // Alpha comes first in both lists; the test for channel 0 below relies on this to choose the
    // opaque filler.
    const ChannelField sourceFields[] = {s.alpha, s.red, s.green, s.blue};
    const ChannelField destinationFields[] = {d.alpha, d.red, d.green, d.blue};
    for (int channel = 0; channel < 4; ++channel)
        if (!IsWholeByte(sourceFields[channel]) || !IsWholeByte(destinationFields[channel]))
            return permutation;
    // Searches for the destination channel that occupies each byte and notes where the source
    // keeps it. Destination blue at shift 24 with source blue at shift 0 gives sourceByte[3] = 0.
    // A byte that no channel occupies stays zero.
    for (int byte = 0; byte < d.bytesPerPixel; ++byte)
    {
        permutation.sourceByte[byte] = kZeroByte;
        for (int channel = 0; channel < 4; ++channel)
            if (destinationFields[channel].bits == 8 && destinationFields[channel].shift == byte * 8)
                permutation.sourceByte[byte] = sourceFields[channel].bits == 8 ? sourceFields[channel].shift / 8
                                               : channel == 0                 ? kOpaqueByte
                                                                              : kZeroByte;
    }
    permutation.valid = true;
    return permutation;
}

template<int sourceByte>
inline uint8_t PermutedByte(const uint8_t* pixel)
{
    // Decided at compile time, so the markers never act as an index.
    if constexpr (sourceByte == kOpaqueByte)
        return 255;
    else if constexpr (sourceByte == kZeroByte)
        return 0;
    else
        return pixel[sourceByte];
}

template<int sourceBytes, int destinationBytes, BytePermutation permutation>
void PermuteBytesRow(uint8_t* __restrict out, const uint8_t* __restrict in, int count)
{
    // The __restrict pointers promise that the rows do not overlap, so a row must not be converted
    // in place.
    for (int i = 0; i < count; ++i, in += sourceBytes, out += destinationBytes)
    {
        out[0] = PermutedByte<permutation.sourceByte[0]>(in);
        // Pixels narrower than four bytes must not write further, or the last one would run past
        // the end of the row.
        if constexpr (destinationBytes > 1)
            out[1] = PermutedByte<permutation.sourceByte[1]>(in);
        if constexpr (destinationBytes > 2)
            out[2] = PermutedByte<permutation.sourceByte[2]>(in);
        if constexpr (destinationBytes > 3)
            out[3] = PermutedByte<permutation.sourceByte[3]>(in);
    }
}

template<TextureFormat source, TextureFormat destination>
void ConvertIntegerRow(void* destinationRow, const void* sourceRow, int count)
{
    constexpr PixelLayout s = PixelLayouts::Of(source);
    constexpr PixelLayout d = PixelLayouts::Of(destination);
    const uint8_t* in = static_cast<const uint8_t*>(sourceRow);
    uint8_t* out = static_cast<uint8_t*>(destinationRow);
    constexpr BytePermutation permutation = FindBytePermutation(s, d);
    // Layouts made of whole bytes end here; packed fields such as 4 or 5 bits take the word path
    // below.
    if constexpr (permutation.valid)
    {
        // The byte reorders: a plain shuffle the compiler can vectorise.
        PermuteBytesRow<s.bytesPerPixel, d.bytesPerPixel, permutation>(out, in, count);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        const uint32_t word = LoadPixel<s.bytesPerPixel>(in + i * s.bytesPerPixel);
        // Each channel is moved on its own and already lies at its destination place, so OR
        // assembles the pixel.
        const uint32_t result = ConvertField<s.alpha, d.alpha, true>(word) | ConvertField<s.red, d.red, false>(word) |
                                ConvertField<s.green, d.green, false>(word) |
                                ConvertField<s.blue, d.blue, false>(word);
        StorePixel<d.bytesPerPixel>(out + i * d.bytesPerPixel, result);
    }
}

// Float kernels -----------------------------------------------------------------------

template<PixelLayout layout>
inline float LoadComponent(const uint8_t* pixel, int index)
{
    if constexpr (layout.isHalf)
    {
        // The index counts components, not bytes: index 3 lies at byte 6 in a half pixel and at
        // byte 12 in a float pixel.
        uint16_t half;
        std::memcpy(&half, pixel + index * 2, 2);
        return HalfToFloat(half);
    }
    else
    {
        float value;
        std::memcpy(&value, pixel + index * 4, 4);
        return value;
    }
}

template<PixelLayout layout>
inline void StoreComponent(uint8_t* pixel, int index, float value)
{
    if constexpr (layout.isHalf)
    {
        // Takes the same component index as LoadComponent, so the two must keep the same element
        // sizes.
        const uint16_t half = FloatToHalf(value);
        std::memcpy(pixel + index * 2, &half, 2);
    }
    else
        std::memcpy(pixel + index * 4, &value, 4);
}

// A channel the source lacks reads as 1.
template<PixelLayout layout, ChannelField field>
inline float LoadChannel(const uint8_t* pixel)
{
    // Colour channels are included, unlike in the integer kernels, where a missing colour becomes
    // 0. In float layouts the field's shift holds the component index.
    if constexpr (field.bits == 0)
        return 1.0f;
    else
        return LoadComponent<layout>(pixel, field.shift);
}

template<PixelLayout layout, ChannelField field>
inline void StoreChannel(uint8_t* pixel, float value)
{
    // A channel that the destination does not store is dropped.
    if constexpr (field.bits != 0)
        StoreComponent<layout>(pixel, field.shift, value);
}

template<TextureFormat source, TextureFormat destination>
void ConvertFloatRow(void* destinationRow, const void* sourceRow, int count)
{
    constexpr PixelLayout s = PixelLayouts::Of(source);
    constexpr PixelLayout d = PixelLayouts::Of(destination);
    const uint8_t* in = static_cast<const uint8_t*>(sourceRow);
    uint8_t* out = static_cast<uint8_t*>(destinationRow);
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* from = in + i * s.bytesPerPixel;
        uint8_t* to = out + i * d.bytesPerPixel;
        // Values pass through as floats without clamping, so negatives and values above 1 survive
        // between float formats, within the range of the destination's component type.
        StoreChannel<d, d.red>(to, LoadChannel<s, s.red>(from));
        StoreChannel<d, d.green>(to, LoadChannel<s, s.green>(from));
        StoreChannel<d, d.blue>(to, LoadChannel<s, s.blue>(from));
        StoreChannel<d, d.alpha>(to, LoadChannel<s, s.alpha>(from));
    }
}

constexpr float kByteToFloat = 1.0f / 255.0f;

// ARGB32 bytes (alpha, red, green, blue) to a float format.
template<TextureFormat destination>
void ConvertARGB32ToFloatRow(void* destinationRow, const void* sourceRow, int count)
{
    constexpr PixelLayout d = PixelLayouts::Of(destination);
    const uint8_t* in = static_cast<const uint8_t*>(sourceRow);
    uint8_t* out = static_cast<uint8_t*>(destinationRow);
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* from = in + i * 4;
        uint8_t* to = out + i * d.bytesPerPixel;
        // The byte positions are fixed here and must agree with ConvertFloatToARGB32Row, because
        // scratch rows pass between such functions and the integer kernels.
        StoreChannel<d, d.alpha>(to, float(from[0]) * kByteToFloat);
        StoreChannel<d, d.red>(to, float(from[1]) * kByteToFloat);
        StoreChannel<d, d.green>(to, float(from[2]) * kByteToFloat);
        StoreChannel<d, d.blue>(to, float(from[3]) * kByteToFloat);
    }
}

// Negative values and NaN give 0; a channel the source lacks gives 255.
template<PixelLayout layout, ChannelField field>
inline uint8_t FloatChannelToByte(const uint8_t* pixel)
{
    if constexpr (field.bits == 0)
        return 255;
    else
    {
        const float c = LoadComponent<layout>(pixel, field.shift);
        // Written as a negated comparison because any comparison with NaN is false; converting NaN
        // or a negative number below to a byte would be undefined.
        if (!(c >= 0.0f))
            return 0;
        // Clamps and rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and anything above 1 gives
        // 255.
        return uint8_t(std::fmin(c, 1.0f) * 255.0f + 0.5f);
    }
}

template<TextureFormat source>
void ConvertFloatToARGB32Row(void* destinationRow, const void* sourceRow, int count)
{
    constexpr PixelLayout s = PixelLayouts::Of(source);
    const uint8_t* in = static_cast<const uint8_t*>(sourceRow);
    uint8_t* out = static_cast<uint8_t*>(destinationRow);
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* from = in + i * s.bytesPerPixel;
        uint8_t* to = out + i * 4;
        // Alpha goes to byte 0, and a source without alpha comes out opaque; a missing colour
        // channel becomes 255 as well.
        to[0] = FloatChannelToByte<s, s.alpha>(from);
        to[1] = FloatChannelToByte<s, s.red>(from);
        to[2] = FloatChannelToByte<s, s.green>(from);
        to[3] = FloatChannelToByte<s, s.blue>(from);
    }
}

// Tables ------------------------------------------------------------------------------

struct DirectConverter
{
    // The two formats form the search key; the function must be the kernel instantiated for
    // exactly this pair.
    TextureFormat source;
    TextureFormat destination;
    RowConvertFunction function;
};

// Uses the same two numbers as key and as template arguments, so an entry cannot name one pair and
// run another. A new pair needs only a line in the table, provided its field widths are ones
// WidenTo8 accepts.
#define FENRA_INTEGER_CONVERTER(from, to) {from, to, &ConvertIntegerRow<from, to>}

// Every pair of the four-byte orders (4, 5, 14, 1000) is one byte shuffle;
// the other integer pairs without an entry go through ARGB32.
constexpr DirectConverter kIntegerConverters[] = {
    FENRA_INTEGER_CONVERTER(1, 5),
    FENRA_INTEGER_CONVERTER(2, 3),
    FENRA_INTEGER_CONVERTER(2, 5),
    FENRA_INTEGER_CONVERTER(2, 7),
    FENRA_INTEGER_CONVERTER(2, 1000),
    FENRA_INTEGER_CONVERTER(3, 2),
    FENRA_INTEGER_CONVERTER(3, 5),
    FENRA_INTEGER_CONVERTER(3, 7),
    FENRA_INTEGER_CONVERTER(4, 5),
    FENRA_INTEGER_CONVERTER(4, 1000),
    FENRA_INTEGER_CONVERTER(4, 14),
    FENRA_INTEGER_CONVERTER(4, 1002),
    FENRA_INTEGER_CONVERTER(5, 1),
    FENRA_INTEGER_CONVERTER(5, 2),
    FENRA_INTEGER_CONVERTER(5, 3),
    FENRA_INTEGER_CONVERTER(5, 4),
    FENRA_INTEGER_CONVERTER(5, 7),
    FENRA_INTEGER_CONVERTER(5, 8),
    FENRA_INTEGER_CONVERTER(5, 13),
    FENRA_INTEGER_CONVERTER(5, 14),
    FENRA_INTEGER_CONVERTER(5, 1000),
    FENRA_INTEGER_CONVERTER(5, 1002),
    FENRA_INTEGER_CONVERTER(7, 2),
    FENRA_INTEGER_CONVERTER(7, 3),
    FENRA_INTEGER_CONVERTER(7, 5),
    FENRA_INTEGER_CONVERTER(7, 8),
    FENRA_INTEGER_CONVERTER(8, 5),
    FENRA_INTEGER_CONVERTER(13, 5),
    FENRA_INTEGER_CONVERTER(13, 1000),
    FENRA_INTEGER_CONVERTER(14, 4),
    FENRA_INTEGER_CONVERTER(14, 5),
    FENRA_INTEGER_CONVERTER(14, 1000),
    FENRA_INTEGER_CONVERTER(1000, 4),
    FENRA_INTEGER_CONVERTER(1000, 5),
    FENRA_INTEGER_CONVERTER(1000, 14),
    FENRA_INTEGER_CONVERTER(1002, 4),
    FENRA_INTEGER_CONVERTER(1002, 5),
};

#undef FENRA_INTEGER_CONVERTER

// The float formats in table order.
constexpr TextureFormat kFloatFormats[] = {6, 15, 16, 17, 18, 19, 20, 23};
// Must match the length of kFloatFormats, since the index sequences that fill the tables below run
// up to it.
constexpr int kFloatFormatCount = 8;

int FloatFormatIndex(TextureFormat format)
{
    // Returns the position in the list, which is also the table index; the format number itself
    // would not fit the tables.
    for (int i = 0; i < kFloatFormatCount; ++i)
        if (kFloatFormats[i] == format)
            return i;
    return -1;
}

// Builds one table row by expanding the destination indices into function pointers for a fixed
// source, which instantiates a kernel for each pair.
template<int sourceIndex, int... destinationIndices>
constexpr auto FloatRow(std::integer_sequence<int, destinationIndices...>)
{
    return std::array<RowConvertFunction, kFloatFormatCount>{
        &ConvertFloatRow<kFloatFormats[sourceIndex], kFloatFormats[destinationIndices]>...};
}

// Stacks the rows for all sources: 8 x 8 = 64 kernels, including those from a format to itself.
template<int... sourceIndices>
constexpr auto FloatTable(std::integer_sequence<int, sourceIndices...>)
{
    return std::array<std::array<RowConvertFunction, kFloatFormatCount>, kFloatFormatCount>{
        FloatRow<sourceIndices>(std::make_integer_sequence<int, kFloatFormatCount>())...};
}

// [source][destination] over kFloatFormats.
constexpr auto kFloatConverters = FloatTable(std::make_integer_sequence<int, kFloatFormatCount>());

// One entry per float format, in the same order as kFloatFormats, so FloatFormatIndex serves these
// tables too.
template<int... indices>
constexpr auto ToFloatTable(std::integer_sequence<int, indices...>)
{
    return std::array<RowConvertFunction, kFloatFormatCount>{&ConvertARGB32ToFloatRow<kFloatFormats[indices]>...};
}
template<int... indices>
constexpr auto FromFloatTable(std::integer_sequence<int, indices...>)
{
    return std::array<RowConvertFunction, kFloatFormatCount>{&ConvertFloatToARGB32Row<kFloatFormats[indices]>...};
}
// Built as constants at compile time, so lookups need no setup at start-up.
constexpr auto kARGB32ToFloat = ToFloatTable(std::make_integer_sequence<int, kFloatFormatCount>());
constexpr auto kFloatToARGB32 = FromFloatTable(std::make_integer_sequence<int, kFloatFormatCount>());
} // namespace

RowConvertFunction FindDirectRowConverter(TextureFormat source, TextureFormat destination)
{
    // An index of -1 marks a format outside the float list, and the two indices choose which table
    // applies.
    const int floatSource = FloatFormatIndex(source);
    const int floatDestination = FloatFormatIndex(destination);
    if (floatSource >= 0 && floatDestination >= 0)
        return kFloatConverters[floatSource][floatDestination];
    // Between float and integer formats only ARGB32 has a direct kernel. Other mixed pairs return
    // null here, which sends the caller to the two-step path.
    if (floatSource >= 0)
        return destination == kTexFormatARGB32 ? kFloatToARGB32[floatSource] : nullptr;
    if (floatDestination >= 0)
        return source == kTexFormatARGB32 ? kARGB32ToFloat[floatDestination] : nullptr;
    // Pairs are directional, so each direction needs its own entry. An integer format paired with
    // itself has none and gives null.
    for (const DirectConverter& converter : kIntegerConverters)
        if (converter.source == source && converter.destination == destination)
            return converter.function;
    return nullptr;
}

bool CanConvertPixels(TextureFormat source, TextureFormat destination)
{
    // Follows the same search as the constructor but logs nothing, so it can be asked before a
    // converter is built.
    return FindDirectRowConverter(source, destination) != nullptr ||
           (FindDirectRowConverter(source, kTexFormatARGB32) != nullptr &&
            FindDirectRowConverter(kTexFormatARGB32, destination) != nullptr);
}

PixelConverter::PixelConverter(TextureFormat source, TextureFormat destination)
{
    m_Direct = FindDirectRowConverter(source, destination);
    if (m_Direct == nullptr)
    {
        m_ToIntermediate = FindDirectRowConverter(source, kTexFormatARGB32);
        m_FromIntermediate = FindDirectRowConverter(kTexFormatARGB32, destination);
        if (m_ToIntermediate == nullptr || m_FromIntermediate == nullptr)
        {
            // Both are cleared when either is missing, so ConvertRow has to test only one of them.
            // An unsupported pair is reported once here, and later calls leave the destination
            // untouched.
            m_ToIntermediate = m_FromIntermediate = nullptr;
            ErrorString(FormatString("Remapping between formats %d -> %d is not supported", source, destination));
        }
    }
}

PixelConverter::~PixelConverter()
{
    // Frees under the same label that ConvertRow allocates with.
    FENRA_FREE(kMemTempAlloc, m_Scratch);
}

void PixelConverter::ConvertRow(void* destination, const void* source, int count)
{
    // The direct path needs no scratch memory and hands the count on; for 0 or less the kernels'
    // loops do not run.
    if (m_Direct != nullptr)
    {
        m_Direct(destination, source, count);
        return;
    }
    // Also stops a count of 0 or less before it reaches the size calculation below.
    if (m_ToIntermediate == nullptr || count <= 0)
        return;
    constexpr int kIntermediateBytes = 4;
    // The scratch row only grows, so converting rows of equal width allocates once. It belongs to
    // the object, so two threads must not convert through the same converter on this path at the
    // same time.
    if (count > m_ScratchPixels)
    {
        FENRA_FREE(kMemTempAlloc, m_Scratch);
        // Allocates one pixel more than needed: 100 pixels take 404 bytes. The old contents need
        // not be kept, as the row is refilled on each call.
        m_Scratch = static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, size_t(count + 1) * kIntermediateBytes));
        m_ScratchPixels = count;
        // Zeroes the extra pixel after the row. The kernels write exactly count pixels, so it
        // stays zero while the scratch is at its full width; m_ScratchPixels does not count it.
        std::memset(m_Scratch + size_t(count) * kIntermediateBytes, 0, kIntermediateBytes);
    }
    // Fills the scratch row completely before the second step reads it, so the destination may
    // even be the source row if its pixels fit there.
    m_ToIntermediate(m_Scratch, source, count);
    m_FromIntermediate(destination, m_Scratch, count);
}
