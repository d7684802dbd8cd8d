/*
 * Performs surface, render-target, render-pass and texture commands on the render thread. A client
 * record reaches its device surface through a link that the alloc command fills; the create,
 * discard, destroy and dealloc commands then follow that link, so they depend on running in stream
 * order. State the main thread reads while commands run, namely the failure flag and the
 * back-buffer links, is published atomically. A render pass has variable length, so its writer and
 * reader here must name the same items in the same order. Commands that signal done do so last,
 * after their results are stored.
 */
#include "Runtime/GfxDevice/threaded/GfxSurfaceCommands.h"

#include <atomic>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/threaded/GfxCommands.h"

namespace
{
// Read by the main thread, which sees the failure in its own record.
void MarkCreationFailed(RenderSurfaceBase* record)
{
    // The device works on the real surface and the client on its own record, so both get the flag.
    if (RenderSurfaceBase* real = RealSurfaceOf(record))
        real->flags |= kSurfaceNoStorage;
    // An atomic OR sets this one bit and leaves the record's other flags as they are.
    std::atomic_ref<uint32_t>(record->flags).fetch_or(kSurfaceNoStorage, std::memory_order_release);
}

// The main thread reads a back buffer's size through its link while commands
// run: the link is published with release and written only when it changes.
void StoreBackBuffer(RenderSurfaceBase* record, RenderSurfaceBase* real)
{
    if (record == nullptr)
        return;
    std::atomic_ref<RenderSurfaceBase*> link(static_cast<ClientRenderSurface*>(record)->realSurface);
    // Relaxed is enough for this load because the pointer is only compared, not followed. When the
    // device still has the same back buffer, nothing is written.
    if (link.load(std::memory_order_relaxed) != real)
        link.store(real, std::memory_order_release);
}

void StoreBackBuffers(GfxDevice& device, RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    StoreBackBuffer(color, device.GetBackBufferColorSurface());
    StoreBackBuffer(depth, device.GetBackBufferDepthSurface());
}
}

// Surfaces ---------------------------------------------------------------------

void GfxCmdAllocRenderSurface::Run(GfxDeviceWorker& worker)
{
    // The new surface is reachable only through the record, so without a record none is allocated.
    if (record != nullptr)
        static_cast<ClientRenderSurface*>(record)->realSurface = worker.GetDevice().AllocRenderSurface(value != 0);
}

void GfxCmdDeallocRenderSurface::Run(GfxDeviceWorker& worker)
{
    if (record == nullptr)
        return;
    // The real surface goes first, since the link to it lives in the record freed below. Commands
    // naming this record must therefore come earlier in the stream, and the client may not touch
    // it once this one is queued.
    if (RenderSurfaceBase* real = RealSurfaceOf(record))
        worker.GetDevice().DeallocRenderSurface(real);
    FENRA_DELETE(static_cast<ClientRenderSurface*>(record), kMemGfxThread);
}

void GfxCmdCreateColorSurfaceImpl::Run(GfxDeviceWorker& worker)
{
    if (record == nullptr)
        return;
    // The descriptor travelled with the command. It has to be in the real surface before the
    // create call, which is given that surface and not the client's record.
    CopyDescriptorToRealSurface(record, descriptor);
    RenderSurfaceBase* real = RealSurfaceOf(record);
    // A missing real surface and a refusal by the device end the same way. The null test comes
    // first, so the device is not called without a surface.
    if (real == nullptr || !worker.GetDevice().CreateColorSurfaceImpl(real, value))
        MarkCreationFailed(record);
}

void GfxCmdCreateDepthSurfaceImpl::Run(GfxDeviceWorker& worker)
{
    if (record == nullptr)
        return;
    CopyDescriptorToRealSurface(record, descriptor);
    RenderSurfaceBase* real = RealSurfaceOf(record);
    // Failure is reported as for color surfaces: nothing is signalled, and the client finds the
    // flag in its record.
    if (real == nullptr || !worker.GetDevice().CreateDepthSurfaceImpl(real, value))
        MarkCreationFailed(record);
}

void GfxCmdAliasRenderSurfaceStorage::Run(GfxDeviceWorker& worker)
{
    if (record == nullptr)
        return;
    CopyDescriptorToRealSurface(record, descriptor);
    // No create call is made here: the device is told of the texture after the real surface has
    // its new description.
    worker.GetDevice().RenderSurfaceChangedTexture(RealSurfaceOf(record), value);
}

void GfxCmdDestroyRenderSurfaceImpl::Run(GfxDeviceWorker& worker)
{
    // The link stays set, so a later dealloc command still finds the real surface and frees it.
    if (RenderSurfaceBase* real = RealSurfaceOf(record))
        worker.GetDevice().DestroyRenderSurfaceImpl(real);
}

void GfxCmdDiscardContents::Run(GfxDeviceWorker& worker)
{
    if (RenderSurfaceBase* real = RealSurfaceOf(record))
        worker.GetDevice().DiscardContents(real);
}

// Targets, contexts and passes ---------------------------------------------------

void GfxCmdSetRenderTargetsImpl::Run(GfxDeviceWorker& worker)
{
    GfxDevice& device = worker.GetDevice();
    // The setup arrives with the client's surfaces and is translated here, on the render thread,
    // where the links are up to date with all earlier commands.
    device.SetRenderTargets(TranslateRenderTargets(device, setup));
}

void GfxCmdSetActiveContext::Run(GfxDeviceWorker& worker)
{
    GfxDevice& device = worker.GetDevice();
    device.SetActiveContext(context);
    // A context switch can change the device's back buffers, so they are fetched after it. The
    // links are stored before the signal, so a client that waited sees the new ones.
    StoreBackBuffers(device, backBufferColor, backBufferDepth);
    worker.SignalDone();
}

void GfxCmdSetActiveDisplay::Run(GfxDeviceWorker& worker)
{
    GfxDevice& device = worker.GetDevice();
    device.SetActiveDisplay(displayIndex);
    // The links are refreshed as for a context, but done is not signalled: a signal nobody waits
    // for would let a later WaitDone return too early.
    StoreBackBuffers(device, backBufferColor, backBufferDepth);
}

void GfxCmdBeginRenderPass::Transfer(GfxCommandWriter& items)
{
    // Each list goes as a 64-bit count followed by its elements. One subpass with no inputs and
    // colors 0 and 1 is written as 1, 0, 2, the indices 0 and 1, then the flag; the attachment
    // count, the attachments and the depth index follow.
    uint64_t subPassCount = source->subPasses.size();
    items(subPassCount);
    for (const SubPass& subPass : source->subPasses)
    {
        uint64_t inputCount = subPass.inputs.size();
        items(inputCount);
        items.Array(subPass.inputs.data(), static_cast<uint32_t>(inputCount));
        uint64_t colorCount = subPass.colors.size();
        items(colorCount);
        items.Array(subPass.colors.data(), static_cast<uint32_t>(colorCount));
        uint32_t flag = subPass.depthFlag;
        items(flag);
    }
    uint64_t attachmentCount = source->attachments.size();
    items(attachmentCount);
    items.Array(source->attachments.data(), static_cast<uint32_t>(attachmentCount));
    items(source->depthIndex);
}

void GfxCmdBeginRenderPass::Transfer(GfxCommandReader& items)
{
    // An index list of length 0 is emptied, not read.
    auto readIndices = [&](dynamic_array<int32_t>& out) {
        uint64_t count = 0;
        items(count);
        // The full 64-bit count is tested before it is narrowed: 2^32 + 1 would otherwise pass as
        // 1. After a refusal the position in the stream no longer matches the items, so ok is
        // cleared.
        if (count > kMaxColorRenderTargets)
        {
            items.ok = false;
            return;
        }
        const int32_t* indices = nullptr;
        items.Array(indices, static_cast<uint32_t>(count));
        // The indices are copied, so the setup does not point into the stream's memory.
        if (indices != nullptr)
            out.assign(indices, indices + count);
        else
            out.clear();
    };
    uint64_t subPassCount = 0;
    items(subPassCount);
    // The limit is checked before the resize, so a bad count cannot cause a huge allocation.
    if (subPassCount > kMaxSubPasses)
    {
        items.ok = false;
        return;
    }
    setup.subPasses.resize_fill(static_cast<size_t>(subPassCount));
    for (SubPass& subPass : setup.subPasses)
    {
        readIndices(subPass.inputs);
        readIndices(subPass.colors);
        uint32_t flag = 0;
        items(flag);
        subPass.depthFlag = static_cast<uint8_t>(flag);
        // Once an item has failed, the following words cannot be trusted as counts, so the
        // remaining subpasses are not read.
        if (!items.ok)
            return;
    }
    uint64_t attachmentCount = 0;
    items(attachmentCount);
    if (attachmentCount > kMaxAttachments)
    {
        items.ok = false;
        return;
    }
    const RenderPassAttachment* attachments = nullptr;
    items.Array(attachments, static_cast<uint32_t>(attachmentCount));
    if (attachments != nullptr)
        setup.attachments.assign(attachments, attachments + attachmentCount);
    items(setup.depthIndex);
}

void GfxCmdBeginRenderPass::Run(GfxDeviceWorker& worker)
{
    // Translates the setup in place; the device must get its own surfaces, not the client's
    // records.
    TranslateRenderPass(setup);
    worker.GetDevice().BeginRenderPass(setup);
}

void GfxCmdNextSubPass::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().NextSubPass();
}

void GfxCmdEndRenderPass::Run(GfxDeviceWorker& worker)
{
    worker.GetDevice().EndRenderPass();
}

// Textures -------------------------------------------------------------------------

void GfxCmdUploadTexture2D::Run(GfxDeviceWorker& worker)
{
    const Record& r = record;
    // Uploads store no result and signal nothing, so the client does not learn from them when the
    // device has taken the data.
    worker.GetDevice().UploadTexture2D(r.texture, r.dimension, static_cast<const uint8_t*>(data), int(r.dataSize),
                                       r.width, r.height, r.format, r.mipCount, r.flags);
}

void GfxCmdUploadTextureSubData2D::Run(GfxDeviceWorker& worker)
{
    const Record& r = record;
    worker.GetDevice().UploadTextureSubData2D(r.texture, static_cast<const uint8_t*>(data), int(r.dataSize),
                                              r.mipLevel, r.x, r.y, r.width, r.height, r.format);
}

void GfxCmdUploadTextureCube::Run(GfxDeviceWorker& worker)
{
    const Record& r = record;
    worker.GetDevice().UploadTextureCube(r.texture, static_cast<const uint8_t*>(data), int(r.dataSize), r.faceDataSize,
                                         r.size, r.format, r.mipCount, r.flags);
}

void GfxCmdUploadTexture3D::Run(GfxDeviceWorker& worker)
{
    const Record& r = record;
    worker.GetDevice().UploadTexture3D(r.texture, static_cast<const uint8_t*>(data), int(r.dataSize), r.width,
                                       r.height, r.depth, r.format, r.mipCount, r.flags);
}

void GfxCmdUploadTexture2DArray::Run(GfxDeviceWorker& worker)
{
    const Record& r = record;
    worker.GetDevice().UploadTexture2DArray(r.texture, static_cast<const uint8_t*>(data), int(r.dataSize), r.width,
                                            r.height, r.sliceCount, r.format, r.mipCount, r.flags);
}

void GfxCmdUploadTextureCubeArray::Run(GfxDeviceWorker& worker)
{
    const Record& r = record;
    worker.GetDevice().UploadTextureCubeArray(r.texture, static_cast<const uint8_t*>(data), int(r.dataSize), r.size,
                                              r.cubeCount, r.format, r.mipCount, r.flags);
}

void GfxCmdUploadSparseTextureTile::Run(GfxDeviceWorker& worker)
{
    const Record& r = record;
    worker.GetDevice().UploadSparseTextureTile(r.texture, r.tileX, r.tileY, r.mip, static_cast<const uint8_t*>(data),
                                               int(r.dataSize), r.dataPitch);
}

void GfxCmdCreateSparseTexture::Run(GfxDeviceWorker& worker)
{
    const Record& r = record;
    // The device call is made even when no result is wanted; the pointer decides only whether the
    // info is stored.
    SparseTextureInfo info = worker.GetDevice().CreateSparseTexture(r.texture, r.width, r.height, r.format, r.mipCount);
    if (r.result != nullptr)
        *r.result = info;
    // Signalled with or without a result pointer, since a waiting client would otherwise hang, and
    // after the store, so that it reads a complete result.
    worker.SignalDone();
}

