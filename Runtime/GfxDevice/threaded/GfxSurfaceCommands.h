#pragma once

// The device commands of render surfaces, render targets, render passes and
// textures. Surfaces travel as the client's records (ClientRenderSurface);
// the worker passes the real surface behind each record, and null stays null
// except in a render-target setup, where it stands for the back buffer.
// Texture commands carry their operation's arguments in order, the pixel data
// last as a data block. Included by GfxCommands.h.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/threaded/GfxCommandItems.h"

class GfxDeviceWorker;

// Commands with one surface record and nothing else.
#define FENRA_GFX_SURFACE_COMMAND(Name)                     \
    struct GfxCmd##Name                                     \
    {                                                       \
        static constexpr GfxCommandId kId = kGfxCmd_##Name; \
        RenderSurfaceBase* record;                          \
        template<typename Items>                            \
        void Transfer(Items& items)                         \
        {                                                   \
            items(record);                                  \
        }                                                   \
        void Run(GfxDeviceWorker& worker);                  \
    };

FENRA_GFX_SURFACE_COMMAND(DestroyRenderSurfaceImpl)
FENRA_GFX_SURFACE_COMMAND(DeallocRenderSurface)
FENRA_GFX_SURFACE_COMMAND(DiscardContents)
#undef FENRA_GFX_SURFACE_COMMAND

// The record the client made, which the worker gives its real surface.
struct GfxCmdAllocRenderSurface
{
    static constexpr GfxCommandId kId = kGfxCmd_AllocRenderSurface;
    RenderSurfaceBase* record;
    // 1 colour, 0 depth.
    uint32_t value;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        items(value);
    }
    void Run(GfxDeviceWorker& worker);
};

// A record, one 32-bit value and the record's descriptor as it was when the
// command was written: the main thread goes on changing the record (its load
// and store actions) while the command waits in the stream.
#define FENRA_GFX_SURFACE_DESCRIPTOR_COMMAND(Name)          \
    struct GfxCmd##Name                                     \
    {                                                       \
        static constexpr GfxCommandId kId = kGfxCmd_##Name; \
        RenderSurfaceBase* record;                          \
        int32_t value;                                      \
        RenderSurfaceBase descriptor;                       \
        template<typename Items>                            \
        void Transfer(Items& items)                         \
        {                                                   \
            items(record);                                  \
            items(value);                                   \
            items(descriptor);                              \
        }                                                   \
        void Run(GfxDeviceWorker& worker);                  \
    };

// The value: the format; a failed creation sets kSurfaceNoStorage in both surfaces.
FENRA_GFX_SURFACE_DESCRIPTOR_COMMAND(CreateColorSurfaceImpl)
FENRA_GFX_SURFACE_DESCRIPTOR_COMMAND(CreateDepthSurfaceImpl)
// The value: the previous texture id.
FENRA_GFX_SURFACE_DESCRIPTOR_COMMAND(AliasRenderSurfaceStorage)
#undef FENRA_GFX_SURFACE_DESCRIPTOR_COMMAND

// The whole setup, records in its surface entries.
struct GfxCmdSetRenderTargetsImpl
{
    static constexpr GfxCommandId kId = kGfxCmd_SetRenderTargetsImpl;
    RenderTargetSetup setup;
    static_assert(sizeof(RenderTargetSetup) == 112);
    template<typename Items>
    void Transfer(Items& items)
    {
        items(setup);
    }
    void Run(GfxDeviceWorker& worker);
};

// With the client's two back-buffer records, which get the device's back
// buffer once the context (display) is switched.
struct GfxCmdSetActiveContext
{
    static constexpr GfxCommandId kId = kGfxCmd_SetActiveContext;
    void* context;
    RenderSurfaceBase* backBufferColor;
    RenderSurfaceBase* backBufferDepth;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(context);
        items(backBufferColor);
        items(backBufferDepth);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdSetActiveDisplay
{
    static constexpr GfxCommandId kId = kGfxCmd_SetActiveDisplay;
    int32_t displayIndex;
    RenderSurfaceBase* backBufferColor;
    RenderSurfaceBase* backBufferDepth;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(displayIndex);
        items(backBufferColor);
        items(backBufferDepth);
    }
    void Run(GfxDeviceWorker& worker);
};

// The pass: the subpass count, each subpass's input and colour indices (each
// list after its count) and flag, the attachments after their count, then
// the depth attachment index. The reader rebuilds it in `setup`.
struct GfxCmdBeginRenderPass
{
    static constexpr GfxCommandId kId = kGfxCmd_BeginRenderPass;
    // Read passes beyond these are refused as damaged.
    static constexpr uint64_t kMaxSubPasses = 64;
    static constexpr uint64_t kMaxAttachments = 64;
    // Written from here.
    const RenderPassSetup* source = nullptr;
    RenderPassSetup setup;
    void Transfer(GfxCommandWriter& items);
    void Transfer(GfxCommandReader& items);
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdNextSubPass
{
    static constexpr GfxCommandId kId = kGfxCmd_NextSubPass;
    template<typename Items>
    void Transfer(Items&)
    {
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdEndRenderPass
{
    static constexpr GfxCommandId kId = kGfxCmd_EndRenderPass;
    template<typename Items>
    void Transfer(Items&)
    {
    }
    void Run(GfxDeviceWorker& worker);
};

// Textures ----------------------------------------------------------------------

// Pixel data: `size` bytes copied into the stream, none when size is 0. The
// pixels always go by copy, even when the upload flags (bit 0) would allow a
// reference: the texture classes rewrite the same buffer for their next upload
// (a movie frame each frame) without waiting for the render thread, which would
// then upload the later pixels.
template<typename Items>
void TransferPixels(Items& items, const void*& data, uint32_t size)
{
    if (size != 0)
        items.Block(data, size, false);
    else
        data = nullptr;
}

struct GfxCmdUploadTexture2D
{
    static constexpr GfxCommandId kId = kGfxCmd_UploadTexture2D;
    struct Record
    {
        TextureID texture;
        int32_t dimension;
        uint32_t dataSize;
        int32_t width;
        int32_t height;
        int32_t format;
        int32_t mipCount;
        uint32_t flags;
        // The upload's last argument in the wire format; the devices here take none, so it is 0.
        uint32_t lastArgument;
    } record;
    static_assert(sizeof(Record) == 36, "nine 32-bit values");
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        TransferPixels(items, data, record.dataSize);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdUploadTextureSubData2D
{
    static constexpr GfxCommandId kId = kGfxCmd_UploadTextureSubData2D;
    struct Record
    {
        TextureID texture;
        uint32_t dataSize;
        int32_t mipLevel;
        int32_t x;
        int32_t y;
        int32_t width;
        int32_t height;
        int32_t format;
    } record;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        TransferPixels(items, data, record.dataSize);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdUploadTextureCube
{
    static constexpr GfxCommandId kId = kGfxCmd_UploadTextureCube;
    struct Record
    {
        TextureID texture;
        uint32_t dataSize;
        int32_t faceDataSize;
        int32_t size;
        int32_t format;
        int32_t mipCount;
        uint32_t flags;
    } record;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        TransferPixels(items, data, record.dataSize);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdUploadTexture3D
{
    static constexpr GfxCommandId kId = kGfxCmd_UploadTexture3D;
    struct Record
    {
        TextureID texture;
        uint32_t dataSize;
        int32_t width;
        int32_t height;
        int32_t depth;
        int32_t format;
        int32_t mipCount;
        uint32_t flags;
    } record;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        TransferPixels(items, data, record.dataSize);
    }
    void Run(GfxDeviceWorker& worker);
};

// 40 bytes: the size of one slice (one face); the data is all slices (all faces of all cubes).
struct GfxCmdUploadTexture2DArray
{
    static constexpr GfxCommandId kId = kGfxCmd_UploadTexture2DArray;
    struct Record
    {
        TextureID texture;
        uint64_t dataSize;
        int32_t width;
        int32_t height;
        int32_t sliceCount;
        int32_t format;
        int32_t mipCount;
        uint32_t flags;
    } record;
    static_assert(sizeof(Record) == 40);
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        const uint64_t slices = (record.sliceCount > 0 ? uint64_t(record.sliceCount) : 0);
        TransferPixels(items, data, static_cast<uint32_t>(record.dataSize * slices));
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdUploadTextureCubeArray
{
    static constexpr GfxCommandId kId = kGfxCmd_UploadTextureCubeArray;
    struct Record
    {
        TextureID texture;
        uint64_t dataSize;
        int32_t size;
        int32_t cubeCount;
        int32_t format;
        int32_t mipCount;
        uint32_t flags;
    } record;
    static_assert(sizeof(Record) == 40);
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        const uint64_t faces = (record.cubeCount > 0 ? 6 * uint64_t(record.cubeCount) : 0);
        TransferPixels(items, data, static_cast<uint32_t>(record.dataSize * faces));
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdUploadSparseTextureTile
{
    static constexpr GfxCommandId kId = kGfxCmd_UploadSparseTextureTile;
    struct Record
    {
        TextureID texture;
        int32_t tileX;
        int32_t tileY;
        int32_t mip;
        uint32_t dataSize;
        int32_t dataPitch;
    } record;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
        TransferPixels(items, data, record.dataSize);
    }
    void Run(GfxDeviceWorker& worker);
};

// The worker stores the device's answer where `result` points, then signals.
struct GfxCmdCreateSparseTexture
{
    static constexpr GfxCommandId kId = kGfxCmd_CreateSparseTexture;
    struct Record
    {
        TextureID texture;
        int32_t width;
        int32_t height;
        int32_t format;
        int32_t mipCount;
        SparseTextureInfo* result;
    } record;
    static_assert(sizeof(Record) == 32);
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};
