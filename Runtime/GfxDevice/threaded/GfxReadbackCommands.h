#pragma once

// Commands for readback, frame statistics and plug-in callbacks. Readbacks
// are synchronous: the worker writes the caller's result byte and
// destination, then signals done.

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxCommandIds.h"
#include "Runtime/GfxDevice/threaded/GfxCommandItems.h"

class GfxDeviceWorker;
class ThreadedBuffer;

struct GfxCmdReadbackImage
{
    static constexpr GfxCommandId kId = kGfxCmd_ReadbackImage;
    struct Record
    {
        int32_t left, bottom, width, height, destinationX, destinationY;
        ImageReference* image;
        uint8_t* result;
    } record;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};

struct GfxCmdReadPixels
{
    static constexpr GfxCommandId kId = kGfxCmd_ReadPixels;
    struct Record
    {
        void* destination;
        RectInt rect;
        int32_t format;
        uint8_t* result;
    } record;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(record);
    }
    void Run(GfxDeviceWorker& worker);
};

// Frame statistics: the worker's commands, which also account its waits.
#define FENRA_GFX_FRAME_STATS_COMMAND(Name)                 \
    struct GfxCmd##Name                                     \
    {                                                       \
        static constexpr GfxCommandId kId = kGfxCmd_##Name; \
        template<typename Items>                            \
        void Transfer(Items&)                               \
        {                                                   \
        }                                                   \
        void Run(GfxDeviceWorker& worker);                  \
    };

FENRA_GFX_FRAME_STATS_COMMAND(BeginFrameStats)
FENRA_GFX_FRAME_STATS_COMMAND(EndFrameStats)
FENRA_GFX_FRAME_STATS_COMMAND(SyncFrameStats)
#undef FENRA_GFX_FRAME_STATS_COMMAND

// The data is copied when a size is given (in pieces above the stream's
// largest item), else referenced: the caller keeps it until the callback ran.
struct GfxCmdInvokeRenderCallback
{
    static constexpr GfxCommandId kId = kGfxCmd_InvokeRenderCallback;
    GfxRenderCallback callback;
    int32_t event;
    uint64_t size;
    const void* data;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(callback);
        items(event);
        items(size);
        items.Block(data, static_cast<uint32_t>(size), size == 0);
    }
    void Run(GfxDeviceWorker& worker);
};

// Its own command: the base form would queue a pointer to a record on the caller's stack.
// The record's second field names a surface; the event call here takes only
// its id, so the client writes null there and the worker passes no surface.
struct GfxCmdInvokeRenderCallbackEvent
{
    static constexpr GfxCommandId kId = kGfxCmd_InvokeRenderCallbackEvent;
    struct Record
    {
        int32_t eventID;
        RenderSurfaceBase* surface;
        uint64_t unused[2];
    };
    static_assert(sizeof(Record) == 32);
    GfxRenderEventCallback callback;
    Record record;
    GfxCmdInvokeRenderCallbackEvent() = default;
    GfxCmdInvokeRenderCallbackEvent(GfxRenderEventCallback callback, int eventID)
        : callback(callback), record{eventID, nullptr, {}}
    {
    }
    template<typename Items>
    void Transfer(Items& items)
    {
        items(callback);
        items(record);
    }
    void RunOn(GfxDevice& device) const { device.InvokeRenderCallbackEvent(callback, record.eventID); }
    void Run(GfxDeviceWorker& worker);
};

// Synchronous: the user data is the caller's and may lie on its stack.
// The callback's 32-byte parameter block travels by value, so that the
// client need not wait for the render thread; the callback gets the copy.
struct GfxCmdUpdateTextureFromCallback
{
    static constexpr GfxCommandId kId = kGfxCmd_UpdateTextureFromCallback;
    struct Parameters
    {
        uint8_t bytes[32];
    };
    GfxTextureUpdateCallback callback;
    TextureID texture;
    Parameters parameters;
    template<typename Items>
    void Transfer(Items& items)
    {
        items(callback);
        items(texture);
        items(parameters);
    }
    void Run(GfxDeviceWorker& worker);
};
