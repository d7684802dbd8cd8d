#pragma once

// The records through which code hands CPU geometry work to the device:
// geometry jobs that write into mapped ranges of device buffers, jobs that
// fill a chunk of the dynamic vertex buffer, the vertices of a dynamically
// batched mesh, and the reference-counted records shared with device jobs.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/GfxDevice/VertexChannels.h"

class GfxBuffer;
class GfxDevice;

// Written by the device before the job runs: the mapped ranges (null when
// not mapped) and their sizes. A job's user data starts with it.
struct GeometryJobData
{
    void* vertexData;
    void* indexData;
    uint32_t vertexSize;
    uint32_t indexSize;
};

struct GeometryJobInstruction
{
    // From GfxDevice::AllocateGeometryJobFence; its low 24 bits pick the job slot.
    uint32_t fence;
    GeometryJobData* jobData;
    GfxBuffer* vertexBuffer;
    uint32_t vertexOffset;
    uint32_t vertexSize;
    GfxBuffer* indexBuffer;
    uint32_t indexOffset;
    uint32_t indexSize;
};

// One job's share of a dynamic chunk: the device writes the pointers.
struct DynamicVBOJobInstruction
{
    void* vertexData;
    void* indexData;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t vertexStride;
    uint32_t indexStride;
};

// Runs once per instruction: (instruction array, index).
using DynamicVBOJobFunction = ParallelJobFunction;
// Called on the scheduling thread once the jobs are scheduled.
using DynamicVBOJobCompletion = void (*)(DynamicVBOJobInstruction* instructions, int count, JobFence& fence);

// The CPU-side vertices of one mesh for dynamic batching: each stream's
// first vertex and stride, and where each channel lives.
struct DynamicBatchVertices
{
    const uint8_t* streams[kMaxVertexStreams];
    uint32_t strides[kMaxVertexStreams];
    VertexChannelsLayout channels;
};

// Where a dynamic batch puts each channel of a source layout that it copies
// under the copy mask, all in stream 0: position, normal, the colour and
// texture coordinates as the block they form in the source, then tangent.
// The batch is drawn with this layout's declaration, not the source's.
VertexChannelsLayout GetBatchedVertexLayout(const VertexChannelsLayout& source, uint32_t copyMask);

// A record that render code and device jobs share. Whoever drops the last
// reference destroys it and frees it with the label it carries (allocate it
// with FENRA_NEW under that label).
struct GfxSharedRecord
{
    explicit GfxSharedRecord(MemLabelId memLabel) : label(memLabel) {}
    virtual ~GfxSharedRecord() = default;
    GfxSharedRecord(const GfxSharedRecord&) = delete;
    GfxSharedRecord& operator=(const GfxSharedRecord&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last reference and the record is gone.
    bool Release();

    std::atomic<int32_t> refCount{1};
    MemLabelId label;
};

// The render data of a renderer or mesh that jobs read.
struct SharedRenderData : GfxSharedRecord
{
    using GfxSharedRecord::GfxSharedRecord;
};
// The texture data that jobs read.
struct SharedTextureData : GfxSharedRecord
{
    using GfxSharedRecord::GfxSharedRecord;
};
// The argument of an asynchronous device command (a render loop's jobs).
struct AsyncCommandArg : GfxSharedRecord
{
    using GfxSharedRecord::GfxSharedRecord;
};

// One job range of an asynchronous command; the device stores itself in it
// before the job runs and calls Complete after.
struct AsyncCommandScratch
{
    virtual ~AsyncCommandScratch() = default;
    virtual void Complete() {}
    GfxDevice* device = nullptr;
};
using AsyncCommandFunction = void (*)(AsyncCommandScratch* scratch, const AsyncCommandArg* argument);

// The bone poses of one skinned renderer for GPU skinning, written by a job.
struct GPUSkinBoneData : GfxSharedRecord
{
    using GfxSharedRecord::GfxSharedRecord;
    JobFence fence;
    const void* poses = nullptr;
    int32_t boneCount = 0;
};

// One compute skinning: sources, bone poses and output, all device buffers.
struct GPUSkinningInfo
{
    GfxBuffer* sourceVertices;
    GfxBuffer* sourceSkin;
    GfxBuffer* bones;
    GfxBuffer* output;
    int32_t vertexCount;
    int32_t bonesPerVertex;
    uint32_t channelMask;
};

// The compute shader that skins meshes, as the device drives it. The shader
// layer provides it by name; without one the device skins nothing on compute.
class GPUSkinningComputeShader
{
public:
    virtual ~GPUSkinningComputeShader() = default;
    virtual void SetInt(int nameID, int value) = 0;
    virtual void SetBuffer(int kernel, int nameID, GfxBuffer* buffer) = 0;
    virtual void Dispatch(int kernel, int groupsX, int groupsY, int groupsZ) = 0;
};
using GPUSkinningShaderLookup = GPUSkinningComputeShader* (*)(const char* name);
// Installed by the shader layer when it starts (null removes it).
void SetGPUSkinningShaderLookup(GPUSkinningShaderLookup lookup);
GPUSkinningShaderLookup GetGPUSkinningShaderLookup();

// The asynchronous GPU request queue's step: completes the requests that the
// real device reports done. Installed by the texture layer; null until then.
using GfxAsyncRequestUpdate = void (*)();
void SetGfxAsyncRequestUpdate(GfxAsyncRequestUpdate update);
GfxAsyncRequestUpdate GetGfxAsyncRequestUpdate();
