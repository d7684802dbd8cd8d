#pragma once

// Client-side stand-ins for device objects that the render thread creates
// later: their addresses travel in the command stream, and the worker stores
// the device object into them when it runs the creating command. Without a
// render thread the client fills them at once.

#include <atomic>

#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GfxDeviceCalls.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GfxRenderStateDesc.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"

// One per buffer created through the client; allocated with the GfxThread label.
struct ComputeProgram;

class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc) {}

    // The open BeginBufferWrite, sent at EndBufferWrite.
    void* stagingMemory = nullptr;
    size_t stagingOffset = 0;
    size_t stagingSize = 0;
    // Written once: by the worker, or by the client without a render thread.
    GfxBuffer* deviceBuffer = nullptr;
};

// Shared by every caller asking for an equal layout; lives as long as the cache.
struct ThreadedVertexDeclaration : VertexDeclaration
{
    explicit ThreadedVertexDeclaration(const VertexChannelsLayout& channels) : layout(channels) {}

    const VertexChannelsLayout layout;
    // Made on first use, by the thread that draws with it.
    VertexDeclaration* deviceDeclaration = nullptr;
};

// The process's one cache of declaration proxies, shared by all clients.
class ThreadedVertexDeclarationCache final : public VertexDeclarationCache
{
public:
    ~ThreadedVertexDeclarationCache() override { ClearAll(); }

    // The first client creates the cache, later ones share it.
    static ThreadedVertexDeclarationCache& Acquire();
    // The last client's release destroys the cache.
    static void Release();
    static ThreadedVertexDeclarationCache* Get();

protected:
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override;

private:
    std::atomic<int32_t> m_RefCount{1};
};

// A client state record: a copy of the description, then the device state.
// Handed out as the state object; lives as long as its client.
template<typename Desc, typename DeviceState>
struct ClientStateRecord
{
    Desc desc;
    // Written once: by the worker, or by the client without a render thread.
    const DeviceState* deviceState = nullptr;
};
using ClientBlendState = ClientStateRecord<GfxBlendState, DeviceBlendState>;
using ClientDepthState = ClientStateRecord<GfxDepthState, DeviceDepthState>;
using ClientStencilState = ClientStateRecord<GfxStencilState, DeviceStencilState>;
using ClientRasterState = ClientStateRecord<GfxRasterState, DeviceRasterState>;

// The device object behind a record the client handed out (null stays null).
template<typename DeviceState>
const DeviceState* DeviceStateOf(const DeviceState* record)
{
    using Record = ClientStateRecord<decltype(DeviceState::sourceState), DeviceState>;
    return record != nullptr ? reinterpret_cast<const Record*>(record)->deviceState : nullptr;
}

inline GfxBuffer* DeviceBufferOf(GfxBuffer* proxy)
{
    return proxy != nullptr ? static_cast<ThreadedBuffer*>(proxy)->deviceBuffer : nullptr;
}

// A recorded call's argument as the real device takes it: the device object
// behind a proxy or a state record, any other value as it is.
template<typename Value>
const Value& RealDeviceArgument(const Value& value)
{
    return value;
}
inline GfxBuffer* RealDeviceArgument(GfxBuffer* proxy)
{
    return DeviceBufferOf(proxy);
}
inline const DeviceBlendState* RealDeviceArgument(const DeviceBlendState* record)
{
    return DeviceStateOf(record);
}
inline const DeviceDepthState* RealDeviceArgument(const DeviceDepthState* record)
{
    return DeviceStateOf(record);
}
inline const DeviceStencilState* RealDeviceArgument(const DeviceStencilState* record)
{
    return DeviceStateOf(record);
}
inline const DeviceRasterState* RealDeviceArgument(const DeviceRasterState* record)
{
    return DeviceStateOf(record);
}
template<typename Length>
const char* RealDeviceArgument(const GfxText<Length>& name)
{
    return name.Get();
}

// The client's record of a render surface, which the engine holds as the
// surface. The descriptor is the main thread's (written before the commands
// that use it); the real surface is the real device's, set at allocation
// without a render thread and by the worker otherwise.
struct ClientRenderSurface : RenderSurfaceBase
{
    RenderSurfaceBase* realSurface;
    int32_t tag;
};

// The real device's surface behind a record (null stays null).
inline RenderSurfaceBase* RealSurfaceOf(const RenderSurfaceBase* record)
{
    return record != nullptr ? static_cast<const ClientRenderSurface*>(record)->realSurface : nullptr;
}

inline RenderSurfaceBase* RealDeviceArgument(RenderSurfaceBase* record)
{
    return RealSurfaceOf(record);
}
inline const RenderSurfaceBase* RealDeviceArgument(const RenderSurfaceBase* record)
{
    return RealSurfaceOf(record);
}
// A line's arguments (GfxDeviceCalls.def) as the real device takes them.
#define FENRA_GFX_REAL_ARGUMENT(Type, name, ...) RealDeviceArgument(name)
#define FENRA_GFX_REAL_ARGUMENTS(...) FENRA_GFX_EACH(FENRA_GFX_REAL_ARGUMENT, FENRA_GFX_COMMA, __VA_ARGS__)

// Points the real surface's resolve link at the real surface of the record's resolve record.
void LinkRealResolveSurface(const RenderSurfaceBase* record);
// A descriptor of the record (by default the record's own) onto the record's
// real surface, the resolve link made the real one.
void CopyDescriptorToRealSurface(const RenderSurfaceBase* record, const RenderSurfaceBase& descriptor);
// The record's descriptor now, for a command that copies it later; empty without a record.
inline RenderSurfaceBase DescriptorOf(const RenderSurfaceBase* record)
{
    return record != nullptr ? *record : RenderSurfaceBase{};
}
inline void CopyDescriptorToRealSurface(const RenderSurfaceBase* record)
{
    if (record != nullptr)
        CopyDescriptorToRealSurface(record, *record);
}

// A setup or pass of records made the device's: each record becomes its real
// surface with its resolve link translated; in a setup, a null entry (or a
// record without a real surface) becomes the device's back buffer.
RenderTargetSetup TranslateRenderTargets(class GfxDevice& device, const RenderTargetSetup& setup);
void TranslateRenderPass(RenderPassSetup& setup);

// The device declaration behind a proxy, asked of the device on first use.
VertexDeclaration* ResolveVertexDeclaration(class GfxDevice& device, VertexDeclaration* proxy);

// Skinning, compute ------------------------------------------------------------

// The pose buffer the client hands out in every mode; allocated with the
// GfxThread label, 16-byte aligned.
struct ThreadedGPUSkinPoseBuffer : GPUSkinPoseBuffer
{
    // The bone count of the last UpdateSkinPoseBuffer, readable at once.
    void SetBoneCapacity(int bones) { m_BoneCapacity = bones; }
    // Written once: by the worker, or by the client without a render thread;
    // null when the device cannot skin on the GPU.
    GPUSkinPoseBuffer* devicePoseBuffer = nullptr;
};

inline GPUSkinPoseBuffer* DevicePoseBufferOf(GPUSkinPoseBuffer* proxy)
{
    return proxy != nullptr ? static_cast<ThreadedGPUSkinPoseBuffer*>(proxy)->devicePoseBuffer : nullptr;
}

// The compute program the engine holds: the device's program, null until the
// worker made it (the main thread must not read it before). GfxThread label.
struct ClientComputeProgram
{
    ComputeProgram* deviceProgram = nullptr;
};

inline ComputeProgram* DeviceProgramOf(ComputeProgram* handle)
{
    return handle != nullptr ? reinterpret_cast<ClientComputeProgram*>(handle)->deviceProgram : nullptr;
}

// One compute constant buffer: the device's id (0 until made) and its size. GfxThread label.
struct ClientComputeConstantBuffer
{
    int64_t deviceID = 0;
    int32_t size = 0;
};
static_assert(sizeof(ClientComputeConstantBuffer) == 16);
