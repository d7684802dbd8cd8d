/*
 * Keeps vertices in one block of memory, divided into streams of interleaved channels, and lays
 * out, reshapes, converts, copies and stores that block. ComputeLayout turns channels, stream
 * masks and formats into offsets, strides and a total size without touching the bytes; Resize, the
 * copying constructor and the read path call it first and then allocate and fill a block to match.
 * The layout can therefore be set while m_Data is null, after a failed allocation or FreeBuffer,
 * and callers have to check the pointer. m_OwnsData tells a block allocated here from external
 * memory that is only viewed and must not be freed.
 */
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/ConvertingReadTransfer.h"
#include "Runtime/Serialization/PPtrRemapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TypeTreeBuildTransfer.h"
#include "Runtime/Utilities/StringFormat.h"

// Indexed by channel number, so the order of the entries matters: position, normal, colour, four
// texture coordinates, tangent. Stored records without a channel table are read with these
// formats, so changing one changes how those records are laid out.
const VertexChannelFormats kDefaultVertexChannelFormats = {{{kChannelFormatFloat, 3},
                                                            {kChannelFormatFloat, 3},
                                                            {kChannelFormatColor, 4},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 2},
                                                            {kChannelFormatFloat, 4}}};

namespace
{
constexpr size_t kBlockAlignment = 32;
// Allocated and zeroed behind the data but not counted in m_DataSize, so each allocation has to
// add them.
constexpr uint64_t kTrailingBytes = 16;
constexpr uint32_t kStreamAlignment = 16;

// Three floats give 12 bytes; a dimension of 0, which marks an absent channel, gives 0.
int ChannelBytes(const ChannelFormat& format)
{
    return GetVertexFormatSize(format.format) * format.dimension;
}

bool IsFloatOrAbsent(const ChannelInfo& channel)
{
    return channel.dimension == 0 || channel.format == kChannelFormatFloat;
}
} // namespace

// Packs the channels of the mask in channel order and returns the stride. Position, colour and the
// first texture coordinates in default formats get the offsets 0, 12 and 16 and a stride of 24.
// Offsets of channels outside the mask are not written, so the caller must not read them unless it
// set them itself.
int ComputeChannelOffsets(uint32_t channelMask, const VertexChannelFormats& formats,
                          uint8_t offsets[kShaderChannelCount])
{
    int size = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!((channelMask >> channel) & 1))
            continue;
        offsets[channel] = uint8_t(size);
        size += ChannelBytes(formats.channels[channel]);
    }
    return size;
}

// Lays the channels out in stream 0, each with its format from first when firstMask has its bit
// and from second otherwise. If only the normal is in firstMask, a position from second lies at 0
// and the normal from first follows it. Absent channels end up with dimension 0 because out is
// cleared at the start.
int BuildSingleStreamChannels(uint32_t channelMask, const VertexChannelFormats& first, uint32_t firstMask,
                              const VertexChannelFormats& second, VertexChannelsLayout& out)
{
    out = {};
    int stride = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!((channelMask >> channel) & 1))
            continue;
        const ChannelFormat& format = ((firstMask >> channel) & 1) ? first.channels[channel] : second.channels[channel];
        out.channels[channel] = {0, uint8_t(stride), format.format, format.dimension};
        stride += ChannelBytes(format);
    }
    return stride;
}

int BuildSingleStreamChannels(uint32_t channelMask, const VertexChannelFormats& formats, VertexChannelsLayout& out)
{
    return BuildSingleStreamChannels(channelMask, formats, kAllShaderChannelsMask, formats, out);
}

VertexData::VertexData()
{
    Clear();
}

// Copies the chosen channels and keeps each in the stream it had. The layout is computed anew, so
// dropped channels leave no gaps. Clear has to run first: ComputeLayout reads m_CurrentChannels,
// and AllocateBlock would otherwise release an uninitialised pointer.
VertexData::VertexData(const VertexData& source, uint32_t channelMask)
{
    Clear();
    ComputeLayout(source.m_VertexCount, channelMask, 0, source.GetStreamChannelMasks(), source.GetChannelFormats());
    if (m_DataSize == 0 || !AllocateBlock(m_DataSize))
        return;
    // A source with a layout but no bytes gives a copy whose vertices are all zero.
    if (source.m_Data == nullptr)
        return;
    // The copy's channels are a subset of the source's (its stream masks are the source's): an equal size is the same layout.
    if (m_DataSize == source.m_DataSize)
        std::memcpy(m_Data, source.m_Data, size_t(m_DataSize));
    else
        CopyChannels(m_VertexCount, m_CurrentChannels & source.m_CurrentChannels, source, *this);
}

VertexData::~VertexData()
{
    ReleaseBlock();
}

// Resets the fields without freeing anything. Where a block may be held, ReleaseBlock has to come
// first, or the pointer to it is lost.
void VertexData::Clear()
{
    m_Channels = {};
    std::memset(m_Streams, 0, sizeof(m_Streams));
    m_VertexSize = 0;
    m_Data = nullptr;
    m_CurrentChannels = 0;
    m_VertexCount = 0;
    m_DataSize = 0;
    m_StandardLayout = true;
    m_OwnsData = true;
}

// Releases the current block before allocating, so a caller that still needs the old bytes must
// take m_Data out first, as Resize does. Returns false with m_Data null on failure. With zeroed
// false only the trailing bytes are cleared.
bool VertexData::AllocateBlock(uint64_t size, bool zeroed)
{
    ReleaseBlock();
    const uint64_t total = size + kTrailingBytes;
    // Where size_t has 32 bits, a size beyond 4 GB would be cut down and give too small a block.
    if (total != size_t(total))
        return false;
    m_Data = static_cast<uint8_t*>(LabeledAllocWithOptions(size_t(total), kBlockAlignment, kMemVertexData,
                                                           kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (m_Data == nullptr)
        return false;
    if (zeroed)
        std::memset(m_Data, 0, size_t(total));
    else
        std::memset(m_Data + size, 0, size_t(kTrailingBytes));
    m_OwnsData = true;
    return true;
}

// External memory is only let go of, not freed. The flag goes back to true, so an object without a
// block is always in the same state.
void VertexData::ReleaseBlock()
{
    if (m_Data != nullptr && m_OwnsData)
        FENRA_FREE(kMemVertexData, m_Data);
    m_Data = nullptr;
    m_OwnsData = true;
}

// Drops only the bytes. Channels, streams, vertex count and m_DataSize stay, so the layout can
// still be queried, while GetChannelPointer returns null.
void VertexData::FreeBuffer()
{
    ReleaseBlock();
}

// Has to run after every change to m_Channels. The colour format plays no part, and the texture
// coordinates are judged by their sum: two channels of one half each make 4 bytes and pass, one
// alone makes 2 and fails.
void VertexData::UpdateStandardLayout()
{
    int texCoordBytes = 0;
    for (int channel = kShaderChannelTexCoord0; channel <= kShaderChannelTexCoord3; ++channel)
    {
        const ChannelInfo& info = m_Channels.channels[channel];
        texCoordBytes += GetVertexFormatSize(info.format) * info.dimension;
    }
    m_StandardLayout = IsFloatOrAbsent(m_Channels.channels[kShaderChannelVertex]) &&
                       IsFloatOrAbsent(m_Channels.channels[kShaderChannelNormal]) &&
                       IsFloatOrAbsent(m_Channels.channels[kShaderChannelTangent]) && (texCoordBytes & 0xFF) % 4 == 0;
}

// Computes the layout only; the bytes in m_Data still follow the old one when it returns. Channels
// listed in addChannels take their format from formats, the others keep the one in m_Channels. The
// stream masks should not overlap, because an entry can name just one stream.
void VertexData::ComputeLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                               const VertexStreamsLayout& streams, const VertexChannelFormats& formats)
{
    // Removal comes before adding, so a channel in both masks stays and takes the new format.
    const uint32_t wanted = (m_CurrentChannels & ~removeChannels) | addChannels;
    // Collected again from the streams below, which is how a channel that no stream mask covers
    // drops out.
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t runningOffset = 0;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        StreamInfo& info = m_Streams[stream];
        info = {};
        const uint32_t mask = streams.channelMasks[stream] & wanted & kAllShaderChannelsMask;
        if (mask == 0)
            continue;
        m_CurrentChannels |= mask;
        int stride = 0;
        for (int channel = 0; channel < kShaderChannelCount; ++channel)
        {
            if (!((mask >> channel) & 1))
                continue;
            ChannelInfo& entry = m_Channels.channels[channel];
            entry.stream = uint8_t(stream);
            entry.offset = uint8_t(stride);
            if ((addChannels >> channel) & 1)
            {
                entry.format = formats.channels[channel].format;
                entry.dimension = formats.channels[channel].dimension;
            }
            stride += GetVertexFormatSize(entry.format) * entry.dimension;
        }
        // Rounds up to a multiple of 16, so 72 becomes 80 and 80 stays. Empty streams are skipped
        // before this point and nothing is rounded after the last one, so the data size has no
        // padding at its end.
        runningOffset = (runningOffset + kStreamAlignment - 1) / kStreamAlignment * kStreamAlignment;
        info.channelMask = mask;
        info.offset = uint32_t(runningOffset);
        info.stride = uint8_t(stride);
        runningOffset += uint64_t(stride) * vertexCount;
        m_VertexSize += uint32_t(stride);
    }
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        if (!((m_CurrentChannels >> channel) & 1))
            m_Channels.channels[channel] = {};
    // Taken from the 64-bit sum, since stride times vertex count may not fit in 32 bits.
    m_DataSize = runningOffset;
    UpdateStandardLayout();
}

// Changes vertex count, channels, formats and streams while keeping the values of vertices and
// channels that exist before and after. An unchanged layout is reallocated in place; any other
// goes through ConvertVertexChannels into a new block. Pointers into the old block must not be
// used afterwards.
void VertexData::Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                        const VertexStreamsLayout& streams, const VertexChannelFormats& formats, bool zeroNewVertices)
{
    // The conversion needs both layouts, and ComputeLayout overwrites the members, so the old one
    // is saved first.
    const VertexChannelsLayout oldChannels = m_Channels;
    StreamInfo oldStreams[kMaxVertexStreams];
    std::memcpy(oldStreams, m_Streams, sizeof(oldStreams));
    uint8_t* const oldData = m_Data;
    const bool ownedOldData = m_OwnsData;
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldCount = m_VertexCount;
    const uint64_t oldSize = m_DataSize;

    ComputeLayout(vertexCount, addChannels, removeChannels, streams, formats);
    // The channels and their formats survive an empty resize, so a later one without added
    // channels brings them back.
    if (vertexCount == 0)
    {
        ReleaseBlock();
        return;
    }

    const bool sameLayout = oldChannels == m_Channels && std::equal(oldStreams, oldStreams + kMaxVertexStreams, m_Streams);
    // The stream offsets take part in the comparison, so with several streams a new count usually
    // means a conversion. External memory is never reallocated: its values are converted into a
    // block of this object's own.
    if (oldData != nullptr && ownedOldData && sameLayout)
    {
        const uint64_t total = m_DataSize + kTrailingBytes;
        uint8_t* grown = static_cast<uint8_t*>(FENRA_REALLOC_ALIGNED(kMemVertexData, oldData, size_t(total), kBlockAlignment));
        if (grown == nullptr)
        {
            m_Data = nullptr;
            return;
        }
        // The new vertices (unless left unset) and the trailing bytes (also when shrinking) are zero.
        const uint64_t keep = zeroNewVertices ? std::min(oldSize, m_DataSize) : m_DataSize;
        // Growing from 2 to 5 vertices of 16 bytes clears bytes 32 to 95, the last 16 of them
        // trailing. Shrinking back clears bytes 32 to 47, where old vertices were.
        std::memset(grown + keep, 0, size_t(total - keep));
        m_Data = grown;
        return;
    }

    // The old block stays alive until its channels have been converted.
    m_Data = nullptr;
    m_OwnsData = true;
    // With old data the new block is zeroed whatever zeroNewVertices says, because added channels
    // and pairs the converter refuses are not written and have to read as zero.
    if (AllocateBlock(m_DataSize, zeroNewVertices || oldData != nullptr) && oldData != nullptr)
        ConvertVertexChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams,
                              oldChannels.channels, oldData, m_Streams, m_Channels.channels, m_Data);
    // Also reached when the allocation failed: the old bytes are then gone and the new layout
    // stands without a block.
    if (oldData != nullptr && ownedOldData)
        FENRA_FREE(kMemVertexData, oldData);
}

// Together with GetChannelFormats this gives ComputeLayout what it needs to repeat the layout for
// another object, as the copying constructor does.
VertexStreamsLayout VertexData::GetStreamChannelMasks() const
{
    VertexStreamsLayout layout;
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
        layout.channelMasks[stream] = m_Streams[stream].channelMask;
    return layout;
}

VertexChannelFormats VertexData::GetChannelFormats() const
{
    VertexChannelFormats formats;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
        formats.channels[channel] = {m_Channels.channels[channel].format, m_Channels.channels[channel].dimension};
    return formats;
}

// Returns null with a stride of 1 for a channel out of range or absent, or without a block; the
// vertex number is not checked. With stream 1 at 80, a stride of 12 and a channel offset of 4,
// vertex 2 lies at 80 + 24 + 4 = 108.
uint8_t* VertexData::GetChannelPointer(int channel, uint32_t vertex, int& stride) const
{
    stride = 1;
    if (channel < 0 || channel >= kShaderChannelCount || !HasChannel(channel) || m_Data == nullptr)
        return nullptr;
    const ChannelInfo& info = m_Channels.channels[channel];
    const StreamInfo& stream = m_Streams[info.stream];
    stride = stream.stride;
    return m_Data + stream.offset + uint64_t(stream.stride) * vertex + info.offset;
}

// Lays one tightly packed channel over the caller's memory, which must hold vertexCount times the
// channel's size and outlive the view. An own block is released first. A channel out of range
// leaves the object empty.
void VertexData::MakeChannelView(void* external, uint32_t vertexCount, int channel, ChannelFormat format)
{
    ReleaseBlock();
    Clear();
    if (channel < 0 || channel >= kShaderChannelCount)
        return;
    const int stride = ChannelBytes(format);
    m_Channels.channels[channel] = {0, 0, format.format, format.dimension};
    m_Streams[0] = {1u << channel, 0, uint8_t(stride), {}};
    m_CurrentChannels = 1u << channel;
    m_VertexCount = vertexCount;
    m_VertexSize = uint32_t(stride);
    m_DataSize = uint64_t(vertexCount) * uint32_t(stride);
    m_Data = static_cast<uint8_t*>(external);
    m_OwnsData = false;
    UpdateStandardLayout();
}

// Copies between any two layouts, converting formats where they differ. The count is cut to the
// shorter side and the channels to those both have; whatever else the destination holds stays as
// it was.
void VertexData::CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                              VertexData& destination)
{
    if (source.m_Data == nullptr || destination.m_Data == nullptr)
        return;
    vertexCount = std::min({vertexCount, source.m_VertexCount, destination.m_VertexCount});
    ConvertVertexChannels(vertexCount, channelMask & source.m_CurrentChannels & destination.m_CurrentChannels,
                          source.m_Streams, source.m_Channels.channels, source.m_Data, destination.m_Streams,
                          destination.m_Channels.channels, destination.m_Data);
}

// Fills a range of vertices with 0xFF bytes for the colour and zeros for the other channels. Only
// the channel's own bytes are set in each vertex, so interleaved channels outside the mask keep
// their values.
void VertexData::ClearNewVertices(uint32_t firstVertex, uint32_t count, uint32_t channelMask)
{
    if (m_Data == nullptr || firstVertex >= m_VertexCount)
        return;
    // The range is cut at the last vertex: from vertex 3 of 5, a count of 10 becomes 2. The test
    // above keeps the subtraction from wrapping around.
    count = std::min(count, m_VertexCount - firstVertex);
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!((channelMask & m_CurrentChannels) >> channel & 1))
            continue;
        const ChannelInfo& info = m_Channels.channels[channel];
        const int bytes = GetVertexFormatSize(info.format) * info.dimension;
        const uint8_t fill = channel == kShaderChannelColor ? 0xFF : 0;
        int stride = 0;
        uint8_t* pointer = GetChannelPointer(channel, firstVertex, stride);
        for (uint32_t vertex = 0; vertex < count; ++vertex, pointer += stride)
            std::memset(pointer, fill, size_t(bytes));
    }
}

// Reverses the bytes of each float or half component in place, so a second call restores the first
// state.
void VertexData::SwapByteOrder()
{
    if (m_Data == nullptr)
        return;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& info = m_Channels.channels[channel];
        // An absent channel has format 0, which is the float format, so the format alone would let
        // it through to a null pointer.
        if (!HasChannel(channel) || (info.format != kChannelFormatFloat && info.format != kChannelFormatFloat16))
            continue;
        const int size = GetVertexFormatSize(info.format);
        int stride = 0;
        uint8_t* pointer = GetChannelPointer(channel, 0, stride);
        for (uint32_t vertex = 0; vertex < m_VertexCount; ++vertex, pointer += stride)
            for (int component = 0; component < info.dimension; ++component)
                std::reverse(pointer + component * size, pointer + (component + 1) * size);
    }
}

// Exchanges every member, and no vertex bytes move. m_Data and m_OwnsData have to change hands
// together, or external memory could be freed and an own block forgotten.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Data, other.m_Data);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_StandardLayout, other.m_StandardLayout);
    std::swap(m_OwnsData, other.m_OwnsData);
}

// Transfers ----------------------------------------------------------------------

namespace
{
constexpr int kOlderChannelCount = 6;
} // namespace

// Expects m_CurrentChannels and m_VertexCount to hold the stored values already. It maps the table
// to today's channels, checks it and computes the layout from streams and formats; the stored
// offsets are not used. False means the record is unusable, and the caller has to clear the
// object.
bool VertexData::LayOutReadChannels(const ChannelInfo* entries, int entryCount)
{
    // The stored table, in today's eight channels.
    ChannelInfo table[kShaderChannelCount] = {};
    if (entryCount == kShaderChannelCount)
        std::memcpy(table, entries, sizeof(table));
    else if (entryCount == kOlderChannelCount)
    {
        // Entries 0 to 4 keep their numbers and the sixth becomes the tangent, which leaves the
        // last two texture coordinates absent.
        std::memcpy(table, entries, 5 * sizeof(ChannelInfo));
        table[kShaderChannelTangent] = entries[5];
        if (table[kShaderChannelColor].format == kChannelFormatColor)
            table[kShaderChannelColor].dimension = 4;
    }
    else if (entryCount == 0)
        m_CurrentChannels = (m_CurrentChannels & 0x1F) | ((m_CurrentChannels & 0x20) << 2);
    else
    {
        ErrorString("Unknown shader channel count");
        m_CurrentChannels = 0;
        return false;
    }

    VertexStreamsLayout streams = {};
    VertexChannelFormats formats = {};
    uint32_t present = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        const ChannelInfo& entry = table[channel];
        if (entry.dimension == 0)
            continue;
        // Must come before the stream number is used as an index below. Entries of dimension 0 are
        // skipped earlier, so their other fields are not checked.
        if (entry.format >= kChannelFormatCount || entry.dimension > 4 || entry.stream >= kMaxVertexStreams)
        {
            ErrorString(FormatString("Invalid vertex channel %d (format %d, dimension %d, stream %d)", channel,
                                     entry.format, entry.dimension, entry.stream));
            return false;
        }
        present |= 1u << channel;
        streams.channelMasks[entry.stream] |= 1u << channel;
        formats.channels[channel] = {entry.format, entry.dimension};
    }
    const uint32_t vertexCount = m_VertexCount;
    m_Channels = {};
    if (present != 0)
    {
        // The table decides which channels exist, so the stored mask is dropped.
        m_CurrentChannels = 0;
        ComputeLayout(vertexCount, present, kAllShaderChannelsMask, streams, formats);
    }
    else
    {
        // Without a usable entry the stored mask decides, with default formats and streams. It is
        // saved first because ComputeLayout would otherwise count it as channels already present.
        const uint32_t channels = m_CurrentChannels;
        m_CurrentChannels = 0;
        ComputeLayout(vertexCount, channels, 0, kVertexStreamsDefault, kDefaultVertexChannelFormats);
    }
    return true;
}

// Reads the fields in the order in which Transfer writes them. After a table that is refused it
// still reads the size and passes over the bytes, so that the stream ends up behind the record.
template<typename TransferFunction>
void VertexData::TransferRead(TransferFunction& transfer)
{
    int32_t currentChannels = 0;
    uint32_t vertexCount = 0;
    dynamic_array<ChannelInfo> entries(kMemTempAlloc);
    transfer.Transfer(currentChannels, "m_CurrentChannels");
    transfer.Transfer(vertexCount, "m_VertexCount");
    transfer.Transfer(entries, "m_Channels", kAlignBytesFlag);

    ReleaseBlock();
    Clear();
    m_CurrentChannels = uint32_t(currentChannels);
    m_VertexCount = vertexCount;
    const bool laidOut = LayOutReadChannels(entries.data(), int(entries.size()));

    int32_t storedSize = 0;
    transfer.TransferTypelessDataHeader(storedSize, "m_DataSize");
    // Kept because m_DataSize is set to the stored size further down, which may be larger than the
    // layout needs.
    const uint64_t neededSize = m_DataSize;
    if (laidOut && storedSize == 0 && neededSize == 0)
    {
        transfer.TransferTypelessData(storedSize, nullptr);
        return;
    }
    // The size is checked before anything is allocated. Extra stored bytes are kept and counted in
    // m_DataSize.
    if (laidOut && storedSize > 0 && uint64_t(storedSize) >= neededSize && AllocateBlock(uint64_t(storedSize)))
    {
        m_DataSize = uint64_t(storedSize);
        transfer.TransferTypelessData(storedSize, m_Data);
        return;
    }
    transfer.TransferTypelessData(storedSize, nullptr);
    // A refused table has logged its own message already, so only missing bytes are reported here.
    if (laidOut && uint64_t(storedSize) < neededSize)
        ErrorString(FormatString("Vertex data of %u vertices needs %llu bytes, the stored data has %d", m_VertexCount,
                                 static_cast<unsigned long long>(neededSize), storedSize));
    // A record that cannot be used stays empty.
    ReleaseBlock();
    Clear();
}

// Writing always stores the full table of eight entries, absent channels included, so reading it
// back takes the branch that copies the table unchanged.
template<typename TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        TransferRead(transfer);
    else
    {
        int32_t currentChannels = int32_t(m_CurrentChannels);
        dynamic_array<ChannelInfo> entries(kMemTempAlloc);
        entries.assign(m_Channels.channels, m_Channels.channels + kShaderChannelCount);
        transfer.Transfer(currentChannels, "m_CurrentChannels");
        transfer.Transfer(m_VertexCount, "m_VertexCount");
        transfer.Transfer(entries, "m_Channels", kAlignBytesFlag);
        // After FreeBuffer m_DataSize still has its old value, so the pointer decides whether
        // there are bytes to write. The trailing bytes are not stored.
        int32_t size = m_Data != nullptr ? int32_t(m_DataSize) : 0;
        transfer.TransferTypelessDataHeader(size, "m_DataSize");
        transfer.TransferTypelessData(size, m_Data);
    }
}

// The template's body is in this source file only, so each transfer type that other files use
// needs its instantiation here, or linking fails.
template void VertexData::Transfer(StreamReadTransfer&);
template void VertexData::Transfer(StreamWriteTransfer&);
template void VertexData::Transfer(ConvertingReadTransfer&);
template void VertexData::Transfer(TypeTreeBuildTransfer&);
template void VertexData::Transfer(PPtrRemapTransfer&);
