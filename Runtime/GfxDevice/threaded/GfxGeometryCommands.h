#pragma once

// The device commands of geometry jobs, dynamic batching, GPU skinning and
// the dynamic vertex buffer. Buffers and pose buffers travel as the client's proxies,
// job handles as their slot index. Included by GfxCommands.h.

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/threaded/GfxCommandItems.h"

class GfxDeviceWorker;
class ThreadedBuffer;
struct ThreadedGPUSkinPoseBuffer;

// The job's slot index in the device's table.
struct GfxCmdEndGeometryJob
{
    static constexpr GfxCommandId kId = kGfxCmd_EndGeometryJob;
    uint32_t index;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(index);
    }
    void Run(GfxDeviceWorker& worker);
};

// The instructions' buffers are proxies; the worker maps their device buffers.
struct GfxCmdScheduleGeometryJobs
{
    static constexpr GfxCommandId kId = kGfxCmd_ScheduleGeometryJobs;
    JobFunction function;
    uint32_t count;
    const GeometryJobInstruction* instructions;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(function);
        items(count);
        items.Array(instructions, count);
    }
    void Run(GfxDeviceWorker& worker);
};
static_assert(sizeof(GeometryJobInstruction) == 48);

// The chunk is the client's, handed to the caller before the command went;
// the caller's instructions live until the jobs have ended.
struct GfxCmdScheduleDynamicVBOGeometryJob
{
    static constexpr GfxCommandId kId = kGfxCmd_ScheduleDynamicVBOGeometryJob;
    ParallelJobFunction function;
    DynamicVBOJobCompletion completion;
    DynamicVBOJobInstruction* instructions;
    uint32_t count;
    DynamicVBOChunkHandle* outChunk;
    int32_t topology;
    DynamicVBOChunkHandle chunk;
    JobFence dependency;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(function);
        items(completion);
        items(instructions);
        items(count);
        items(outChunk);
        items(topology);
        items(chunk);
        items(dependency);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdBeginDynamicBatching
{
    static constexpr GfxCommandId kId = kGfxCmd_BeginDynamicBatching;
    struct Record
    {
        uint32_t channels;
        uint32_t copyMask;
        uint32_t vertexStride;
        VertexDeclaration* declaration;
        uint64_t maxVertices;
        uint64_t maxIndices;
        int32_t topology;
    } record;
    static_assert(sizeof(Record) == 48);
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};

// The mesh's vertices and indices stay the caller's until the batch has ended.
struct GfxCmdDynamicBatchMesh
{
    static constexpr GfxCommandId kId = kGfxCmd_DynamicBatchMesh;
    struct Record
    {
        Matrix4x4f matrix;
        DynamicBatchVertices vertices;
        uint32_t firstVertex;
        uint32_t vertexCount;
        const uint16_t* indices;
        uint32_t indexCount;
        uint32_t flags;
        uint32_t color;
    } record;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};

// Commands on one pose-buffer proxy.
#define FENRA_GFX_POSE_BUFFER_COMMAND(Name)                 \
    struct GfxCmd##Name                                     \
    {                                                       \
        static constexpr GfxCommandId kId = kGfxCmd_##Name; \
        ThreadedGPUSkinPoseBuffer* proxy;                   \
        template<typename Items>                            \
        void Transfer(Items& items)                         \
        {                                                   \
            items(proxy);                                   \
        }                                                   \
        void Run(GfxDeviceWorker& worker);                  \
    };

FENRA_GFX_POSE_BUFFER_COMMAND(CreateGPUSkinningPoseBuffer)
// The worker deletes the device pose buffer, then frees the proxy.
FENRA_GFX_POSE_BUFFER_COMMAND(DeleteGPUSkinningPoseBuffer)
#undef FENRA_GFX_POSE_BUFFER_COMMAND

// The poses travel as a data block: the caller's skinning record, which holds
// them, may go as soon as the call returns.
struct GfxCmdUpdateSkinPoseBuffer
{
    static constexpr GfxCommandId kId = kGfxCmd_UpdateSkinPoseBuffer;
    ThreadedGPUSkinPoseBuffer* proxy = nullptr;
    const void* poses = nullptr;
    int32_t boneCount = 0;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(proxy);
        items(boneCount);
        uint32_t poseBytes = PoseBytes();
        items(poseBytes);
        if (poseBytes != 0)
            items.Block(poses, poseBytes, false);
        else
            poses = nullptr;
    }
    void Run(GfxDeviceWorker& worker);

private:
    // 0 without poses, or for a count whose bytes exceed a block's length.
    uint32_t PoseBytes() const
    {
        const uint64_t bytes = boneCount > 0 ? uint64_t(boneCount) * sizeof(Matrix4x4f) : 0;
        return poses != nullptr && bytes <= UINT32_MAX ? uint32_t(bytes) : 0;
    }
};

// The request with its buffers and pose buffer as proxies.
struct GfxCmdSkinOnGPU
{
    static constexpr GfxCommandId kId = kGfxCmd_SkinOnGPU;
    GPUSkinningRequest request;
    static_assert(sizeof(GPUSkinningRequest) == 56);
    template<typename Items>
    void Transfer(Items& items)
    {
        items(request);
    }
    void Run(GfxDeviceWorker& worker);
};

// A released chunk of the client's dynamic vertex buffer: the record, then
// its vertex bytes and (with indices) its index bytes, each as a length word
// and pieces of at most 4096 bytes, which the worker copies straight into a
// chunk of the device's dynamic vertex buffer.
struct GfxCmdDynVBOReleaseChunk
{
    static constexpr GfxCommandId kId = kGfxCmd_DynVBOReleaseChunk;
    struct Record
    {
        uint32_t vertexStride;
        uint32_t indexStride;
        uint32_t vertexCount;
        uint32_t indexCount;
        int32_t topology;
        DynamicVBOChunkHandle chunk;
    } record;
    static_assert(sizeof(Record) == 48);
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};

// Draws a released chunk; without ranges the whole chunk.
struct GfxCmdDynVBODrawChunk
{
    static constexpr GfxCommandId kId = kGfxCmd_DynVBODrawChunk;
    struct Record
    {
        uint32_t wantedChannels;
        uint32_t availableChannels;
        VertexDeclaration* declaration;
        DynamicVBOChunkHandle chunk;
        uint32_t rangeCount;
    } record;
    static_assert(sizeof(Record) == 48);
    const DynamicVBOChunkRange* ranges;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        items.Array(ranges, record.rangeCount);
    }
    void Run(GfxDeviceWorker& worker);
};
