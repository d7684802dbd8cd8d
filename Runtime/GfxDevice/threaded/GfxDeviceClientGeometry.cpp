// The client's geometry jobs, dynamic batching and GPU skinning, and the
// worker's side of their commands.

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/ThreadedStreamBuffer.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDynamicVBO.h"
#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"
#include "Runtime/Utilities/HandleAllocator.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
// The instructions with their buffer proxies replaced by the device buffers.
void ScheduleOnDevice(GfxDevice& device, JobFunction function, const GeometryJobInstruction* instructions, int count)
{
    // Nothing is scheduled for an empty or null list, so the copy below works on at least one
    // instruction.
    if (count <= 0 || instructions == nullptr)
        return;
    // The caller's instructions are const and name proxies, so the replacement is done in a
    // temporary copy.
    dynamic_array<GeometryJobInstruction> onDevice(kMemTempAlloc);
    onDevice.assign(instructions, instructions + count);
    for (GeometryJobInstruction& instruction : onDevice)
    {
        instruction.vertexBuffer = DeviceBufferOf(instruction.vertexBuffer);
        instruction.indexBuffer = DeviceBufferOf(instruction.indexBuffer);
    }
    device.ScheduleGeometryJobs(function, onDevice.data(), count);
}

// Copies the request and swaps its four buffer references for the device's own; everything else is
// passed on unchanged. It runs on the thread that calls the device: the client without threading,
// otherwise the worker.
GPUSkinningRequest OnDevice(const GPUSkinningRequest& request)
{
    GPUSkinningRequest device = request;
    device.source.buffer = DeviceBufferOf(request.source.buffer);
    device.skinStream = DeviceBufferOf(request.skinStream);
    device.poseBuffer = DevicePoseBufferOf(request.poseBuffer);
    device.destination = DeviceBufferOf(request.destination);
    return device;
}
}

// Hands the written commands over once at least kPublishBatchBytes of them are waiting. Below that
// they stay unpublished, which saves a submit per small command.
void GfxDeviceClient::PublishBatched()
{
    if (m_CurrentStream->GetUnpublishedSize() >= kPublishBatchBytes)
        m_CurrentStream->WriteSubmitData();
}

// Geometry jobs ---------------------------------------------------------------------------

void GfxDeviceClient::ScheduleGeometryJobs(JobFunction function, const GeometryJobInstruction* instructions, int count)
{
    if (count <= 0)
        return;
    // The test is m_Threaded and not m_Serialize, so in threaded mode this goes through the stream
    // even while the main thread owns the device.
    if (!m_Threaded)
    {
        ScheduleOnDevice(*m_RealDevice, function, instructions, count);
        return;
    }
    // The instructions go out with their proxies. The worker replaces them when it reaches the
    // command, after the commands written earlier have run.
    WriteGfxCommand(*m_CurrentStream, GfxCmdScheduleGeometryJobs{function, uint32_t(count), instructions});
}

// With a render thread the chunk handle is the client's, in outChunk before the command goes.
void GfxDeviceClient::ScheduleDynamicVBOGeometryJobs(ParallelJobFunction function, DynamicVBOJobCompletion completion,
                                                     DynamicVBOJobInstruction* instructions, int count, int topology,
                                                     DynamicVBOChunkHandle* outChunk, JobFence dependency)
{
    if (!m_Threaded)
    {
        // Here the device fills outChunk itself, so the client makes no handle of its own.
        m_RealDevice->ScheduleDynamicVBOGeometryJobs(function, completion, instructions, count, topology, outChunk,
                                                     dependency);
        return;
    }
    // The caller can name the chunk at once; the render thread fills it.
    DynamicVBOChunkHandle chunk;
    // The cast relies on GetDynamicVBO returning a ThreadedDynamicVBO whenever m_Threaded is set.
    static_cast<ThreadedDynamicVBO&>(GetDynamicVBO()).AllocateChunkHandle(chunk);
    if (outChunk != nullptr)
        *outChunk = chunk;
    // A recording that contains this call ends as failed: EndRecording plays it once and then
    // drops the list.
    MarkRecordFailed();
    // The command's count is unsigned, so a negative count is sent as 0; a plain cast would turn
    // -1 into 4294967295.
    WriteGfxCommand(*m_CurrentStream, GfxCmdScheduleDynamicVBOGeometryJob{function, completion, instructions,
                                                                          uint32_t(count > 0 ? count : 0), outChunk,
                                                                          topology, chunk, dependency});
}

void GfxDeviceClient::EndGeometryJob(uint32_t fence)
{
    // A fence that cannot be freed ends the call here, so no end command goes out for it.
    if (!FreeGeometryJobFence(fence))
        return;
    // Only the slot's index is passed on. The full handle was already judged by
    // FreeGeometryJobFence, on the client's side.
    const uint32_t index = fence & HandleAllocator::kIndexMask;
    if (!m_Threaded)
        m_RealDevice->EndGeometryJobAt(index);
    else
        WriteGfxCommand(*m_CurrentStream, GfxCmdEndGeometryJob{index});
}

// Frees all of the client's fences at once and then ends the job frame on the device, directly or
// by command. HandleInvalidState relies on this before it takes the device.
void GfxDeviceClient::EndGeometryJobFrame()
{
    FreeAllGeometryJobFences();
    if (!m_Threaded)
        m_RealDevice->EndGeometryJobFrame();
    else
        WriteGfxCommand(*m_CurrentStream, GfxCmdEndGeometryJobFrame{});
}

void GfxDeviceClient::ReleaseGeometryJobFences()
{
    // Without a render thread the jobs are the real device's.
    if (!m_Threaded)
        m_RealDevice->ReleaseGeometryJobFences();
    else
        GfxDevice::ReleaseGeometryJobFences();
}

void GfxCmdEndGeometryJob::Run(GfxDeviceWorker& worker)
{
    // EndGeometryJob already masked the index, so masking again leaves its value unchanged.
    worker.GetDevice().EndGeometryJobAt(index & HandleAllocator::kIndexMask);
}

void GfxCmdScheduleGeometryJobs::Run(GfxDeviceWorker& worker)
{
    // Runs at the command's place in the stream, so the proxies are resolved to the device buffers
    // they have at this point.
    ScheduleOnDevice(worker.GetDevice(), function, instructions, int(count));
}

void GfxCmdScheduleDynamicVBOGeometryJob::Run(GfxDeviceWorker& worker)
{
    // The device's chunk stays the render thread's: the caller already holds the client's.
    DynamicVBOChunkHandle deviceChunk;
    // The device writes to a local handle. Writing to the caller's outChunk from this thread would
    // replace the client handle the caller may be using already.
    worker.GetDevice().ScheduleDynamicVBOGeometryJobs(function, completion, instructions, int(count), topology,
                                                      &deviceChunk, dependency);
    // An id of -1 means there is no device chunk to keep, and nothing is stored for the client's
    // handle. Otherwise later commands can find the device's chunk under the handle the caller
    // knows.
    if (deviceChunk.id != -1)
        worker.GetDynamicChunks().Store(chunk, deviceChunk);
}

// Dynamic batching ----------------------------------------------------------------------------

// Always true with a render thread: the render thread's batch may still fail and then draws nothing.
bool GfxDeviceClient::BeginDynamicBatching(uint32_t channels, uint32_t copyMask, uint32_t vertexStride,
                                           VertexDeclaration* declaration, uint32_t maxVertices, uint32_t maxIndices,
                                           int topology)
{
    // Without threading the caller gets the device's real answer, and the declaration is resolved
    // on the spot.
    if (!m_Threaded)
        return m_RealDevice->BeginDynamicBatching(channels, copyMask, vertexStride,
                                                  ResolveVertexDeclaration(*m_RealDevice, declaration), maxVertices,
                                                  maxIndices, topology);
    // The declaration goes out unresolved; the worker resolves it against its own device in Run.
    WriteGfxCommand(*m_CurrentStream, GfxCmdBeginDynamicBatching{{channels, copyMask, vertexStride, declaration,
                                                                  maxVertices, maxIndices, topology}});
    return true;
}

void GfxDeviceClient::DynamicBatchMesh(const Matrix4x4f& matrix, const DynamicBatchVertices& vertices,
                                       uint32_t firstVertex, uint32_t vertexCount, const uint16_t* indices,
                                       uint32_t indexCount, uint32_t flags, uint32_t color)
{
    // The direct path and the command pass the same arguments, so a mesh is batched alike in both
    // modes.
    if (!m_Threaded)
    {
        m_RealDevice->DynamicBatchMesh(matrix, vertices, firstVertex, vertexCount, indices, indexCount, flags, color);
        return;
    }
    WriteGfxCommand(*m_CurrentStream, GfxCmdDynamicBatchMesh{{matrix, vertices, firstVertex, vertexCount, indices,
                                                              indexCount, flags, color}});
}

void GfxCmdBeginDynamicBatching::Run(GfxDeviceWorker& worker)
{
    GfxDevice& device = worker.GetDevice();
    // The device's result is dropped here, because the client returned true to its caller long
    // before this runs.
    device.BeginDynamicBatching(record.channels, record.copyMask, record.vertexStride,
                                ResolveVertexDeclaration(device, record.declaration), uint32_t(record.maxVertices),
                                uint32_t(record.maxIndices), record.topology);
}

void GfxCmdDynamicBatchMesh::Run(GfxDeviceWorker& worker)
{
    // Follows the begin command in the stream, so the device has already been asked to open the
    // batch these vertices belong to.
    worker.GetDevice().DynamicBatchMesh(record.matrix, record.vertices, record.firstVertex, record.vertexCount,
                                        record.indices, record.indexCount, record.flags, record.color);
}

// GPU skinning -----------------------------------------------------------------------------

// A ThreadedGPUSkinPoseBuffer in every mode.
GPUSkinPoseBuffer* GfxDeviceClient::CreateGPUSkinningPoseBuffer()
{
    // The caller gets the proxy at once in both modes, so it can be named in later commands before
    // the device's pose buffer exists.
    ThreadedGPUSkinPoseBuffer* proxy = FENRA_NEW_ALIGNED(ThreadedGPUSkinPoseBuffer, kMemGfxThread, 16)();
    // With threading, devicePoseBuffer is filled in by the render thread. Client code must
    // therefore leave that field alone and pass the proxy through the stream.
    if (!m_Threaded)
        proxy->devicePoseBuffer = m_RealDevice->CreateGPUSkinningPoseBuffer();
    else
        WriteGfxCommand(*m_CurrentStream, GfxCmdCreateGPUSkinningPoseBuffer{proxy});
    return proxy;
}

void GfxDeviceClient::DeleteGPUSkinningPoseBuffer(GPUSkinPoseBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    auto* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    if (m_Threaded)
    {
        // The worker deletes both the device's buffer and the proxy. Deleting the proxy here would
        // leave commands that are still queued, such as an update, with a dangling pointer.
        WriteGfxCommand(*m_CurrentStream, GfxCmdDeleteGPUSkinningPoseBuffer{proxy});
        return;
    }
    // The device may not have made a buffer, in which case the proxy alone is deleted.
    if (proxy->devicePoseBuffer != nullptr)
        m_RealDevice->DeleteGPUSkinningPoseBuffer(proxy->devicePoseBuffer);
    FENRA_DELETE(proxy, kMemGfxThread);
}

void GfxDeviceClient::UpdateSkinPoseBuffer(GPUSkinPoseBuffer* buffer, const Matrix4x4f* poses, int boneCount)
{
    if (buffer == nullptr)
        return;
    auto* proxy = static_cast<ThreadedGPUSkinPoseBuffer*>(buffer);
    // The capacity is set on the proxy at once, by the calling thread and in both modes, so the
    // client can use it before the update has run.
    proxy->SetBoneCapacity(boneCount);
    // Reading devicePoseBuffer is fine in this branch because CreateGPUSkinningPoseBuffer filled
    // it before returning when there is no threading.
    if (!m_Threaded)
        m_RealDevice->UpdateSkinPoseBuffer(proxy->devicePoseBuffer, poses, boneCount);
    else
        WriteGfxCommand(*m_CurrentStream, GfxCmdUpdateSkinPoseBuffer{proxy, poses, boneCount});
}

// Without threading the proxies are resolved now. With threading the request keeps them, since the
// command that creates the pose buffer may itself still be queued.
void GfxDeviceClient::SkinOnGPU(const GPUSkinningRequest& request)
{
    if (!m_Threaded)
        m_RealDevice->SkinOnGPU(OnDevice(request));
    else
        WriteGfxCommand(*m_CurrentStream, GfxCmdSkinOnGPU{request});
}

void GfxCmdCreateGPUSkinningPoseBuffer::Run(GfxDeviceWorker& worker)
{
    // Completes the proxy that the client has already handed out. Commands behind this one in the
    // stream see the finished pointer.
    if (proxy != nullptr)
        proxy->devicePoseBuffer = worker.GetDevice().CreateGPUSkinningPoseBuffer();
}

void GfxCmdDeleteGPUSkinningPoseBuffer::Run(GfxDeviceWorker& worker)
{
    if (proxy == nullptr)
        return;
    // The device's buffer goes first, as the proxy holds the pointer to it.
    if (proxy->devicePoseBuffer != nullptr)
        worker.GetDevice().DeleteGPUSkinningPoseBuffer(proxy->devicePoseBuffer);
    // The proxy's life ends on this thread, once the commands written before the delete have run.
    FENRA_DELETE(proxy, kMemGfxThread);
}

void GfxCmdUpdateSkinPoseBuffer::Run(GfxDeviceWorker& worker)
{
    // The command carries the poses as an untyped pointer, so they are cast back to the type
    // UpdateSkinPoseBuffer passed in.
    worker.GetDevice().UpdateSkinPoseBuffer(DevicePoseBufferOf(proxy), static_cast<const Matrix4x4f*>(poses), boneCount);
}

void GfxCmdSkinOnGPU::Run(GfxDeviceWorker& worker)
{
    // The pose and skin buffers are looked up here, behind any create commands that were written
    // ahead of the request.
    worker.GetDevice().SkinOnGPU(OnDevice(request));
}
