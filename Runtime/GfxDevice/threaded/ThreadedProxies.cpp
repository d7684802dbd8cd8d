#include "Runtime/GfxDevice/threaded/ThreadedProxies.h"

#include <algorithm>

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
// The real surface a setup entry names: the record's, the back buffer for null.
RenderSurfaceBase* TargetSurface(RenderSurfaceBase* record, RenderSurfaceBase* backBuffer)
{
    if (record == nullptr || RealSurfaceOf(record) == nullptr)
        return backBuffer;
    LinkRealResolveSurface(record);
    return RealSurfaceOf(record);
}

// Set and cleared by the clients, which live on the main thread.
ThreadedVertexDeclarationCache* s_SharedCache = nullptr;
}

ThreadedVertexDeclarationCache& ThreadedVertexDeclarationCache::Acquire()
{
    // A new cache starts with a count of 1, its creator's, so only later callers add to it.
    if (s_SharedCache == nullptr)
        s_SharedCache = FENRA_NEW(ThreadedVertexDeclarationCache, kMemGfxDevice)();
    else
        s_SharedCache->m_RefCount.fetch_add(1, std::memory_order_acq_rel);
    return *s_SharedCache;
}

void ThreadedVertexDeclarationCache::Release()
{
    if (s_SharedCache == nullptr)
        return;
    s_SharedCache->MergePending();
    // The subtraction returns the count before it, so 1 means that this was the last client.
    if (s_SharedCache->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    FENRA_DELETE(s_SharedCache, kMemGfxDevice);
    s_SharedCache = nullptr;
}

ThreadedVertexDeclarationCache* ThreadedVertexDeclarationCache::Get()
{
    return s_SharedCache;
}

VertexDeclaration* ThreadedVertexDeclarationCache::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return FENRA_NEW(ThreadedVertexDeclaration, kMemGfxThread)(layout);
}

void ThreadedVertexDeclarationCache::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    FENRA_DELETE(declaration, kMemGfxThread);
}

VertexDeclaration* ResolveVertexDeclaration(GfxDevice& device, VertexDeclaration* proxy)
{
    if (proxy == nullptr)
        return nullptr;
    auto* threaded = static_cast<ThreadedVertexDeclaration*>(proxy);
    if (threaded->deviceDeclaration == nullptr)
        threaded->deviceDeclaration = device.GetVertexDeclaration(threaded->layout);
    return threaded->deviceDeclaration;
}

void LinkRealResolveSurface(const RenderSurfaceBase* record)
{
    if (RenderSurfaceBase* real = RealSurfaceOf(record))
        real->resolveSurface = RealSurfaceOf(record->resolveSurface);
}

void CopyDescriptorToRealSurface(const RenderSurfaceBase* record, const RenderSurfaceBase& descriptor)
{
    RenderSurfaceBase* real = RealSurfaceOf(record);
    if (real == nullptr)
        return;
    *real = descriptor;
    // The copy above brought in the descriptor's link, which names a client record, so it is
    // replaced here.
    real->resolveSurface = RealSurfaceOf(descriptor.resolveSurface);
}

RenderTargetSetup TranslateRenderTargets(GfxDevice& device, const RenderTargetSetup& setup)
{
    RenderTargetSetup translated = setup;
    // Entries past the clamped count stay as copied, still client records.
    const int count = std::clamp(setup.colorCount, 0, kMaxColorRenderTargets);
    for (int i = 0; i < count; ++i)
        translated.color[i] = TargetSurface(setup.color[i], device.GetBackBufferColorSurface());
    translated.depth = TargetSurface(setup.depth, device.GetBackBufferDepthSurface());
    return translated;
}

void TranslateRenderPass(RenderPassSetup& setup)
{
    for (RenderPassAttachment& attachment : setup.attachments)
    {
        // Must come before the assignment below, which overwrites the record this call reads.
        // Unlike in a setup, a null surface stays null.
        LinkRealResolveSurface(attachment.surface);
        attachment.surface = RealSurfaceOf(attachment.surface);
    }
}
