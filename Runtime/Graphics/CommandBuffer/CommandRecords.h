#pragma once

// The parameter blocks of the commands, as the stream lays them out (fields
// in order, 4-byte aligned), shared by the writer and the execution.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"

struct SetRenderTargetRecord
{
    CommandTargetReference target;
    int32_t mipLevel;
    int32_t cubeFace;
    int32_t depthSlice;
};

struct SetViewportRecord
{
    float x, y, width, height;
};

struct ClearRenderTargetRecord
{
    float color[4];
    uint32_t clearFlags;
    float depth;
    uint32_t stencil;
};

struct GetTemporaryRTRecord
{
    int32_t nameID;
    int32_t descriptor[12];
    int32_t filterMode;
    uint8_t stereo;
};
// The block ends after the stereo byte.
inline constexpr size_t kGetTemporaryRTBlockSize = offsetof(GetTemporaryRTRecord, stereo) + 1;

struct SetGlobalFloatRecord
{
    int32_t nameID;
    float value;
};

struct SetGlobalVectorRecord
{
    int32_t nameID;
    float value[4];
};

// The start of the count-prefixed blocks (27 to 29); the values follow.
struct ArrayHeaderRecord
{
    int32_t nameID;
    int32_t count;
};

struct SetShaderKeywordRecord
{
    int32_t keywordIndex;
    uint8_t enable;
};
inline constexpr size_t kSetShaderKeywordBlockSize = offsetof(SetShaderKeywordRecord, enable) + 1;

struct SetGlobalDepthBiasRecord
{
    float bias;
    float slopeBias;
};
