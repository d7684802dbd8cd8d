/*
 * Turns a vertex layout and a draw's streams into GL attribute state. The cache methods allocate
 * and free declarations, each holding its own copy of a layout. For a draw, SetupVertexAttributes
 * walks the channel mask, finds a buffer for each channel, points the next location at it and
 * notes that location in a bit set. Locations missing from the set are then disabled, location 0
 * excepted, so arrays left on by earlier draws are not read.
 */
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"

#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/GLESApi.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

VertexDeclaration* VertexDeclarationCacheGLES::CreateVertexDeclaration(const VertexChannelsLayout& layout)
{
    return FENRA_NEW_ALIGNED(VertexDeclarationGLES, kMemGfxDevice, 16)(layout);
}

void VertexDeclarationCacheGLES::DestroyVertexDeclaration(VertexDeclaration* declaration)
{
    FENRA_DELETE(declaration, kMemGfxDevice);
}

void SetupVertexAttributes(GLESApi& api, GfxDevice& device, uint32_t channelMask,
                           const VertexDeclarationGLES& declaration, const VertexStreamSource* streams, int baseVertex,
                           int streamCount, int defaultVertexCount)
{
    const int maxAttributes = std::min(GetGraphicsCaps().maxVertexAttributes, kGLESMaxVertexAttributes);
    uint32_t bound = 0;
    int location = 0;
    for (int channel = 0; channel < kShaderChannelCount && (1u << channel) <= channelMask; ++channel)
    {
        if (!(channelMask & (1u << channel)))
            continue;
        const ChannelInfo& info = declaration.layout.channels[channel];
        const int stream = info.stream;
        const bool isDefaultStream = stream == streamCount;
        GfxBuffer* buffer = nullptr;
        int stride = 0;
        // The buffer stays null when the declaration lacks the channel, its stream lies past the
        // default one, or the default stream has no vertices. The bound bit then stays clear, so
        // the location counts as stale below.
        if (info.dimension != 0 && stream <= streamCount && !(isDefaultStream && defaultVertexCount == 0))
        {
            if (isDefaultStream)
                buffer = device.GetDefaultVertexBuffer(0, defaultVertexCount, &stride);
            else
            {
                buffer = streams[stream].buffer;
                stride = int(streams[stream].stride);
            }
        }
        if (buffer)
        {
            if (location < maxAttributes)
            {
                bound |= 1u << location;
                // Multiplying in 64 bits keeps a large base vertex from overflowing int. A
                // negative one wraps in size_t and the sum still comes out right: offset 40, base
                // -2 and stride 16 give 8.
                const size_t offset = size_t(info.offset) + size_t(int64_t(baseVertex) * stride);
                api.SetVertexAttrib(location, static_cast<BufferGLES*>(buffer)->GetGLName(), info.format,
                                    info.dimension, stride, offset);
            }
            else
            {
                ConsolePrintf("OpenGL warning: Trying to bind too many vertex attributes (got %i max is %i).\n",
                              location, maxAttributes);
            }
        }
        ++location;
    }
    // Only attributes the cache knows enabled need turning off (all of them without the cache).
    uint32_t stale = maxAttributes >= 32 ? ~bound : ~bound & ((1u << maxAttributes) - 1u);
    stale &= ~1u;
    // With 16 attributes and bound 0b101, stale is 0xFFFA here; if the cache has 0b110 enabled,
    // only attribute 1 is turned off.
    if (api.cacheEnabled)
        stale &= api.enabledVertexAttribs;
    for (int attribute = 1; stale >> attribute != 0; ++attribute)
        if (stale & (1u << attribute))
            api.DisableVertexAttrib(attribute);
}
