/*
 * Plain structs that let a parameter block be copied out of the byte stream with one memcpy, so
 * field order, width and padding are the format itself. The execution advances by its own table of
 * block sizes, not by sizeof, so a changed field has to be matched there. Three of the blocks end
 * in a single byte and stop before the struct's tail padding; each has a block size constant for
 * that.
 */
#pragma once

// The parameter blocks of the commands, as the stream lays them out (fields
// in order, 4-byte aligned), shared by the writer and the execution.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/Math/Matrix4x4.h"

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
    // 48 bytes, copied as raw memory over a RenderTextureDescriptor, so that type must not outgrow
    // this array.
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
// Offset 4 plus 1 gives 5, while sizeof is 8: copying sizeof bytes could read 3 bytes past a block
// that ends the stream.
inline constexpr size_t kSetShaderKeywordBlockSize = offsetof(SetShaderKeywordRecord, enable) + 1;

struct SetGlobalDepthBiasRecord
{
    float bias;
    float slopeBias;
};

struct DrawRendererRecord
{
    uint32_t materialSlot;
    int16_t subMesh;
    // -1: every pass.
    int16_t pass;
    uint32_t drawEntry;
};

struct DrawMeshRecord
{
    Matrix4x4f matrix;
    uint32_t materialSlot;
    int16_t subMesh;
    int16_t pass;
    // -1: none.
    int32_t sheet;
    uint32_t drawEntry;
};

struct SetRandomWriteTargetRecord
{
    uint32_t slot;
    CommandTargetReference target;
};

struct CopyTextureRecord
{
    CommandTargetReference source;
    int32_t sourceElement, sourceMip, sourceX, sourceY, width, height;
    CommandTargetReference destination;
    int32_t destinationElement, destinationMip, destinationX, destinationY;
    // 1 whole, 2 element, 3 element mip, 4 region.
    int32_t mode;
};

struct BlitRecord
{
    CommandTargetReference source;
    CommandTargetReference destination;
    uint32_t materialSlot;
    int16_t pass;
    // Two padding bytes precede this field, because pass ends at offset 30: 24 + 4 + 2 + 2 + 16 =
    // 48.
    float scale[2];
    float offset[2];
};

struct SetGlobalMatrixRecord
{
    int32_t nameID;
    Matrix4x4f value;
};

struct SetGlobalTextureRecord
{
    int32_t nameID;
    uint32_t tableIndex;
    // -1: the table object unchanged.
    int32_t builtinType;
    int32_t targetNameID;
};

struct SetViewProjectionRecord
{
    Matrix4x4f projection;
    Matrix4x4f view;
    uint8_t hasProjection;
    uint8_t hasView;
};
inline constexpr size_t kSetViewProjectionBlockSize = offsetof(SetViewProjectionRecord, hasView) + 1;

// These sizes must equal the entries of the block size table, as with 64 + 4 + 2 + 2 + 4 + 4 = 80
// for DrawMeshRecord.
static_assert(sizeof(DrawRendererRecord) == 12 && sizeof(DrawMeshRecord) == 80 && sizeof(CopyTextureRecord) == 68 &&
              sizeof(BlitRecord) == 48 && sizeof(SetGlobalMatrixRecord) == 68 && kSetViewProjectionBlockSize == 130);
