#pragma once

// The parameter blocks of the commands, as the stream lays them out (fields
// in order, 4-byte aligned), shared by the writer and the execution.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Mesh/CommandBuffer/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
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

struct DrawMeshInstancedRecord
{
    uint32_t materialSlot;
    int16_t subMesh;
    int16_t pass;
    // Required: the per-instance values.
    int32_t sheet;
    uint32_t drawEntry;
};

struct DrawMeshInstancedIndirectRecord
{
    uint32_t materialSlot;
    int16_t subMesh;
    int16_t pass;
    // The device id of the compute buffer holding the draw arguments.
    uint32_t argumentsBuffer;
    uint32_t argumentsOffset;
    int32_t sheet;
    uint32_t drawEntry;
};

// Followed by byteCount value bytes.
struct SetComputeValueParamHeader
{
    int32_t computeShaderInstanceID;
    int32_t nameID;
    int32_t byteCount;
};

struct SetComputeTextureParamRecord
{
    int32_t computeShaderInstanceID;
    int32_t kernel;
    int32_t nameID;
    int32_t textureInstanceID;
    int32_t builtinType;
    int32_t targetNameID;
};

struct SetGlobalBufferRecord
{
    int32_t nameID;
    int32_t buffer;
};

struct DrawProceduralRecord
{
    Matrix4x4f matrix;
    uint32_t materialSlot;
    int32_t pass;
    uint32_t topology;
    uint32_t vertexCount;
    uint32_t instanceCount;
    int32_t sheet;
};

struct DrawProceduralIndirectRecord
{
    Matrix4x4f matrix;
    uint32_t materialSlot;
    int32_t pass;
    uint32_t topology;
    // The descriptor id of the compute buffer holding the draw arguments.
    int32_t argumentsBuffer;
    uint32_t argumentsOffset;
    int32_t sheet;
};

struct SetComputeBufferParamRecord
{
    int32_t computeShaderInstanceID;
    int32_t kernel;
    int32_t nameID;
    // A compute buffer's descriptor id; 0 unbinds.
    int32_t buffer;
};

struct DispatchComputeRecord
{
    int32_t computeShaderInstanceID;
    int32_t kernel;
    uint32_t groups[3];
    // 0: a direct dispatch.
    uint32_t indirectBuffer;
    uint32_t argumentsOffset;
};

// The blocks below hold pointer-sized values: they start at an 8-byte boundary.
struct CopyCounterValueRecord
{
    GfxBuffer* source;
    GfxBuffer* destination;
    uint32_t destinationOffset;
};
inline constexpr size_t kCopyCounterValueBlockSize = offsetof(CopyCounterValueRecord, destinationOffset) + 4;

struct SetRenderTargetMultiRecord
{
    int32_t colorCount;
    int32_t colorTableIndices[kMaxColorRenderTargets];
    int32_t colorBuiltinTypes[kMaxColorRenderTargets];
    int32_t colorNameIDs[kMaxColorRenderTargets];
    CommandTargetReference depth;
    int32_t mipLevel;
    int32_t cubeFace;
    int32_t depthSlice;
};

struct SetRandomWriteBufferRecord
{
    uint32_t slot;
    uint8_t preserveCounter;
    GfxBuffer* buffer;
};

// Commands 37 and 38: the fence must be one the buffer holds.
struct FenceOperationRecord
{
    GpuFence* fence;
    uint32_t stage;
};
inline constexpr size_t kFenceOperationBlockSize = offsetof(FenceOperationRecord, stage) + 4;

struct SetShadowSamplingModeRecord
{
    CommandTargetReference target;
    int32_t mode;
};

struct PluginEventRecord
{
    GfxRenderEventCallback callback;
    uint32_t eventID;
};
inline constexpr size_t kPluginEventBlockSize = offsetof(PluginEventRecord, eventID) + 4;

struct PluginEventAndDataRecord
{
    GfxRenderCallback callback;
    uint32_t eventID;
    void* data;
};

// The reference of a plug-in blit: a non-zero instance id names the texture itself.
struct PluginTargetReference
{
    int32_t builtinType;
    int32_t nameID;
    int32_t instanceID;
};

struct PluginCustomBlitRecord
{
    GfxRenderCallback callback;
    uint32_t command;
    PluginTargetReference source;
    PluginTargetReference destination;
    uint32_t userData;
    uint32_t flags;
};
inline constexpr size_t kPluginCustomBlitBlockSize = offsetof(PluginCustomBlitRecord, flags) + 4;

// What a plug-in blit's callback receives.
struct PluginCustomBlitParameters
{
    TextureID source;
    RenderSurfaceHandle destination;
    uint32_t command;
    uint32_t userData;
    uint32_t flags;
};

struct PluginCustomTextureUpdateRecord
{
    GfxTextureUpdateCallback callback;
    uint64_t value;
};

// What a plug-in texture update's callback receives: 8 zero bytes, the value's high and low words, 16 zero bytes.
struct PluginCustomTextureUpdateParameters
{
    uint32_t reserved[2];
    uint32_t valueHigh;
    uint32_t valueLow;
    uint32_t padding[4];
};

static_assert(sizeof(DrawProceduralRecord) == 88 && sizeof(DrawProceduralIndirectRecord) == 88 &&
              sizeof(SetComputeBufferParamRecord) == 16 && kFenceOperationBlockSize == 12 &&
              sizeof(DispatchComputeRecord) == 28 &&
              kCopyCounterValueBlockSize == 20 && sizeof(SetRenderTargetMultiRecord) == 124 &&
              sizeof(SetRandomWriteBufferRecord) == 16 && kPluginEventBlockSize == 12 &&
              sizeof(PluginEventAndDataRecord) == 24 && kPluginCustomBlitBlockSize == 44 &&
              sizeof(PluginCustomTextureUpdateRecord) == 16);
static_assert(sizeof(DrawMeshInstancedRecord) == 16 && sizeof(DrawMeshInstancedIndirectRecord) == 24 &&
              sizeof(SetComputeValueParamHeader) == 12 && sizeof(SetComputeTextureParamRecord) == 24 &&
              sizeof(SetGlobalBufferRecord) == 8);
static_assert(sizeof(DrawRendererRecord) == 12 && sizeof(DrawMeshRecord) == 80 && sizeof(CopyTextureRecord) == 68 &&
              sizeof(BlitRecord) == 48 && sizeof(SetGlobalMatrixRecord) == 68 && kSetViewProjectionBlockSize == 130);
