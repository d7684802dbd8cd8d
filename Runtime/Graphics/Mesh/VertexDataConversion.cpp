// Channel conversion between two vertex layouts: equal formats are copied,
// float and normalised formats convert through float, integer formats among
// themselves; every other pair is refused per channel.

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/Math/FloatToHalf.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
using FloatReader = float (*)(const uint8_t*);
using FloatWriter = void (*)(uint8_t*, float);
using IntReader = int64_t (*)(const uint8_t*);
using IntWriter = void (*)(uint8_t*, int64_t);

// Channel offsets are byte counts, so a component may sit at an address that is not aligned for T.
// Copying its bytes out avoids both an unaligned access and an aliasing violation that a pointer
// cast would bring.
template<typename T>
T Load(const uint8_t* pointer)
{
    T value;
    std::memcpy(&value, pointer, sizeof(T));
    return value;
}

template<typename T>
void Store(uint8_t* pointer, T value)
{
    std::memcpy(pointer, &value, sizeof(T));
}

float ReadFloat(const uint8_t* p) { return Load<float>(p); }
float ReadHalf(const uint8_t* p) { return HalfToFloat(Load<uint16_t>(p)); }
float ReadUNorm8(const uint8_t* p) { return float(*p) / 255.0f; }
// The factor is about 1/127, so 127 reads as 1. The byte -128 reads as about -1.008, because
// nothing is clamped on reading; WriteSNorm8 clamps it, so a trip through float turns -128 into
// -127.
float ReadSNorm8(const uint8_t* p) { return float(int8_t(*p)) * 0.007874016f; }

void WriteFloat(uint8_t* p, float value) { Store(p, value); }
void WriteHalf(uint8_t* p, float value) { Store(p, FloatToHalf(value)); }
// NaN passes through std::clamp, and converting it to an integer is undefined: it clamps to 0.
float ClampOrZero(float value, float low, float high)
{
    // Only NaN compares unequal to itself, so this test needs no library call.
    return value == value ? std::clamp(value, low, high) : 0.0f;
}
// Adding 0.5 before the truncating cast rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128,
// and 1.0 becomes 255.5, which is cut to 255. The clamp keeps the cast within a byte.
void WriteUNorm8(uint8_t* p, float value)
{
    *p = uint8_t(ClampOrZero(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}
void WriteSNorm8(uint8_t* p, float value)
{
    float scaled = ClampOrZero(value, -1.0f, 1.0f) * 127.0f + 0.5f;
    // The cast truncates towards zero, which would round negative values the wrong way. Taking off
    // almost 1 makes it round down instead: -0.25 gives -31.75, then -31.25 after the 0.5, then
    // about -32.25, stored as -32. Without this step it would be -31.
    if (scaled < 0.0f)
        scaled -= 0.99999994f;
    *p = uint8_t(int8_t(scaled));
}

// Null means the format has no float form here. IsSupportedFloatPair relies on that answer, so a
// format added to this switch also becomes convertible to and from the float formats once
// GetFloatWriter knows it.
FloatReader GetFloatReader(int format)
{
    switch (format)
    {
    case kChannelFormatFloat: return &ReadFloat;
    case kChannelFormatFloat16: return &ReadHalf;
    case kChannelFormatColor:
    case kChannelFormatUNorm8: return &ReadUNorm8;
    case kChannelFormatSNorm8: return &ReadSNorm8;
    default: return nullptr;
    }
}

FloatWriter GetFloatWriter(int format)
{
    switch (format)
    {
    case kChannelFormatFloat: return &WriteFloat;
    case kChannelFormatFloat16: return &WriteHalf;
    case kChannelFormatColor:
    case kChannelFormatUNorm8: return &WriteUNorm8;
    case kChannelFormatSNorm8: return &WriteSNorm8;
    default: return nullptr;
    }
}

// Float and Float16 convert to and from every byte-normalised format; the
// byte formats only to the two float formats.
bool IsSupportedFloatPair(int from, int to)
{
    // At least one side must be a float format, so UNorm8 to SNorm8 is refused, and so is Color to
    // UNorm8 although both share a reader. Identical formats never get this far, since
    // ConvertChannel copies them first.
    const bool fromFloat = from == kChannelFormatFloat || from == kChannelFormatFloat16;
    const bool toFloat = to == kChannelFormatFloat || to == kChannelFormatFloat16;
    return GetFloatReader(from) && GetFloatWriter(to) && (fromFloat || toFloat);
}

bool IsIntegerFormat(int format)
{
    // A range test, so the integer formats must stay contiguous in the enumeration, with UInt8
    // first and SInt32 last.
    return format >= kChannelFormatUInt8 && format <= kChannelFormatSInt32;
}

// The integer readers widen to 64 bits, signed, which holds every value of all six formats
// exactly, including unsigned 32-bit values above the signed 32-bit range.
int64_t ReadU8(const uint8_t* p) { return *p; }
int64_t ReadS8(const uint8_t* p) { return int8_t(*p); }
int64_t ReadU16(const uint8_t* p) { return Load<uint16_t>(p); }
int64_t ReadS16(const uint8_t* p) { return Load<int16_t>(p); }
int64_t ReadU32(const uint8_t* p) { return Load<uint32_t>(p); }
int64_t ReadS32(const uint8_t* p) { return Load<int32_t>(p); }

// Integer writers keep the low bits and do not clamp: 300 written to 8 bits becomes 44, and -1
// becomes 255. Signed and unsigned targets of one width get the same bits, so they share a writer.
void Write8(uint8_t* p, int64_t value) { *p = uint8_t(value); }
void Write16(uint8_t* p, int64_t value) { Store(p, uint16_t(value)); }
void Write32(uint8_t* p, int64_t value) { Store(p, uint32_t(value)); }

IntReader GetIntReader(int format)
{
    // Indexed by distance from UInt8, so the entries must follow the order of the enumeration.
    // There is no bounds check; callers must have passed the format through IsIntegerFormat.
    static constexpr IntReader kReaders[] = {&ReadU8, &ReadS8, &ReadU16, &ReadS16, &ReadU32, &ReadS32};
    return kReaders[format - kChannelFormatUInt8];
}

IntWriter GetIntWriter(int format)
{
    static constexpr IntWriter kWriters[] = {&Write8, &Write8, &Write16, &Write16, &Write32, &Write32};
    return kWriters[format - kChannelFormatUInt8];
}

// The byte-to-half tables: byte / 255, and signed byte / 127.
struct ByteToHalfTables
{
    uint16_t unorm[256];
    uint16_t snorm[256];

    ByteToHalfTables()
    {
        for (int byte = 0; byte < 256; ++byte)
        {
            const uint8_t value = uint8_t(byte);
            // Filled through the same readers and half conversion as the general path, so a table
            // lookup gives the same bits as converting each component. The index is the raw byte:
            // entry 255 of the signed table holds -1 / 127.
            unorm[byte] = FloatToHalf(ReadUNorm8(&value));
            snorm[byte] = FloatToHalf(ReadSNorm8(&value));
        }
    }
};

const ByteToHalfTables& GetByteToHalfTables()
{
    // Built on the first call and only read afterwards; the language guarantees a single
    // initialisation even when several threads arrive at once.
    static const ByteToHalfTables tables;
    return tables;
}

// The value of a fourth component a conversion adds: 1 for positions, else 0.
void WriteMissingW(uint8_t* pointer, int format, bool isPosition)
{
    const int size = GetVertexFormatSize(format);
    // Zeroing first covers non-positions and also the formats the switch does not list: an integer
    // position gets a fourth component of 0, not 1.
    std::memset(pointer, 0, size_t(size));
    if (!isPosition)
        return;
    switch (format)
    {
    case kChannelFormatFloat: WriteFloat(pointer, 1.0f); break;
    case kChannelFormatFloat16: Store(pointer, uint16_t(0x3C00)); break;
    case kChannelFormatColor:
    case kChannelFormatUNorm8: *pointer = 255; break;
    case kChannelFormatSNorm8: *pointer = 127; break;
    default: break;
    }
}

// One channel's work for all vertices. The pointers address the channel inside the first vertex
// and the strides are in bytes.
struct ChannelRun
{
    const uint8_t* source;
    int sourceStride;
    uint8_t* destination;
    int destinationStride;
    uint32_t vertexCount;
    // The smaller of the two dimensions. Going from 3 to 4 converts three components and fills
    // one; going from 4 to 2 converts two and drops the rest.
    int components;
    int destinationDimension;
    int destinationFormat;
    bool isPosition;
};

void FillMissingComponents(const ChannelRun& run, uint8_t* vertex)
{
    const int size = GetVertexFormatSize(run.destinationFormat);
    for (int component = run.components; component < run.destinationDimension; ++component)
    {
        uint8_t* pointer = vertex + component * size;
        // Only the component at index 3 can be non-zero. A two-component position widened to four
        // gets 0 for the third and, in a float format, 1 for the fourth.
        if (component == 3)
            WriteMissingW(pointer, run.destinationFormat, run.isPosition);
        else
            std::memset(pointer, 0, size_t(size));
    }
}

// The components a destination vertex has beyond the source's, made once and
// copied after each vertex's own.
struct MissingTail
{
    // Four components of at most four bytes.
    uint8_t bytes[16] = {};
    // Where the tail starts, both in the vertex and in the array above, which is laid out like a
    // whole vertex so that FillMissingComponents can write into it. Float x3 to x4 gives offset 12
    // and length 4.
    size_t offset = 0;
    size_t length = 0;

    explicit MissingTail(const ChannelRun& run)
    {
        // Nothing is missing, so length stays 0 and Write does nothing.
        if (run.components >= run.destinationDimension)
            return;
        const int size = GetVertexFormatSize(run.destinationFormat);
        offset = size_t(run.components * size);
        length = size_t((run.destinationDimension - run.components) * size);
        FillMissingComponents(run, bytes);
    }
    void Write(uint8_t* vertex) const
    {
        if (length != 0)
            std::memcpy(vertex + offset, bytes + offset, length);
    }
};

// Whole vertices of Bytes bytes each, copied by a fixed-size copy.
template<size_t Bytes>
void CopyVertices(const ChannelRun& run)
{
    // The constant size lets the compiler replace the copy call with a few moves. Only Bytes bytes
    // per vertex are written, so other channels interleaved in the same stream keep their data.
    const uint8_t* source = run.source;
    uint8_t* destination = run.destination;
    for (uint32_t vertex = 0; vertex < run.vertexCount; ++vertex)
    {
        std::memcpy(destination, source, Bytes);
        source += run.sourceStride;
        destination += run.destinationStride;
    }
}

void CopyEqualFormat(const ChannelRun& run, int componentSize)
{
    const size_t bytes = size_t(run.components * componentSize);
    if (run.components >= run.destinationDimension)
    {
        // With both sides tightly packed the channel is one contiguous run: 1000 vertices of Float
        // x3 at stride 12 take a single copy of 12000 bytes. Any gap in either stride rules this
        // out, as the copy would run over neighbouring channels.
        if (size_t(run.sourceStride) == bytes && size_t(run.destinationStride) == bytes)
        {
            std::memcpy(run.destination, run.source, bytes * run.vertexCount);
            return;
        }
        switch (bytes)
        {
        case 4: CopyVertices<4>(run); return;
        case 8: CopyVertices<8>(run); return;
        case 12: CopyVertices<12>(run); return;
        case 16: CopyVertices<16>(run); return;
        // Other sizes, such as the 6 bytes of Float16 x3, use the general loop below, as does
        // every run with components to fill.
        default: break;
        }
    }
    const MissingTail tail(run);
    const uint8_t* source = run.source;
    uint8_t* destination = run.destination;
    for (uint32_t vertex = 0; vertex < run.vertexCount; ++vertex)
    {
        std::memcpy(destination, source, bytes);
        tail.Write(destination);
        source += run.sourceStride;
        destination += run.destinationStride;
    }
}

// The conversion is a template parameter, so each lambda gets its own loop and can be inlined
// there. It handles one component at a time and receives the addresses of the source and
// destination components.
template<typename Convert>
void ConvertComponents(const ChannelRun& run, int sourceSize, int destinationSize, Convert convert)
{
    const MissingTail tail(run);
    const uint8_t* source = run.source;
    uint8_t* destination = run.destination;
    for (uint32_t vertex = 0; vertex < run.vertexCount; ++vertex)
    {
        for (int component = 0; component < run.components; ++component)
            convert(source + component * sourceSize, destination + component * destinationSize);
        tail.Write(destination);
        source += run.sourceStride;
        destination += run.destinationStride;
    }
}

// False when the pair cannot be converted.
bool ConvertChannel(const ChannelRun& run, int sourceFormat)
{
    const int to = run.destinationFormat;
    const int sourceSize = GetVertexFormatSize(sourceFormat);
    const int destinationSize = GetVertexFormatSize(to);
    // Tested first because it accepts every format, including byte pairs that the float test below
    // would refuse.
    if (sourceFormat == to)
    {
        CopyEqualFormat(run, sourceSize);
        return true;
    }
    // Must precede the general float case, which accepts these pairs too and would convert each
    // component through two function pointers instead of one lookup.
    if (to == kChannelFormatFloat16 && (sourceFormat == kChannelFormatColor || sourceFormat == kChannelFormatUNorm8 ||
                                        sourceFormat == kChannelFormatSNorm8))
    {
        const uint16_t* table = sourceFormat == kChannelFormatSNorm8 ? GetByteToHalfTables().snorm
                                                                     : GetByteToHalfTables().unorm;
        ConvertComponents(run, sourceSize, destinationSize,
                          [table](const uint8_t* from, uint8_t* into) { Store(into, table[*from]); });
        return true;
    }
    if (IsSupportedFloatPair(sourceFormat, to))
    {
        const FloatReader read = GetFloatReader(sourceFormat);
        const FloatWriter write = GetFloatWriter(to);
        ConvertComponents(run, sourceSize, destinationSize,
                          [read, write](const uint8_t* from, uint8_t* into) { write(into, read(from)); });
        return true;
    }
    // Both sides are checked because the two getters index their tables unchecked. Mixing integer
    // and float formats falls through to the refusal.
    if (IsIntegerFormat(sourceFormat) && IsIntegerFormat(to))
    {
        const IntReader read = GetIntReader(sourceFormat);
        const IntWriter write = GetIntWriter(to);
        ConvertComponents(run, sourceSize, destinationSize,
                          [read, write](const uint8_t* from, uint8_t* into) { write(into, read(from)); });
        return true;
    }
    // Nothing has been written at this point, so a refused channel leaves the destination bytes as
    // they were.
    return false;
}
} // namespace

// Channels are handled independently of each other. The source and destination blocks must not
// overlap, since the data moves by memcpy.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                           const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                           const StreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                           uint8_t* destinationData)
{
    if (sourceData == nullptr || destinationData == nullptr)
        return;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!((channelMask >> channel) & 1))
            continue;
        const ChannelInfo& from = sourceChannels[channel];
        const ChannelInfo& to = destinationChannels[channel];
        // A dimension of 0 marks an absent channel. One that only the destination has is skipped,
        // not cleared, so its contents remain the caller's concern.
        if (from.dimension == 0 || to.dimension == 0)
            continue;
        const StreamInfo& fromStream = sourceStreams[from.stream];
        const StreamInfo& toStream = destinationStreams[to.stream];
        // Stream start plus channel offset gives the first vertex's data, and the stride leads to
        // the next. A stream at 1024 with the channel at 4 and stride 24 puts vertex 2 at 1024 + 4
        // + 48 = 1076.
        const ChannelRun run = {sourceData + fromStream.offset + from.offset,
                                fromStream.stride,
                                destinationData + toStream.offset + to.offset,
                                toStream.stride,
                                vertexCount,
                                std::min(from.dimension, to.dimension),
                                to.dimension,
                                to.format,
                                channel == kShaderChannelVertex};
        // A refusal is logged and the loop goes on, so one unsupported channel does not stop the
        // others from being converted.
        if (!ConvertChannel(run, from.format))
            ErrorString(FormatString("Unsupported conversion of vertex data (format %d to %d, dimensions %d to %d)",
                                     from.format, to.format, from.dimension, to.dimension));
    }
}
