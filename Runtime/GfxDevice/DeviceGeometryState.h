#pragma once

// The base device's bookkeeping of CPU geometry: the geometry-job slots and
// fences, the outstanding dynamic-buffer job, the dynamic batch being built
// and the compute-skinning shader. Only the base device's units include it.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxGeometryJobs.h"
#include "Runtime/Utilities/HandleAllocator.h"

struct VertexDeclaration;

// The buffers one geometry job has mapped, and the job that writes them.
struct GeometryJobSlot
{
    GfxBuffer* vertexBuffer = nullptr;
    GfxBuffer* indexBuffer = nullptr;
    uint32_t vertexSize = 0;
    uint32_t indexSize = 0;
    JobFence fence;
};

struct DynamicBatchState
{
    bool active = false;
    double startTime = 0.0;
    uint32_t channels = 0;
    uint32_t copyMask = 0;
    uint32_t maxVertices = 0;
    uint32_t maxIndices = 0;
    uint32_t vertexStride = 0;
    int topology = 0;
    VertexDeclaration* vertexDeclaration = nullptr;
    DynamicVBOChunkHandle chunk;
    uint8_t* vertexCursor = nullptr;
    uint16_t* indexCursor = nullptr;
    uint32_t indicesWritten = 0;
    uint32_t verticesWritten = 0;
    uint32_t meshesBatched = 0;
};

struct DeviceGeometryState
{
    explicit DeviceGeometryState(MemLabelId label) : fences(label), slots(label), pendingFences(label) {}

    HandleAllocator fences;
    dynamic_array<GeometryJobSlot> slots;
    // Fences of scheduled jobs not waited for yet.
    dynamic_array<JobFence> pendingFences;

    // The chunk of the last ScheduleDynamicVBOGeometryJobs, its size in units and its job.
    DynamicVBOChunkHandle dynamicJobChunk;
    uint32_t dynamicJobVertexUnits = 0;
    uint32_t dynamicJobIndexUnits = 0;
    JobFence dynamicJobFence;
    uint32_t dynamicJobsScheduled = 0;
    uint32_t dynamicJobsEnded = 0;

    DynamicBatchState batch;

    // The compute skinning shader, looked up until found, and its property ids (0 until set up).
    GPUSkinningComputeShader* skinningShader = nullptr;
    int skinningNames[5] = {};
};
