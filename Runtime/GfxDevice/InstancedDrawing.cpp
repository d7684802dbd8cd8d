/*
 * Draws many copies of a mesh by splitting them into batches that fit the layout's per-instance
 * buffers. For each batch InstanceUpload obtains the destination blocks, a job fills them from the
 * property sheet, and the device receives the blocks with that job's fence before the draw is
 * issued. Prepare must come before the fill and Submit, and Restore follows the last batch. The
 * warm-up path takes the same upload steps but fills one instance on the calling thread. The file
 * also owns the intermediate-renderer pools.
 */
#include "Runtime/GfxDevice/InstancedDrawing.h"

#include <algorithm>
#include <new>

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
// A page holds 64 blocks: 64 * 360 = 23040 bytes.
constexpr int kIntermediateRendererPageSize = 64 * kIntermediateRendererBlockSize;
// In the order of IntermediateRendererPool, whose values index both this array and the pools.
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

// Clearing each pointer makes GetIntermediateRendererPool return null after clean-up instead of a
// dangling pool.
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

// A sheet fill job's own copies; the job frees the block, and drops the
// sheet's reference, when it ends.
struct SheetFillJob
{
    SheetFillJob(const InstanceDataLayout& layout, void* const* buffers, uint32_t first, uint32_t count)
        : copies(layout, buffers, first, count)
    {
    }

    // Owned by the job, so the scheduling thread can reuse its upload arrays for the next batch
    // while this fill is still running.
    InstanceFillCopies copies;
    // Points into the value bytes of arraySheet, so it is valid only while the job holds its
    // reference to that sheet.
    const Matrix4x4f* matrices = nullptr;
    const ShaderPropertySheet* arraySheet = nullptr;
};

void RunSheetFill(void* userData)
{
    SheetFillJob* job = static_cast<SheetFillJob*>(userData);
    const InstanceFillCopies& copies = job->copies;
    FillInstanceDataFromSheet(copies.entries.data(), int(copies.entries.size()), copies.data.data(), copies.first,
                              copies.count, copies.defaultSheet, job->matrices, *job->arraySheet);
    // Comes after the fill, which reads both the sheet and the matrices stored inside it. Nothing
    // may touch the job once it is deleted.
    job->arraySheet->Release();
    FENRA_DELETE(job, kMemTempJobAlloc);
}

// Copies one value of the array sheet, of whatever kind, into the draw's own sheet.
void CopyOrdinaryValue(const ShaderPropertySheet& source, int id, ShaderPropertySheet& destination)
{
    // Tries the kinds in enumeration order and stops at the first one that holds the id; an id the
    // sheet lacks leaves the destination unchanged.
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

} // namespace

// Copies the entries and the block pointers, not the blocks themselves, which the fill writes
// through. The default sheet is kept as a plain pointer without a reference, so it must outlive
// the fill. The buffers array needs one pointer for each of the layout's instance buffers.
InstanceFillCopies::InstanceFillCopies(const InstanceDataLayout& layout, void* const* buffers, uint32_t firstInstance,
                                       uint32_t instanceCount)
    : first(firstInstance), count(instanceCount), defaultSheet(layout.defaultSheet)
{
    entries.assign(layout.entries.begin(), layout.entries.end());
    data.assign(buffers, buffers + layout.instanceBuffers.size());
}

// One slot per instance buffer; the pointers stay null and the sizes 0 until Prepare.
InstanceUpload::InstanceUpload(const InstanceDataLayout& layout)
    : data(layout.instanceBuffers.size(), nullptr, kMemTempAlloc), sizes(layout.instanceBuffers.size(), 0, kMemTempAlloc)
{
}

void InstanceUpload::Prepare(const InstanceDataLayout& layout, GfxDevice& device, uint32_t count)
{
    PrepareInstanceBufferUpdates(layout, device, data.data(), identities, sizes.data(), count);
}

void InstanceUpload::Submit(GfxDevice& device, JobFence& fence)
{
    device.SubmitConstantBufferUpdates(fence, data.data(), identities.data(), sizes.data(), int(data.size()));
}

void InstanceUpload::Restore(const InstanceDataLayout& layout, GfxDevice& device)
{
    // A layout of fixed size needs no re-pointing, and without identities there is nothing to
    // re-point.
    if (!layout.runtimeSized || identities.empty())
        return;
    device.SetConstantBuffers(identities.data(), layout.instanceBuffers.data(), int(identities.size()), 0);
}

void DrawInstancedSetup(GfxDevice& device, const InstancedDrawSetup& setup, uint32_t instanceCount)
{
    // Works on a copy because the setup is shared by all batches, whose instance counts can
    // differ.
    DrawBuffersRange range = setup.range;
    range.instanceCount = instanceCount;
    device.DrawBuffersWithTopology(setup.indexBuffer, setup.indexStride, setup.streams, setup.streamCount, &range, 1,
                                   setup.declaration, setup.channelMask);
}
void DrawInstancedFromSheet(GfxDevice& device, const InstanceDataLayout& layout, ShaderPropertySheet& arraySheet,
                            const InstancedDrawSetup& mesh)
{
    // Set before the early return, so the flip is cleared even when nothing is drawn.
    device.SetFrontFaceFlip(false);
    const int matrixIndex = arraySheet.FindPropertyIndex(GetInstancingBuiltinId(kInstancingObjectToWorld), kShaderPropertyMatrix);
    // A sheet without the matrix array counts as 0 instances, and the return below then also keeps
    // the index of -1 from reaching GetDescriptor. The length of this array alone decides how many
    // instances are drawn.
    const uint32_t total = matrixIndex >= 0 ? uint32_t(ShaderPropertySheet::CountOf(arraySheet.GetDescriptor(matrixIndex))) : 0;
    if (total == 0 || !layout.CanInstance())
        return;
    const Matrix4x4f* matrices = reinterpret_cast<const Matrix4x4f*>(
        arraySheet.GetValueBytes() + ShaderPropertySheet::OffsetOf(arraySheet.GetDescriptor(matrixIndex)));

    ShaderPropertySheet ordinary(kMemTempAlloc);
    // Stays 0 for every batch, as the sheet is applied once before the loop; a batch's position in
    // the arrays goes to its fill job as start instead.
    ordinary.SetFloat(GetBaseInstanceIdProperty(), 0, 0.0f);
    for (const InstancePropertyKind& kind : layout.propertyKinds)
    {
        if (kind.kind == kInstancePropertyOrdinary)
            CopyOrdinaryValue(arraySheet, kind.nameId, ordinary);
    }
    device.ApplyShaderPrograms(&ordinary);

    InstanceUpload upload(layout);
    // With 1000 matrices and maxInstances 400 the batches start at 0, 400 and 800 and hold 400,
    // 400 and 200 instances.
    for (uint32_t start = 0; start < total; start += layout.maxInstances)
    {
        const uint32_t n = std::min(total - start, layout.maxInstances);
        upload.Prepare(layout, device, n);
        SheetFillJob* job = FENRA_NEW(SheetFillJob, kMemTempJobAlloc)(layout, upload.data.data(), start, n);
        job->matrices = matrices;
        // The reference is taken before scheduling because the job may run and release it at once.
        arraySheet.AddRef();
        job->arraySheet = &arraySheet;
        JobFence fence;
        ScheduleJob(fence, &RunSheetFill, job);
        upload.Submit(device, fence);
        DrawInstancedSetup(device, mesh, n);
    }
    upload.Restore(layout, device);
}

bool FillWarmUpInstance(GfxDevice& device, const InstanceDataLayout& layout)
{
    if (!layout.runtimeSized || !layout.CanInstance())
        return false;
    InstanceUpload upload(layout);
    // Prepares room for the full maxInstances although only instance 0 is filled below.
    upload.Prepare(layout, device, layout.maxInstances);
    const ShaderPropertySheet empty(kMemTempAlloc);
    // The empty sheet stands in for both the defaults and the arrays, leaving the identity matrix
    // as the only real input.
    FillInstanceDataFromSheet(layout.entries.data(), int(layout.entries.size()), upload.data.data(), 0, 1, &empty,
                              &Matrix4x4f::identity, empty);
    // No job is scheduled on this fence, since the fill has already finished on this thread.
    JobFence none;
    upload.Submit(device, none);
    return true;
}

FixedBlockPool* GetIntermediateRendererPool(IntermediateRendererPool pool)
{
    // Values outside the enumeration's pools, the count itself included, give null.
    return pool >= 0 && pool < kIntermediateRendererPoolCount ? s_IntermediateRendererPools[pool] : nullptr;
}
