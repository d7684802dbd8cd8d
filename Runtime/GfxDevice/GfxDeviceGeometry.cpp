// The base device's geometry work: geometry jobs and dynamic-buffer jobs,
// constant-buffer updates, default vertex data, shared records, asynchronous
// command jobs and the entries of GPU skinning.

#include <algorithm>
#include <cstring>
#include <numeric>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Jobs/JobBatch.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/DeviceGeometryState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/FastPropertyName.h"

namespace
{
// ScheduleGeometryJobs hands its jobs to the workers in groups of this many.
constexpr int kGeometryJobKickThreshold = 64;
// A floor for the slot table, so fences with an index below 128 find their slot without the table
// growing one entry at a time.
constexpr size_t kMinGeometryJobSlots = 128;

// Empty until set from outside. While it is null, SkinOnGPUCompute cannot find its shader and
// returns without skinning.
GPUSkinningShaderLookup s_SkinningShaderLookup = nullptr;
GfxAsyncRequestUpdate s_AsyncRequestUpdate = nullptr;

void CompleteAsyncRequests()
{
    // The hook is optional; with none registered there is nothing to complete.
    if (s_AsyncRequestUpdate != nullptr)
        s_AsyncRequestUpdate();
}

void GrowSlots(dynamic_array<GeometryJobSlot>& slots, size_t count)
{
    // Slots are added but never removed, so a slot index stays usable once it has been reached.
    // Growing may move the elements, so take a reference to a slot only after the call.
    while (slots.size() < count)
        slots.emplace_back();
}

// The least common multiple of the strides; strides of 0 take no bytes and are left out.
uint32_t StrideUnit(const DynamicVBOJobInstruction* instructions, int count, bool vertices)
{
    // Any multiple of the result is also a multiple of each nonzero stride: strides 16 and 24 give
    // 48. A result of 0 means that no instruction has a stride, and callers must test for it
    // before dividing.
    uint32_t unit = 0;
    for (int i = 0; i < count; ++i)
    {
        const uint32_t stride = vertices ? instructions[i].vertexStride : instructions[i].indexStride;
        if (stride != 0)
            unit = unit == 0 ? stride : std::lcm(unit, stride);
    }
    return unit;
}

uint32_t AlignUp(uint32_t value, uint32_t alignment)
{
    // Works for alignments that are not powers of two, which vertex strides often aren't: 16
    // aligned to 24 gives (16 + 23) / 24 * 24 = 24. An alignment of 0 leaves the value as it is,
    // which also avoids a division by zero.
    return alignment == 0 ? value : (value + alignment - 1) / alignment * alignment;
}

// Bytes the instructions take in order, each share starting at a multiple of its stride.
uint32_t PackedBytes(const DynamicVBOJobInstruction* instructions, int count, bool vertices)
{
    uint32_t end = 0;
    for (int i = 0; i < count; ++i)
    {
        const DynamicVBOJobInstruction& instruction = instructions[i];
        const uint32_t stride = vertices ? instruction.vertexStride : instruction.indexStride;
        const uint32_t elements = vertices ? instruction.vertexCount : instruction.indexCount;
        // One vertex of stride 16 followed by two of stride 24 ends at 16, moves up to 24 and ends
        // at 24 + 48 = 72.
        if (stride != 0 && elements != 0)
            end = AlignUp(end, stride) + stride * elements;
    }
    return end;
}

void AssignPointers(DynamicVBOJobInstruction* instructions, int count, uint8_t* base, bool vertices)
{
    uint32_t offset = 0;
    for (int i = 0; i < count; ++i)
    {
        DynamicVBOJobInstruction& instruction = instructions[i];
        const uint32_t stride = vertices ? instruction.vertexStride : instruction.indexStride;
        const uint32_t elements = vertices ? instruction.vertexCount : instruction.indexCount;
        offset = AlignUp(offset, stride);
        // A null base, or a share without elements, gives a null pointer, so a job has to test its
        // pointer before writing.
        void* pointer = base != nullptr && elements != 0 ? base + offset : nullptr;
        (vertices ? instruction.vertexData : instruction.indexData) = pointer;
        offset += stride * elements;
    }
}
} // namespace

bool GfxSharedRecord::Release()
{
    // Only the call that takes the count from 1 to 0 goes on to delete. The acquire-release order
    // makes writes done by other threads before their own release visible to the thread that
    // destroys the record.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return false;
    // The label is a field of the record being destroyed, so it is copied out before the delete
    // needs it.
    const MemLabelId memLabel = label;
    FENRA_DELETE(this, memLabel);
    return true;
}

void SetGPUSkinningShaderLookup(GPUSkinningShaderLookup lookup)
{
    s_SkinningShaderLookup = lookup;
}

GPUSkinningShaderLookup GetGPUSkinningShaderLookup()
{
    return s_SkinningShaderLookup;
}

void SetGfxAsyncRequestUpdate(GfxAsyncRequestUpdate update)
{
    s_AsyncRequestUpdate = update;
}

GfxAsyncRequestUpdate GetGfxAsyncRequestUpdate()
{
    return s_AsyncRequestUpdate;
}

// Geometry jobs ----------------------------------------------------------------

uint32_t GfxDevice::AllocateGeometryJobFence()
{
    return m_Geometry->fences.Allocate();
}

void GfxDevice::ScheduleGeometryJobs(JobFunction function, const GeometryJobInstruction* instructions, int count)
{
    DeviceGeometryState& state = *m_Geometry;
    JobBatch batch(0, kGeometryJobKickThreshold);
    GrowSlots(state.slots, kMinGeometryJobSlots);
    for (int i = 0; i < count; ++i)
    {
        const GeometryJobInstruction& instruction = instructions[i];
        // The low bits of a fence select its slot. The full value, not this index, is what IsLive
        // checks when the fence is freed.
        const uint32_t index = instruction.fence & HandleAllocator::kIndexMask;
        // The table may grow here, so the reference to the slot is taken afterwards, anew for each
        // instruction.
        GrowSlots(state.slots, size_t(index) + 1);
        GeometryJobSlot& slot = state.slots[index];
        GeometryJobData& data = *instruction.jobData;
        // Cleared first so that a missing buffer or a failed mapping leaves null for the job to
        // see, not a pointer from an earlier use of the same data.
        data.vertexData = nullptr;
        data.indexData = nullptr;
        if (instruction.vertexBuffer != nullptr)
        {
            data.vertexData =
                BeginBufferWrite(instruction.vertexBuffer, instruction.vertexOffset, instruction.vertexSize);
            // The slot remembers a buffer only if the mapping succeeded, because
            // EndGeometryJobSlot calls EndBufferWrite for each buffer it finds there.
            if (data.vertexData != nullptr)
            {
                slot.vertexBuffer = instruction.vertexBuffer;
                slot.vertexSize = instruction.vertexSize;
            }
        }
        // The size is filled in even when the pointer stayed null, so a nonzero size does not
        // prove that there is memory to write.
        data.vertexSize = instruction.vertexSize;
        if (instruction.indexBuffer != nullptr)
        {
            data.indexData = BeginBufferWrite(instruction.indexBuffer, instruction.indexOffset, instruction.indexSize);
            if (data.indexData != nullptr)
            {
                slot.indexBuffer = instruction.indexBuffer;
                slot.indexSize = instruction.indexSize;
            }
        }
        data.indexSize = instruction.indexSize;
        // Scheduling into the slot's fence first waits for the job it still held.
        WaitForJob(slot.fence);
        // The job receives the address of the caller's GeometryJobData, not a copy, so that data
        // must stay alive until the job has finished.
        batch.ScheduleJob(slot.fence, function, &data);
        // A second copy of the fence lets the waiting functions reach this job even after the slot
        // has been given to another one.
        state.pendingFences.push_back(slot.fence);
    }
    // Starts whatever the batch still holds below its group size of 64.
    batch.Kick();
}

void GfxDevice::EndGeometryJobSlot(GeometryJobSlot& slot)
{
    // No recorded buffer means nothing is mapped, either because the slot was ended before or
    // because its job mapped nothing. That makes a repeated call harmless, and it does not wait
    // for the job.
    if (slot.vertexBuffer == nullptr && slot.indexBuffer == nullptr)
        return;
    // The job writes into the mapped memory, so it must be done before the writes are ended.
    WaitForJob(slot.fence);
    if (slot.vertexBuffer != nullptr)
        EndBufferWrite(slot.vertexBuffer, slot.vertexSize);
    if (slot.indexBuffer != nullptr)
        EndBufferWrite(slot.indexBuffer, slot.indexSize);
    // Clearing both pointers marks the slot as ended, so EndGeometryJobFrame does not end the same
    // write twice.
    slot.vertexBuffer = nullptr;
    slot.indexBuffer = nullptr;
}

bool GfxDevice::FreeGeometryJobFence(uint32_t fence)
{
    // A fence that is no longer live is refused, which tells EndGeometryJob to leave the slot
    // alone.
    if (!m_Geometry->fences.IsLive(fence))
        return false;
    m_Geometry->fences.Free(fence);
    return true;
}

void GfxDevice::FreeAllGeometryJobFences()
{
    m_Geometry->fences.Reset();
}

void GfxDevice::EndGeometryJobAt(uint32_t index)
{
    DeviceGeometryState& state = *m_Geometry;
    // A fence can be allocated without a job ever being scheduled for it, so its index may lie
    // past the end of the table.
    if (index < state.slots.size())
        EndGeometryJobSlot(state.slots[index]);
}

void GfxDevice::EndGeometryJob(uint32_t fence)
{
    // The slot is ended only if the fence was still live. An outdated fence could share its index
    // with a newer one, and would otherwise end that one's writes.
    if (FreeGeometryJobFence(fence))
        EndGeometryJobAt(fence & HandleAllocator::kIndexMask);
}

void GfxDevice::EndDynamicVBOJob()
{
    DeviceGeometryState& state = *m_Geometry;
    // The two counters differ only while a chunk is outstanding. ScheduleDynamicVBOGeometryJobs
    // ends the previous chunk before it takes another, so at most one is open and a single set of
    // fields can describe it.
    if (state.dynamicJobsScheduled == state.dynamicJobsEnded)
        return;
    // The chunk goes back only after the job has stopped writing through its pointers.
    WaitForJob(state.dynamicJobFence);
    if (DynamicVBO::IsHandleValid(state.dynamicJobChunk))
        GetDynamicVBO().ReleaseChunk(state.dynamicJobChunk, state.dynamicJobVertexUnits, state.dynamicJobIndexUnits);
    state.dynamicJobChunk = DynamicVBOChunkHandle();
    ++state.dynamicJobsEnded;
}

void GfxDevice::EndGeometryJobFrame()
{
    DeviceGeometryState& state = *m_Geometry;
    // Mapped buffers are closed before the fences are reset, so no slot still has an open write
    // when fence values start to be handed out again.
    for (GeometryJobSlot& slot : state.slots)
        EndGeometryJobSlot(slot);
    EndDynamicVBOJob();
    FreeAllGeometryJobFences();
    // Jobs that mapped nothing may still run; the finished ones need no more waiting.
    dynamic_array<JobFence>& pending = state.pendingFences;
    pending.erase(std::remove_if(pending.begin(), pending.end(),
                                 [](const JobFence& fence) { return IsJobCompleted(fence); }),
                  pending.end());
}

void GfxDevice::WaitForGeometryJobs()
{
    DeviceGeometryState& state = *m_Geometry;
    // This only waits. The slots keep their buffers, which still have to be ended by
    // EndGeometryJob or EndGeometryJobFrame.
    for (GeometryJobSlot& slot : state.slots)
        WaitForJob(slot.fence);
    WaitForJob(state.dynamicJobFence);
    for (JobFence& fence : state.pendingFences)
        WaitForJob(fence);
    state.pendingFences.clear();
}

void GfxDevice::ReleaseGeometryJobFences()
{
    dynamic_array<JobFence>& pending = m_Geometry->pendingFences;
    for (size_t i = pending.size(); i-- > 0;)
        WaitForJob(pending[i]);
    pending.clear();
    // Every slot's job was among them. A slot whose job mapped nothing keeps
    // its fence past the frame's end; it must not outlive the job system.
    for (GeometryJobSlot& slot : m_Geometry->slots)
        slot.fence.Reset();
    CompleteAsyncRequests();
}

void GfxDevice::ScheduleDynamicVBOGeometryJobs(ParallelJobFunction function, DynamicVBOJobCompletion completion,
                                               DynamicVBOJobInstruction* instructions, int count, int topology,
                                               DynamicVBOChunkHandle* outChunk, JobFence dependency)
{
    DeviceGeometryState& state = *m_Geometry;
    // Must come first, since the fields that describe the outstanding chunk are overwritten below.
    EndDynamicVBOJob();
    const uint32_t vertexUnit = StrideUnit(instructions, count, true);
    const uint32_t indexUnit = StrideUnit(instructions, count, false);
    // Bytes are rounded up to whole units. With strides 16 and 24 the unit is 48, so 72 packed
    // bytes take (72 + 47) / 48 = 2 units. A unit of 0 means there is no such data and skips the
    // division.
    const uint32_t vertexUnits = vertexUnit != 0 ? (PackedBytes(instructions, count, true) + vertexUnit - 1) / vertexUnit : 0;
    const uint32_t indexUnits = indexUnit != 0 ? (PackedBytes(instructions, count, false) + indexUnit - 1) / indexUnit : 0;

    DynamicVBOChunkHandle chunk;
    if (vertexUnits != 0 || indexUnits != 0)
        GetDynamicVBO().GetChunk(vertexUnit, vertexUnits, indexUnit, indexUnits, topology, chunk);
    // The caller gets the handle even when no chunk was obtained, and has to check that it is
    // valid.
    if (outChunk != nullptr)
        *outChunk = chunk;
    // Without a chunk every pointer is null, so that no job writes through a stale one.
    AssignPointers(instructions, count, static_cast<uint8_t*>(chunk.vertexPointer), true);
    AssignPointers(instructions, count, static_cast<uint8_t*>(chunk.indexPointer), false);

    JobFence fence;
    // One parallel job covers all instructions, one index for each, and starts only after the
    // dependency. It is scheduled even without a chunk, so the function must cope with null
    // pointers.
    ScheduleParallelJobAfter(fence, function, instructions, count, dependency, nullptr);
    // Only a valid chunk is recorded and counted, because otherwise EndDynamicVBOJob would have
    // nothing to give back.
    if (DynamicVBO::IsHandleValid(chunk))
    {
        state.dynamicJobChunk = chunk;
        state.dynamicJobVertexUnits = vertexUnits;
        state.dynamicJobIndexUnits = indexUnits;
        state.dynamicJobFence = fence;
        ++state.dynamicJobsScheduled;
    }
    // Kept with or without a chunk, so WaitForGeometryJobs also covers a job that has no memory to
    // fill.
    state.pendingFences.push_back(fence);
    // Called right after scheduling, while the job may still be running; the fence is passed along
    // so that the callback can wait or chain on it.
    if (completion != nullptr)
        completion(instructions, count, fence);
}

// Constant buffers ----------------------------------------------------------------

void GfxDevice::AllocateConstantBufferUpdates(void** outData, int, const int* sizes, int count)
{
    // Each block belongs to the caller until SubmitConstantBufferUpdates frees it under the same
    // memory label.
    for (int i = 0; i < count; ++i)
        outData[i] = FENRA_MALLOC_ALIGNED(kMemTempJobAlloc, size_t(sizes[i]), 16);
}

void GfxDevice::SubmitConstantBufferUpdates(JobFence& fence, void* const* data, const uint64_t* keys,
                                            const int* sizes, int count)
{
    // Jobs behind this fence may still be filling the blocks, so they are waited for before
    // anything is uploaded or freed.
    WaitForJob(fence);
    for (int i = 0; i < count; ++i)
    {
        UpdateConstantBuffer(keys[i], data[i], sizes[i]);
        FENRA_FREE(kMemTempJobAlloc, data[i]);
    }
}

// Default vertex data ----------------------------------------------------------------

namespace
{
// Indexed by kind, and equal to the byte sizes of the two elements below: 16 bytes, and seven
// floats for 28.
constexpr int kDefaultVertexStrides[2] = {16, 28};
// Kind 0: four 4-byte values per vertex; kind 1: normal (0, 0, -1) then tangent (1, 0, 0, -1).
constexpr uint8_t kDefaultElement16[16] = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00,
                                           0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
constexpr float kDefaultElement28[7] = {0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, -1.0f};
// Initial data up to this size is built on the stack.
constexpr size_t kDefaultDataStackBytes = 1996;
} // namespace

GfxBuffer* GfxDevice::GetDefaultVertexBuffer(int kind, int vertexCount, int* outStride)
{
    if (kind < 0 || kind > 1)
    {
        if (outStride != nullptr)
            *outStride = 0;
        return nullptr;
    }
    const int stride = kDefaultVertexStrides[kind];
    // With zero-stride streams every vertex reads the one stored element.
    const bool zeroStride = GetGraphicsCaps().fixedSizeDefaultVertexBuffers;
    if (outStride != nullptr)
        *outStride = zeroStride ? 0 : stride;
    GfxBuffer*& buffer = m_DefaultVertexBuffers[kind];
    // A count of zero or less still yields a buffer with one element.
    const int wanted = std::max(vertexCount, 1);
    // An existing buffer is reused if it is large enough. With zero stride its one element serves
    // every count, so the capacity does not matter.
    if (buffer != nullptr && (zeroStride || m_DefaultVertexCapacity[kind] >= wanted))
        return buffer;
    // Growing replaces the buffer, so a pointer from an earlier call must not be kept across a
    // call that asks for more vertices.
    if (buffer != nullptr)
        DeleteBuffer(buffer);
    // Capacity grows in powers of two, so slowly rising counts do not recreate the buffer each
    // time. For 100 vertices of kind 1 this gives 128 elements and 3584 bytes, too many for the
    // stack block, so the heap is used.
    int elements = 1;
    while (!zeroStride && elements < wanted)
        elements <<= 1;
    const size_t bytes = size_t(elements) * size_t(stride);
    uint8_t onStack[kDefaultDataStackBytes];
    uint8_t* data = bytes <= sizeof(onStack) ? onStack : static_cast<uint8_t*>(FENRA_MALLOC(kMemTempAlloc, bytes));
    const void* element = kind == 0 ? static_cast<const void*>(kDefaultElement16) : kDefaultElement28;
    for (int i = 0; i < elements; ++i)
        std::memcpy(data + size_t(i) * stride, element, size_t(stride));
    GfxBufferDesc desc = {uint32_t(bytes), kGfxBufferUsageStatic, uint32_t(stride), 0, kGfxBufferTargetVertex};
    buffer = CreateBuffer(desc, data, 0);
    // A failed creation records no capacity and returns null; the next call tries again.
    m_DefaultVertexCapacity[kind] = buffer != nullptr ? elements : 0;
    if (data != onStack)
        FENRA_FREE(kMemTempAlloc, data);
    return buffer;
}

void GfxDevice::CreateDefaultVertexBuffers()
{
    // One vertex is enough to create both buffers early; later calls enlarge them on demand.
    for (int kind = 0; kind < 2; ++kind)
        GetDefaultVertexBuffer(kind, 1, nullptr);
}

void GfxDevice::DynamicVBOFrameStep(uint32_t frameNumber)
{
    // A device that never made its dynamic buffer has no chunks to step.
    if (DynamicVBO* vbo = std::atomic_ref<DynamicVBO*>(m_DynamicVBO).load(std::memory_order_acquire))
        vbo->NewFrame(frameNumber);
}

// Shared records and asynchronous jobs ----------------------------------------------------------------

void GfxDevice::AddBatchingStats()
{
    ++m_Stats.batches;
}

void GfxDevice::ReleaseSharedRenderData(SharedRenderData* data)
{
    if (data != nullptr)
        data->Release();
}

void GfxDevice::ReleaseSharedTextureData(SharedTextureData* data)
{
    if (data != nullptr)
        data->Release();
}

void GfxDevice::ReleaseAsyncCommandArg(AsyncCommandArg* argument)
{
    if (argument != nullptr)
        argument->Release();
}

void GfxDevice::ExecuteAsyncJobs(int count, AsyncCommandFunction function, AsyncCommandScratch* const* scratches,
                                 const AsyncCommandArg* argument, JobFence& fence)
{
    // The base device runs the commands at once on the calling thread, in index order, so the work
    // they depend on must be finished here.
    WaitForJob(fence);
    for (int i = 0; i < count; ++i)
    {
        // Set before the call because the function is handed only the scratch and the argument,
        // and reaches the device through the scratch.
        scratches[i]->device = this;
        function(scratches[i], argument);
        scratches[i]->Complete();
    }
}

// GPU skinning ----------------------------------------------------------------

namespace
{
// The order must match kSkinningNames, because these values index the property IDs resolved from
// that array.
enum SkinningName
{
    kSkinBones,
    kSkinSourceVertices,
    kSkinSourceSkin,
    kSkinOutput,
    kSkinVertexCount,
};
constexpr const char* kSkinningNames[] = {"g_mBones", "g_SourceVBO", "g_SourceSkin", "g_MeshVertsOut", "g_VertCount"};
constexpr uint32_t kNormalChannelBit = 1u << kShaderChannelNormal;
constexpr uint32_t kTangentChannelBit = 1u << kShaderChannelTangent;
constexpr int kSkinningGroupSize = 64;
} // namespace

void GfxDevice::SkinOnGPUCompute(const GPUSkinningInfo& info)
{
    DeviceGeometryState& state = *m_Geometry;
    if (state.skinningShader == nullptr)
    {
        // A successful lookup is cached in the state. A failed one leaves the pointer null, so the
        // next call tries again.
        if (s_SkinningShaderLookup != nullptr)
            state.skinningShader = s_SkinningShaderLookup("internalskinning.compute");
        if (state.skinningShader == nullptr)
            return;
    }
    // An ID of 0 in the first entry marks the names as not yet resolved.
    if (state.skinningNames[0] == 0)
    {
        for (int i = 0; i < 5; ++i)
            state.skinningNames[i] = FastPropertyName::GetID(kSkinningNames[i]);
    }
    // Apart from normal and tangent, the mask must hold bit 0 and nothing else. Other channel sets
    // are left unskinned, without an error.
    if ((info.channelMask & ~(kNormalChannelBit | kTangentChannelBit)) != 1u)
        return;
    const bool normal = (info.channelMask & kNormalChannelBit) != 0;
    const bool tangent = (info.channelMask & kTangentChannelBit) != 0;
    // Kernels come in groups of four for 1, 2 and 4 bones, starting at 0, 4 and 8. Inside a group,
    // tangent adds 2 and normal adds 1, so 4 bones with both give 8 + 2 + 1 = 11.
    const int kernel = 4 * (info.bonesPerVertex / 2) + 2 * (tangent ? 1 : 0) + (normal ? 1 : 0);
    GPUSkinningComputeShader& shader = *state.skinningShader;
    shader.SetInt(state.skinningNames[kSkinVertexCount], info.vertexCount);
    shader.SetBuffer(kernel, state.skinningNames[kSkinBones], info.bones);
    shader.SetBuffer(kernel, state.skinningNames[kSkinSourceVertices], info.sourceVertices);
    shader.SetBuffer(kernel, state.skinningNames[kSkinSourceSkin], info.sourceSkin);
    shader.SetBuffer(kernel, state.skinningNames[kSkinOutput], info.output);
    // Rounded up so that the last partial group still runs: 100 vertices need (100 + 63) / 64 = 2
    // groups.
    shader.Dispatch(kernel, (info.vertexCount + kSkinningGroupSize - 1) / kSkinningGroupSize, 1, 1);
}

void GfxDevice::UpdateSkinBonePoses(GfxBuffer* boneBuffer, GPUSkinBoneData* data)
{
    if (data == nullptr)
        return;
    // The poses are written by the job behind this fence, so they are complete only after the
    // wait.
    WaitForJob(data->fence);
    UpdateComputeBuffer(boneBuffer, data->poses, 0, size_t(data->boneCount) * sizeof(Matrix4x4f));
    // Drops the reference this call was given, so the caller must not use the data afterwards
    // unless it holds another one.
    data->Release();
}
