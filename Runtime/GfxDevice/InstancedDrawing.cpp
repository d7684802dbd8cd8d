#include "Runtime/GfxDevice/InstancedDrawing.h"

#include <algorithm>
#include <new>

#include "Runtime/Graphics/Mesh/RenderNode.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/Core/Jobs/Jobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Utilities/FixedBlockPool.h"

namespace
{
constexpr int kIntermediateRendererBlockSize = 360;
constexpr int kIntermediateRendererPageSize = 64 * kIntermediateRendererBlockSize;
constexpr const char* kIntermediateRendererPoolNames[kIntermediateRendererPoolCount] = {
    "InstancedMeshIntermediateRenderer", "IndirectMeshIntermediateRenderer"};
FixedBlockPool* s_IntermediateRendererPools[kIntermediateRendererPoolCount] = {};

void CreateIntermediateRendererPools(void*)
{
    for (int i = 0; i < kIntermediateRendererPoolCount; ++i)
        s_IntermediateRendererPools[i] =
            FENRA_NEW(FixedBlockPool, kMemPoolAlloc)(kMemPoolAlloc, true, kIntermediateRendererPoolNames[i],
                                                     kIntermediateRendererBlockSize, kIntermediateRendererPageSize, 16);
}

void DestroyIntermediateRendererPools(void*)
{
    for (FixedBlockPool*& pool : s_IntermediateRendererPools)
    {
        FENRA_DELETE(pool, kMemPoolAlloc);
        pool = nullptr;
    }
}

RegisterRuntimeInitializeAndCleanup s_IntermediateRendererPoolsRegistration(&CreateIntermediateRendererPools,
                                                                            &DestroyIntermediateRendererPools, -1);

// A fill job's own copies; the job frees the block when it ends.
struct InstanceFillJob
{
    dynamic_array<InstancePropertyEntry> entries{kMemTempJobAlloc};
    dynamic_array<void*> data{kMemTempJobAlloc};
    uint32_t first = 0;
    uint32_t count = 0;
    const ShaderPropertySheet* defaultSheet = nullptr;
    // Node fills.
    dynamic_array<InstanceNodeRef> instances{kMemTempJobAlloc};
    const RenderNodeQueue* queue = nullptr;
    // Sheet fills: the sheet holds a reference for the job.
    const Matrix4x4f* matrices = nullptr;
    const ShaderPropertySheet* arraySheet = nullptr;
};

InstanceFillJob* NewFillJob(const InstanceDataLayout& layout, void* const* data, uint32_t first, uint32_t count)
{
    InstanceFillJob* job = FENRA_NEW(InstanceFillJob, kMemTempJobAlloc)();
    job->entries.assign(layout.entries.begin(), layout.entries.end());
    job->data.assign(data, data + layout.instanceBuffers.size());
    job->first = first;
    job->count = count;
    job->defaultSheet = layout.defaultSheet;
    return job;
}

void RunNodeFill(void* userData)
{
    InstanceFillJob* job = static_cast<InstanceFillJob*>(userData);
    FillInstanceDataFromNodes(job->entries.data(), int(job->entries.size()), job->data.data(), job->first, job->count,
                              job->defaultSheet, *job->queue, job->instances.data());
    FENRA_DELETE(job, kMemTempJobAlloc);
}

void RunSheetFill(void* userData)
{
    InstanceFillJob* job = static_cast<InstanceFillJob*>(userData);
    FillInstanceDataFromSheet(job->entries.data(), int(job->entries.size()), job->data.data(), job->first, job->count,
                              job->defaultSheet, job->matrices, *job->arraySheet);
    job->arraySheet->Release();
    FENRA_DELETE(job, kMemTempJobAlloc);
}

// The per-draw state of one instanced draw call.
struct InstanceUpload
{
    explicit InstanceUpload(const InstanceDataLayout& layout)
        : data(layout.instanceBuffers.size(), nullptr, kMemTempAlloc), sizes(layout.instanceBuffers.size(), 0, kMemTempAlloc)
    {
    }

    void Prepare(const InstanceDataLayout& layout, GfxDevice& device, uint32_t count)
    {
        PrepareInstanceBufferUpdates(layout, device, data.data(), identities, sizes.data(), count);
    }

    // The blocks go to the buffers of the identities the draw binds, the resized ones when run-time sized.
    void Submit(GfxDevice& device, JobFence& fence)
    {
        device.SubmitConstantBufferUpdates(fence, data.data(), identities.data(), sizes.data(), int(data.size()));
    }

    // Re-points the per-instance buffers to the layout's own and clears the run-time array size.
    void Restore(const InstanceDataLayout& layout, GfxDevice& device)
    {
        if (!layout.runtimeSized || identities.empty())
            return;
        device.SetConstantBuffers(identities.data(), layout.instanceBuffers.data(), int(identities.size()), 0);
    }

    dynamic_array<void*> data;
    dynamic_array<int> sizes;
    dynamic_array<uint64_t> identities{kMemTempAlloc};
};

// Copies one value of the array sheet, of whatever kind, into the draw's own sheet.
void CopyOrdinaryValue(const ShaderPropertySheet& source, int id, ShaderPropertySheet& destination)
{
    for (int kind = kShaderPropertyFloat; kind < kShaderPropertyKindCount; ++kind)
    {
        const int index = source.FindPropertyIndex(id, ShaderPropertyKind(kind));
        if (index < 0)
            continue;
        if (kind == kShaderPropertyTexture)
            destination.CopyTextureProperty(source, TexturePropertyName(id));
        else if (kind == kShaderPropertyBuffer)
            destination.SetBuffer(id, source.GetBuffer(index), 0);
        else
            destination.SetArrayProperty(id, ShaderPropertyKind(kind),
                                         source.GetValueBytes() + ShaderPropertySheet::OffsetOf(source.GetDescriptor(index)),
                                         ShaderPropertySheet::CountOf(source.GetDescriptor(index)));
        return;
    }
}

void DrawSetup(GfxDevice& device, const InstancedDrawSetup& setup, uint32_t instanceCount)
{
    DrawBuffersRange range = setup.range;
    range.instanceCount = instanceCount;
    device.DrawBuffersWithTopology(setup.indexBuffer, setup.indexStride, setup.streams, setup.streamCount, &range, 1,
                                   setup.declaration, setup.channelMask);
}
} // namespace

void SplitInstanceRuns(const RenderNodeQueue& queue, const InstanceNodeRef* instances, uint32_t count,
                       uint32_t maxInstances, dynamic_array<InstanceBatchRun>& runs)
{
    runs.clear();
    if (count == 0)
        return;
    runs.push_back({0, 0, 0, true});
    for (uint32_t i = 1; i < count; ++i)
    {
        InstanceBatchRun& current = runs.back();
        const uint32_t position = current.baseInstance + (i - current.start);
        const bool geometryChanged = queue.GetNode(instances[i].nodeIndex).meshId != queue.GetNode(instances[current.start].nodeIndex).meshId ||
                                     instances[i].subMeshIndex != instances[current.start].subMeshIndex;
        const bool full = position == maxInstances;
        if (!geometryChanged && !full)
            continue;
        current.length = i - current.start;
        runs.push_back({i, 0, full ? 0 : position, geometryChanged});
    }
    runs.back().length = count - runs.back().start;
}

void DrawInstancedNodeBatch(GfxDevice& device, const InstanceDataLayout& layout, RenderNodeQueue& queue,
                            const InstanceNodeRef* instances, uint32_t count, int passArgument,
                            InstancedDrawSetupFunction setup)
{
    if (count == 0 || !layout.CanInstance())
        return;
    device.SetFrontFaceFlip(queue.GetNode(instances[0].nodeIndex).IsMirrored());
    dynamic_array<InstanceBatchRun> runs(kMemTempAlloc);
    SplitInstanceRuns(queue, instances, count, layout.maxInstances, runs);

    ShaderPropertySheet baseInstanceSheet(kMemTempAlloc);
    const int baseInstanceId = GetBaseInstanceIdProperty();
    baseInstanceSheet.SetFloat(baseInstanceId, 0, 0.0f);
    InstanceUpload upload(layout);
    InstancedDrawSetup drawSetup;
    uint32_t setupFlags = 0;
    for (const InstanceBatchRun& run : runs)
    {
        if (run.baseInstance == 0)
        {
            const uint32_t n = std::min(layout.maxInstances, count - run.start);
            upload.Prepare(layout, device, n);
            InstanceFillJob* job = NewFillJob(layout, upload.data.data(), 0, n);
            job->instances.assign(instances + run.start, instances + run.start + n);
            job->queue = &queue;
            JobFence fence;
            ScheduleJob(fence, &RunNodeFill, job);
            queue.AddJobFence(fence);
            upload.Submit(device, fence);
        }
        if (run.needsSetup)
        {
            const RenderNode& node = queue.GetNode(instances[run.start].nodeIndex);
            drawSetup = InstancedDrawSetup{};
            setupFlags = setup(node.typeData, passArgument, instances[run.start].subMeshIndex, drawSetup);
        }
        if ((setupFlags & kInstancedSetupDraw) == 0)
            continue;
        baseInstanceSheet.SetFloat(baseInstanceId, 0, float(run.baseInstance) + 0.5f);
        device.ApplyShaderPrograms(&baseInstanceSheet);
        DrawSetup(device, drawSetup, run.length);
    }
    upload.Restore(layout, device);
}

void DrawInstancedFromSheet(GfxDevice& device, const InstanceDataLayout& layout, ShaderPropertySheet& arraySheet,
                            const InstancedDrawSetup& mesh)
{
    device.SetFrontFaceFlip(false);
    const int matrixIndex = arraySheet.FindPropertyIndex(GetInstancingBuiltinId(kInstancingObjectToWorld), kShaderPropertyMatrix);
    const uint32_t total = matrixIndex >= 0 ? uint32_t(ShaderPropertySheet::CountOf(arraySheet.GetDescriptor(matrixIndex))) : 0;
    if (total == 0 || !layout.CanInstance())
        return;
    const Matrix4x4f* matrices = reinterpret_cast<const Matrix4x4f*>(
        arraySheet.GetValueBytes() + ShaderPropertySheet::OffsetOf(arraySheet.GetDescriptor(matrixIndex)));

    ShaderPropertySheet ordinary(kMemTempAlloc);
    ordinary.SetFloat(GetBaseInstanceIdProperty(), 0, 0.0f);
    for (const InstancePropertyKind& kind : layout.propertyKinds)
    {
        if (kind.kind == kInstancePropertyOrdinary)
            CopyOrdinaryValue(arraySheet, kind.nameId, ordinary);
    }
    device.ApplyShaderPrograms(&ordinary);

    InstanceUpload upload(layout);
    for (uint32_t start = 0; start < total; start += layout.maxInstances)
    {
        const uint32_t n = std::min(total - start, layout.maxInstances);
        upload.Prepare(layout, device, n);
        InstanceFillJob* job = NewFillJob(layout, upload.data.data(), start, n);
        job->matrices = matrices;
        arraySheet.AddRef();
        job->arraySheet = &arraySheet;
        JobFence fence;
        ScheduleJob(fence, &RunSheetFill, job);
        upload.Submit(device, fence);
        DrawSetup(device, mesh, n);
    }
    upload.Restore(layout, device);
}

bool FillWarmUpInstance(GfxDevice& device, const InstanceDataLayout& layout)
{
    if (!layout.runtimeSized || !layout.CanInstance())
        return false;
    InstanceUpload upload(layout);
    upload.Prepare(layout, device, layout.maxInstances);
    const ShaderPropertySheet empty(kMemTempAlloc);
    FillInstanceDataFromSheet(layout.entries.data(), int(layout.entries.size()), upload.data.data(), 0, 1, &empty,
                              &Matrix4x4f::identity, empty);
    JobFence none;
    upload.Submit(device, none);
    return true;
}

FixedBlockPool* GetIntermediateRendererPool(IntermediateRendererPool pool)
{
    return pool >= 0 && pool < kIntermediateRendererPoolCount ? s_IntermediateRendererPools[pool] : nullptr;
}
