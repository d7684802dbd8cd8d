#pragma once

// The CPU-side store of a mesh's vertices: one block holding up to eight
// channels spread over up to four streams. It turns a wanted channel set
// into a layout (stream, offset and stride of every channel), reshapes the
// block when the vertex count or the channels change, and converts channel
// data between element formats.

#include <cstdint>

#include "Runtime/GfxDevice/VertexChannels.h"

// One stream of the block: its channels, where its first vertex starts and the bytes per vertex.
struct StreamInfo
{
    uint32_t channelMask;
    uint32_t offset;
    uint8_t stride;
    uint8_t padding[3];
};

inline bool operator==(const StreamInfo& a, const StreamInfo& b)
{
    return a.channelMask == b.channelMask && a.offset == b.offset && a.stride == b.stride;
}

// Which channels each stream holds.
struct VertexStreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

// Every channel in stream 0.
inline constexpr VertexStreamsLayout kVertexStreamsDefault = {{kAllShaderChannelsMask, 0, 0, 0}};
// Position, normal and tangent in stream 0; colour and texture coordinates in stream 1.
inline constexpr VertexStreamsLayout kVertexStreamsSplit = {{0x83, 0x7C, 0, 0}};

struct ChannelFormat
{
    uint8_t format;
    uint8_t dimension;
};

struct VertexChannelFormats
{
    ChannelFormat channels[kShaderChannelCount];
};

// Float x3 position and normal, Color x4 colour, Float x2 texture coordinates, Float x4 tangent.
extern const VertexChannelFormats kDefaultVertexChannelFormats;

// The byte size of one interleaved vertex of the masked channels in ascending
// order; writes each masked channel's offset (others are left alone).
int ComputeChannelOffsets(uint32_t channelMask, const VertexChannelFormats& formats,
                          uint8_t offsets[kShaderChannelCount]);
// A table of the masked channels, all in stream 0, packed in ascending order;
// answers the stride. The second form takes a channel's format from the
// first list when its bit is in firstMask, else from the second.
int BuildSingleStreamChannels(uint32_t channelMask, const VertexChannelFormats& formats, VertexChannelsLayout& out);
int BuildSingleStreamChannels(uint32_t channelMask, const VertexChannelFormats& first, uint32_t firstMask,
                              const VertexChannelFormats& second, VertexChannelsLayout& out);

// Converts the masked channels of vertexCount vertices from one layout to another.
void ConvertVertexChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                           const ChannelInfo* sourceChannels, const uint8_t* sourceData,
                           const StreamInfo* destinationStreams, const ChannelInfo* destinationChannels,
                           uint8_t* destinationData);

class VertexData
{
public:
    VertexData();
    // Laid out like the source with the masked channels, converted from it.
    VertexData(const VertexData& source, uint32_t channelMask);
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Sets channels, streams, counts and sizes; touches no data.
    void ComputeLayout(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                       const VertexStreamsLayout& streams, const VertexChannelFormats& formats);
    // ComputeLayout, keeping or converting the existing data. New vertices are
    // zero unless the caller, about to write every one, leaves them unset.
    void Resize(uint32_t vertexCount, uint32_t addChannels, uint32_t removeChannels,
                const VertexStreamsLayout& streams, const VertexChannelFormats& formats,
                bool zeroNewVertices = true);

    VertexStreamsLayout GetStreamChannelMasks() const;
    VertexChannelFormats GetChannelFormats() const;
    // The channel's bytes of that vertex and its stream's stride; null (stride 1) when absent or without data.
    uint8_t* GetChannelPointer(int channel, uint32_t vertex, int& stride) const;

    // Turns an empty object into a view of a tightly packed array holding one channel.
    void MakeChannelView(void* external, uint32_t vertexCount, int channel, ChannelFormat format);
    static void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                             VertexData& destination);
    // Colour bytes become 0xFF, every other channel's bytes 0.
    void ClearNewVertices(uint32_t firstVertex, uint32_t count, uint32_t channelMask);
    // Reverses the bytes of every Float and Float16 component.
    void SwapByteOrder();
    void Swap(VertexData& other);
    // Frees the block; the layout stays.
    void FreeBuffer();

    static const char* GetTypeString() { return "VertexData"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);

    const ChannelInfo& GetChannel(int channel) const { return m_Channels.channels[channel]; }
    const VertexChannelsLayout& GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetData() const { return m_Data; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint64_t GetDataSize() const { return m_DataSize; }
    bool HasChannel(int channel) const { return (m_CurrentChannels >> channel) & 1; }
    // Position, normal and tangent absent or Float, and the texture coordinates a multiple of 4 bytes.
    bool HasStandardLayout() const { return m_StandardLayout; }

private:
    void UpdateStandardLayout();
    // A block of the layout's size plus the 16 trailing bytes, zeroed (the
    // trailing bytes always); null when refused.
    bool AllocateBlock(uint64_t size, bool zeroed = true);
    void ReleaseBlock();
    // Lays out a record read from a file; false (logged) when the table is unusable.
    template<typename TransferFunction>
    void TransferRead(TransferFunction& transfer);
    bool LayOutReadChannels(const ChannelInfo* entries, int entryCount);
    void Clear();

    VertexChannelsLayout m_Channels;
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint64_t m_DataSize = 0;
    bool m_StandardLayout = true;
    // False for a view of a caller's array.
    bool m_OwnsData = true;
};
