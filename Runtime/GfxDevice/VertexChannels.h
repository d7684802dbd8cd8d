#pragma once

// Vertex channels, their element formats and the 32-byte channel layout that
// keys the vertex declaration caches of the devices.

#include <cstdint>
#include <cstring>

enum ShaderChannel
{
    kShaderChannelVertex = 0,
    kShaderChannelNormal,
    kShaderChannelColor,
    kShaderChannelTexCoord0,
    kShaderChannelTexCoord1,
    kShaderChannelTexCoord2,
    kShaderChannelTexCoord3,
    kShaderChannelTangent,
    kShaderChannelCount
};

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16,
    kChannelFormatColor,
    kChannelFormatUNorm8,
    kChannelFormatSNorm8,
    kChannelFormatUNorm16,
    kChannelFormatSNorm16,
    kChannelFormatUInt8,
    kChannelFormatSInt8,
    kChannelFormatUInt16,
    kChannelFormatSInt16,
    kChannelFormatUInt32,
    kChannelFormatSInt32,
    kChannelFormatCount
};

// Bytes of one component of a format.
inline int GetVertexFormatSize(int format)
{
    static constexpr uint8_t kSizes[kChannelFormatCount] = {4, 2, 1, 1, 1, 2, 2, 1, 1, 2, 2, 4, 4};
    return format >= 0 && format < kChannelFormatCount ? kSizes[format] : 0;
}

// The most vertex streams one layout (and one draw) uses.
inline constexpr int kMaxVertexStreams = 4;

// Channel masks: bit i stands for channel i.
inline constexpr uint32_t kAllShaderChannelsMask = 0xFF;
inline constexpr uint32_t kTexCoordChannelsMask = 0x78;

// Where one channel lives: dimension 0 means the channel is absent (the whole entry is then zero).
struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;

    static const char* GetTypeString() { return "ChannelInfo"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

struct VertexChannelsLayout
{
    ChannelInfo channels[kShaderChannelCount];
};
static_assert(sizeof(VertexChannelsLayout) == 32);

inline bool operator==(const VertexChannelsLayout& a, const VertexChannelsLayout& b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// The layout read as four 64-bit words, compared as unsigned numbers from the last word to the first.
struct ChannelLayoutLess
{
    bool operator()(const VertexChannelsLayout& a, const VertexChannelsLayout& b) const
    {
        uint64_t wordsA[4], wordsB[4];
        std::memcpy(wordsA, &a, sizeof(a));
        std::memcpy(wordsB, &b, sizeof(b));
        for (int i = 3; i >= 0; --i)
            if (wordsA[i] != wordsB[i])
                return wordsA[i] < wordsB[i];
        return false;
    }
};
