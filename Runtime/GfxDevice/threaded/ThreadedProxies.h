#pragma once

// Client-side stand-ins for device objects that the render thread creates
// later: their addresses travel in the command stream, and the worker stores
// the device object into them when it runs the creating command.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct VertexChannelsLayout;
struct VertexDeclaration;

// Allocated with the GfxThread label; freed by the worker's DeleteBuffer.
class ThreadedBuffer : public GfxBuffer
{
public:
    explicit ThreadedBuffer(const GfxBufferDesc& desc) : GfxBuffer(desc) {}

    // Written by the worker only.
    GfxBuffer* deviceBuffer = nullptr;
};

// The channel layout stays its owner's; the device declaration is made on first draw.
struct ThreadedVertexDeclaration
{
    const VertexChannelsLayout* layout = nullptr;
    VertexDeclaration* deviceDeclaration = nullptr;
};

inline GfxBuffer* DeviceBufferOf(GfxBuffer* proxy)
{
    return proxy != nullptr ? static_cast<ThreadedBuffer*>(proxy)->deviceBuffer : nullptr;
}
